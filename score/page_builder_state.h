#pragma once
// What the page builder keeps while it builds one stave group, shared by its files
// (score/page_builder.cpp: staves, symbols, chords; score/page_builder_marks.cpp: marks, texts,
// chord diagrams, fingering).

#include "score/page_arrays.h"
#include "score/score_record.h"

#include <cstdint>

// Open slurs of a staff, and the voices whose beam groups the builder follows.
constexpr int32_t kOpenCurves = 4;
constexpr int32_t kBeamVoices = 4;
// Heads one chord token can hold (five bits of its first byte).
constexpr int32_t kMaxChordHeads = 31;
// Fingering digits of one chord.
constexpr int32_t kMaxFingerDigits = 10;
// Texts and diagrams that follow one chord or rest.
constexpr int32_t kMaxFollowers = 4 * kMaxRecordMarks * kMaxChordHeads;

struct OpenCurve {
    bool open;
    int32_t position; // of the span token in the staff's stream
    int32_t count;    // chords of the staff since the curve began
    int32_t curve;    // CurveRecord index
};

struct BeamGroup {
    bool open;
    int32_t position; // where the group's first chord and its marks begin in the stream
    int32_t row;      // anchor row of the first of those tokens
    int32_t chords;
    int32_t units; // total duration, 1/128 notes
};

// A text item or chord diagram to write after a chord or rest.
struct Follower {
    int32_t textRef; // text item (kWordItemRefBase + index for a word), or -1
    int32_t frame;   // guitar frame, or -1
};

struct PageBuilderState {
    PageArrays* page;
    int32_t firstStave;
    int32_t staveCount;
    bool handwriting;
    bool trackLayout; // the page is laid out from note tracks
    int32_t slotCount;
    int32_t dpi;
    int32_t numerator, denominatorCode; // the metre in force; -1 when none
    int32_t xOrigin;                    // 0.2 mm

    // The staff being built.
    int32_t slot;
    int32_t stave; // stave record, or -1
    int32_t barStart;
    int32_t barRow;
    bool wroteSymbol;
    bool wroteEvent;  // a chord or rest
    int32_t lastRowX; // right x of the staff's last anchor row
    bool nextSameTime;
    bool nextPartial;
    OpenCurve curves[kOpenCurves];
    BeamGroup beams[kBeamVoices];
    char16_t pendingTuplet[kBeamVoices]; // the number written over a voice's beam group, or 0
    bool setAside[kMaxPageNotes + kPageArraySlack];
};

extern PageBuilderState Builder;

// Appends n bytes to the current staff's page stream after reserving their room.
bool EmitBytes(const uint8_t* bytes, int32_t n);
// Appends an anchor row for the token just written.
void AddAnchor(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float weight = 0.0f);
// The stave record of the staff being built, or of the group's first stave when it has none.
const StaveRecord& CurrentStave();
// Page pixels to 0.5 mm as one signed byte: bit 7 for negative, magnitude held at 127.
uint8_t OffsetByte(double pixels, bool round);

// The marks of the notes of a chord (or of a rest) that write tokens before it: slurs and
// ties, hairpins, tuplets, pedal marks and ornaments. Texts and chord diagrams are gathered into
// followers, fingering digits into digits. False when a stream could not grow.
struct ChordMarks {
    uint8_t valueMark;     // chord byte 2 bits 5-7
    uint8_t articulations; // chord byte 3 bits 0-6
    // The curve spans written for this chord: their stream positions and curves.
    int32_t curveSpans[kMaxRecordMarks * kMaxChordHeads];
    int32_t curveOfSpan[kMaxRecordMarks * kMaxChordHeads];
    int32_t curveSpanCount;
    Follower followers[kMaxFollowers];
    int32_t followerCount;
    int32_t digits[kMaxFingerDigits]; // text refs of the fingering digits
    int32_t digitCount;
    int32_t voice;
    // A slur from a whole note or breve takes the stem side of the note where it ends: 1 down,
    // 0 up, -1 none.
    int32_t stemOverride;
};
bool WriteNoteMarks(const NoteRecord& note, int32_t noteIndex, ChordMarks& marks);
bool WriteRestMarks(const SymbolRecord& rest, ChordMarks& marks, uint8_t* restMark);
// The fingering token before a chord.
bool WriteFingering(const ChordMarks& marks);
// The texts and chord diagrams after a chord or rest whose box starts at left.
bool WriteFollowers(const ChordMarks& marks, int32_t left, bool rest);
// Closes the open beam group of a voice, inserting the tuplet written over it.
bool CloseBeamGroup(int32_t voice);
// Adds one chord of the staff to every open curve.
void CountChordForCurves();
