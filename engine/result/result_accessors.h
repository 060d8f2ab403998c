#pragma once
// The read side of the page result, as the application's recognition stages import it after
// RecognisePage and before ResetEngine. Every accessor reads page 0 and checks, in this order,
// that the page exists, the system, the stave and the item index; any failure is an engine
// fault. Records are copied into the caller's storage, except the bar-content lists, which are
// copied into buffers of this module that stay valid until the next call of the same accessor.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/result/page_result.h"

// Most items the bar-content buffers hold; later items of a bar are left out.
inline constexpr int32_t kBarChordBufferSize = 100;
inline constexpr int32_t kBarClefBufferSize = 20;
inline constexpr int32_t kBarKeyBufferSize = 20;

// The box of no object: all four sides the smallest int32.
inline constexpr int32_t kNoBoxSide = INT32_MIN;

const ResultStave& GetResultStave(int32_t system, int32_t stave);
const ResultBar& GetResultBar(int32_t system, int32_t stave, int32_t bar);

// The bar's chords, clefs and key signatures in bar order, with their number.
const ResultChord* GetResultBarChords(int32_t system, int32_t stave, int32_t bar, int32_t* count);
const ResultClef* GetResultBarClefs(int32_t system, int32_t stave, int32_t bar, int32_t* count);
const ResultKeySignature* GetResultBarKeySignatures(int32_t system, int32_t stave, int32_t bar,
                                                    int32_t* count);
// The bar's first time signature; found 0 and a zeroed record when it has none.
void GetResultBarTimeSignature(int32_t system, int32_t stave, int32_t bar, ResultTimeSignature* out,
                               int32_t* found);
// The bar's closing barline when it was seen on the page; found 0 and a zeroed record when the
// bar has none or its barline was invented to close the stave.
void GetResultBarBarline(int32_t system, int32_t stave, int32_t bar, ResultBarline* out,
                         int32_t* found);

void GetResultSlur(int32_t system, int32_t slur, ResultSlur* out);
void GetResultDynamic(int32_t system, int32_t stave, int32_t index, ResultDynamic* out);
void GetResultFlowControl(int32_t system, int32_t stave, int32_t index, ResultFlowControl* out);
void GetResultFloatingSymbol(int32_t system, int32_t stave, int32_t index,
                             ResultFloatingSymbol* out);
int32_t GetResultTextCount(int32_t system, int32_t stave);
void GetResultText(int32_t system, int32_t stave, int32_t index, ResultText* out);
int32_t GetResultLyricLineCount(int32_t system, int32_t stave);
void GetResultLyricLine(int32_t system, int32_t stave, int32_t line, ResultLyricLine* out);
int32_t GetResultLyricElementCount(int32_t system, int32_t stave, int32_t line);
void GetResultLyricElement(int32_t system, int32_t stave, int32_t line, int32_t element,
                           ResultLyricElement* out);

// Counts of page 0, checked like the accessors above.
int32_t GetResultSystemCount();
int32_t GetResultStaveCount(int32_t system);
int32_t GetResultSlurCount(int32_t system);
int32_t GetResultBarCount(int32_t system, int32_t stave);
int32_t GetResultDynamicCount(int32_t system, int32_t stave);
int32_t GetResultFlowControlCount(int32_t system, int32_t stave);
int32_t GetResultFloatingSymbolCount(int32_t system, int32_t stave);

// The engine object behind a note's source: its box in page pixels (left, top, right, bottom;
// kNoBoxSide four times for kinds without a box) and its match distance (lower is better; 0
// for kinds without one). A notehead's box is one stave space tall, centred on its pitch.
EngineBox GetObjectBox(int32_t kind, int32_t index);
int32_t GetObjectDistance(int32_t kind, int32_t index);
// 1 when the kind is a code of the recognised-symbol list.
int32_t IsSymbolObjectKind(int32_t kind);
