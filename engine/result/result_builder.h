#pragma once
// The building of the page result: the page with its systems and staves laid out from the
// engine staves, then bars and their entries (bar assembly, one stave at a time), then slurs,
// marks, texts and lyrics (result assembly), and the release of it all. Appends go to the
// result's only page. The bar operations address a stave by system and index in the system;
// the others by engine stave. Every failed check is an engine fault.

#include <cstdint>

#include "engine/result/page_result.h"

// ---------------------------------------------------------------------------------------------
// Page, systems, staves

// Clears the result, sets its defaults and an empty page slot. The title stays empty: nothing
// recognises a page's title here, and a made-up one must never reach a score.
void CreatePageResult();
// Lays the page slot out from the page bitmap and the engine staves: one system per engine
// system, one stave per engine stave, join flags made consistent across the page. A second
// call, or no engine staves, is an engine fault. The name is cut to 263 characters.
void AddResultPage(const char* imageName);
// Makes the join flags agree across the page: every stave position takes the majority vote of
// the leading systems that have the first system's stave count.
void HarmoniseJoinFlags(ResultPage* page);

// ---------------------------------------------------------------------------------------------
// Bars and entries

// A barline shared by a system, as bar assembly hands it over: columns in page pixels.
struct SystemBarline {
    int32_t type;      // ResultBarlineType
    int32_t column;    // centre column on the reference stave
    int32_t leftLineX; // edges relative to the stave's first column
    int32_t rightLineX;
    int32_t invented;
};

// The stave's last bar: bar assembly appends a bar before its entries and finishing.
ResultBar* LastResultBar(int32_t system, int32_t stave);
ResultStave* ResultStaveOf(int32_t system, int32_t stave);

// Appends an empty bar to the stave.
void AddResultBar(int32_t system, int32_t stave);
// Appends a copy of the chord (stem box and accidental distances in page pixels) and completes
// it: flag position in the stave frame, notes in ascending pitch, head end, accidental
// distances in result units; a rest is placed at the centre of its box.
void AddResultChordEntry(ResultBar* bar, const ResultChord& chord, int32_t engineStave);
// Appends a copy of a clef, key signature, time signature or barline entry to the stave's last
// bar; any other kind is an engine fault.
void AddResultBarEntry(int32_t system, int32_t stave, const ResultBarEntry& entry);
// Completes a barline from its source and appends it; -999 edges for an invented barline.
void AddResultBarline(int32_t system, int32_t stave, const SystemBarline& source, int32_t leftEdge,
                      int32_t rightEdge);
// A clef, key or time signature entry from a source point in page pixels: centre in the stave
// frame, timeslice 0.
void AddClefEntry(int32_t system, int32_t stave, ResultClef clef);
void AddKeySignatureEntry(int32_t system, int32_t stave, ResultKeySignature keysig);
void AddTimeSignatureEntry(int32_t system, int32_t stave, ResultTimeSignature timesig);
// Puts the stave's last bar in order: drops a key signature repeated after a plain barline in
// a bar of chords without a clef, sorts the entries by position with the barline last, and
// renumbers and closes the beam groups.
void FinishResultBar(int32_t system, int32_t stave);
// The sort and the beam renumbering of FinishResultBar on one bar.
void SortBarEntries(ResultBar* bar);
// Numbers the bar's beam groups 0, 1, ... in order of first appearance (at most 100 groups);
// returns the number of groups.
int32_t RenumberBarBeams(ResultBar* bar);
// The position a bar entry sorts by.
int32_t BarEntryPosition(const ResultBarEntry& entry);

// The completing steps of AddResultChordEntry on a chord in place.
void SetRestPosition(ResultChord* chord, int32_t engineStave);
void SetChordStemPosition(ResultChord* chord, int32_t engineStave);

// ---------------------------------------------------------------------------------------------
// Marks, texts, lyrics and slurs, each filed under the engine stave's result stave

void AddResultDynamic(int32_t engineStave, int32_t type, int32_t left, int32_t top, int32_t right,
                      int32_t bottom);
void AddFlowControlEntry(int32_t engineStave, int32_t type, int32_t left, int32_t top,
                         int32_t right, int32_t bottom);
void AddFloatingSymbolEntry(int32_t engineStave, int32_t type, int32_t left, int32_t top,
                            int32_t right, int32_t bottom);
// height in pixels x1024; the text is cut to 100 characters.
void AddResultText(int32_t engineStave, int32_t height1024, int32_t style, int32_t type,
                   const char* text, int32_t startRow, int32_t startColumn, int32_t endRow,
                   int32_t endColumn);
// Returns the stave's lyric line count after the append (the new line is that count - 1).
int32_t AddResultLyricLine(int32_t engineStave, int32_t height1024, int32_t style, int32_t startRow,
                           int32_t startColumn, int32_t endRow, int32_t endColumn);
// The text is cut to 31 characters; a hyphenated syllable of at most 30 gets a "-".
void AddResultLyricElement(int32_t engineStave, int32_t line, int32_t startColumn,
                           int32_t endColumn, const char* text, int32_t hyphen,
                           int32_t middleColumn, int32_t left, int32_t top, int32_t right,
                           int32_t bottom);
// Appends a slur to the engine stave's system unless its ends lie 8 result units or less
// apart; the radius (signed, pixels) is made at least half the ends' distance.
void AddResultSlur(int32_t engineStave, int32_t radius, int32_t firstRow, int32_t firstColumn,
                   int32_t secondRow, int32_t secondColumn);
// The radius rule of AddResultSlur on an existing slur.
void ApplySlurRadiusRule(ResultSlur* slur);

// ---------------------------------------------------------------------------------------------
// Release: heap arrays are freed, arena arrays go with the arena.

void FreeResultStave(ResultStave* stave);
void FreeResultSystem(ResultSystem* system);
void FreeResultPage(ResultPage* page);
// Every page of the record, its page array, then the record cleared to zero.
void FreePageResultRecord(PageResultRecord* result);
// FreePageResultRecord of the engine's PageResult; ResetEngine calls it.
void FreePageResult();
