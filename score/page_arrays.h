#pragma once
// The recognised page that recognition (or score creation) hands to the page builder: the
// staves of the page and, for the stave group being read, its symbols, noteheads, curves,
// hairpins and guitar frames, with the page's text items. The recognition stages fill these
// records; the page builder (score/page_builder.h) turns them into token streams. No file
// stores them, so fields that once held pointers are indices here.

#include "score/text_item_records.h"

#include <cstdint>

// Limits of the arrays of one page that their writers keep (curves and hairpins per stave
// group); every array has room for kPageArraySlack records beyond its limit, for the stages
// that append a record before they test the count.
constexpr int32_t kMaxPageSymbols = 1024;
constexpr int32_t kMaxPageNotes = 4096;
constexpr int32_t kMaxPageCurves = 512;
constexpr int32_t kMaxPageHairpins = 768;
constexpr int32_t kMaxPageTextChars = 1280;
constexpr int32_t kMaxPageTextWords = 256;
constexpr int32_t kMaxGuitarFrames = 128;
constexpr int32_t kPageArraySlack = 16;
// Stave records of a page: at most kMaxPageStaveRecords used, one more allocated.
constexpr int32_t kMaxPageStaveRecords = 64;
// Marks one note or symbol record may carry.
constexpr int32_t kMaxRecordMarks = 10;

// Grades: a record of grade kLiveGrade or less is live (lower is surer); the page builder marks
// what it has written with kUsedGrade; kDroppedGrade drops a record.
constexpr int16_t kLiveGrade = 5;
constexpr int16_t kUsedGrade = 10;
constexpr int16_t kDroppedGrade = 100;
// A record's source (note) or priority (symbol) of this value or more came from a recogniser
// rather than the page bitmap.
constexpr int16_t kRecogniserSource = 100;
// A text mark's objectIndex names a TextWordRecord when it is this value or more.
constexpr int32_t kWordItemRefBase = 4096;

// One stave of the page. Positions are page pixels. The record is the engine's driver stave
// record field for field (24 16-bit fields, engine/pipeline/recognition_staves.h), so the
// driver hands its array to the engine as it stands.
struct StaveRecord {
    int16_t left, right;   // x of the stave's ends
    int16_t top;           // y of the top line at the left end
    int16_t bottom;        // y of the bottom line at the left end
    int16_t lineCount;     // 1 to 6
    int16_t lineThickness; // pixels
    // The top line's rise over the width, (rightY - top) x 4096 / (right - left); 0 when unset.
    int16_t slope;
    int16_t group; // stave group: consecutive from 0 over the page, one per system
    // Position within the group, 0 for its first stave; a record's stave value n means the stave
    // whose groupPosition is n + 1. Staff-slot assignment rewrites it to the slot matched.
    int16_t groupPosition;
    // A point of the top line, and the top line's y at the right end: the stave reaches from the
    // least of top, middleY and rightY down to bottom plus the larger rise of the two.
    int16_t middleX, middleY;
    int16_t rightY;
    int16_t staveKind;  // kStaveFiveLine, kStaveTablature, kStaveFewLines
    double lineSpacing; // pixels, 0.0 when unset
    // A horizontal gap in the stave, from gapStart to gapEnd; -1 when the stave is in one piece.
    int16_t gapStart, gapEnd;
};
static_assert(sizeof(StaveRecord) == 48, "the engine's 24 16-bit fields");

enum StaveKind : int16_t {
    kStaveFiveLine = 0,  // five lines, and every count other than one to four and six
    kStaveTablature = 1, // four or six lines
    kStaveFewLines = 2,  // one to three lines, spaced by their own rule
};

// A mark attached to a note or to a rest's symbol record. Kinds: 16-27 and 31 text marks, 32-34
// augmentation dots, 128-134 accidentals, 144-159 note-value marks and articulations, 160/161
// hairpins, 162-168 curve ends, 176 guitar frame, 192 tuplet, 208-215 pedal and ornament signs.
struct NoteMark {
    int16_t left, right, top, bottom; // box, page pixels
    int16_t kind;
    int16_t grade;
    int16_t stave;
    // The HairpinRecord index for 160/161, the CurveRecord index for 162-168, the guitar frame
    // for 176, the text item (kWordItemRefBase + index for a word) for text marks; for 192 a
    // packed tuplet: bits 0-7 the count of normal notes, 8-15 the tuplet number, 16-20 log2 of
    // the unit in 1/128 notes.
    int32_t objectIndex;
    int16_t source;
};
static_assert(sizeof(NoteMark) == 24);

// Mark kinds the page builder acts on.
enum NoteMarkKind : int16_t {
    kMarkTextFirst = 16,
    kMarkTextLast = 31,
    kMarkAccidentalFirst = 128,
    kMarkAccidentalLast = 134,
    kMarkArticulationFirst = 128, // marks from here to kMarkArticulationLast widen a chord's box
    kMarkValueFirst = 0x90,       // note-value marks 0x90-0x97, then articulations 0x98-0x9F
    kMarkArticulationLast = 0x9F,
    kMarkCrescendo = 0xA0,
    kMarkDiminuendo = 0xA1,
    kMarkSlurStart = 0xA2,
    kMarkTieStart = 0xA3,
    kMarkShortCurveStart = 0xA4,
    kMarkCurveEndFirst = 0xA5,
    kMarkSlurEnd = 0xA7,
    kMarkCurveEndLast = 0xA8,
    kMarkGuitarFrame = 0xB0,
    kMarkTuplet = 0xC0,
    kMarkPedalFirst = 0xD0, // 0xD0-0xD2 pedal marks, 0xD3-0xD7 ornaments
    kMarkOrnamentFirst = 0xD3,
    kMarkSignLast = 0xD7,
};

// One non-note symbol: clef, key or time signature, barline, rest.
struct SymbolRecord {
    int16_t kind;  // kSymbol* below
    int32_t value; // clef octave value, key accidentals, rest dots, bar count of a multi-bar rest
    int16_t topPos, bottomPos; // stave positions 0..15 (4 = top line of a five-line stave)
    int16_t left, right;       // page pixels
    int16_t grade;
    uint8_t shapeFlag;
    int16_t part;
    int16_t stageMark;
    uint8_t shifted;
    int16_t stave; // stave value within the group
    int16_t confidence;
    int16_t partWeight;
    int16_t priority; // below kRecogniserSource: found in the page bitmap
    int16_t leftRules, rightRules;
    int16_t topLineY;    // y of the stave's top line at left
    int16_t lineSpacing; // stave line spacing there
    NoteMark marks[kMaxRecordMarks];
    int16_t markCount;
    uint8_t flags; // set on rests a stage supplied; on a time signature: in force, not shown
    // What the page builder needs beyond the stages' fields: the voice (0..3), a size bit for
    // rests (kept in the rest token), and the value copied into the rest's anchor row.
    uint8_t voice;
    uint8_t size;
    float weight;
};

enum SymbolKind : int16_t {
    kSymbolClefFirst = 1,
    kSymbolClefLast = 11,
    kSymbolSameClef = 15,
    kSymbolFlatKey = 16,
    kSymbolSharpKey = 17,
    kSymbolNaturalKey = 18,
    kSymbolDigitFirst = 32, // digits 0-9
    kSymbolDigitLast = 41,
    kSymbolCommonTime = 42,
    kSymbolCutTime = 43,
    kSymbolBarlineFirst = 48,
    kSymbolBarlineLast = 57,
    kSymbolRestFirst = 64, // 128th rest .. 71 whole rest
    kSymbolRestLast = 71,
    kSymbolMultiBarRest = 74,
};

// One notehead.
struct NoteRecord {
    int16_t left, right; // x of the head box
    int16_t stageMark;   // scratch of the later stages
    int16_t top, bottom; // y of the head box
    int16_t flagTop, flagBottom;
    int16_t pitchPos; // half spaces, larger = higher; 16 = middle line of a five-line stave
    int32_t type;     // duration code: 8 breve .. 5 crotchet .. 0; 15 a tablature number
    int16_t dots;
    NoteMark marks[kMaxRecordMarks];
    int16_t markCount;
    int16_t grade;
    int16_t stave;
    int16_t ledgerFound;
    int16_t confidence;
    float weight;   // copied into the chord's anchor row
    int16_t source; // kRecogniserSource from a recogniser, lower when found in the bitmap
    uint8_t freeAbove, freeBelow;
    uint8_t stemDown;
    uint8_t stemOnRight; // stem on the head's right: orders the note by its right edge
    uint8_t beamed;
    uint8_t tailRight;
    // Stem length in stave spaces for each stem side, and the stem's x offset from the head
    // edge plus 4 stave units in the low byte.
    int16_t stemUpLeft, stemUpRight, stemDownLeft, stemDownRight;
    uint16_t stemUpLeftX, stemUpRightX, stemDownLeftX, stemDownRightX;
    // y of the stave's top line at the note; the page builder sets kSetAsideTopY on a note it
    // sets aside for the chord being built.
    int16_t staveTopY;
    int16_t staveSpace;
    int8_t staveOffset; // cross-staff: drawn on stave + offset
    uint8_t fretNumber; // tablature 0..31
    uint8_t smallHead, smallHead2;
    uint8_t copyKind;
    int16_t chordNumber; // heads of one chord share it; 0 = none
    // A count the notehead stage gives and the note-value stage revises; the clean-up passes
    // keep the note with the smaller one.
    int16_t count;
    uint8_t rest; // the record is a rest
    // What the page builder needs beyond the stages' fields.
    int16_t voice;     // 0..3
    uint8_t beamFirst; // first note of its beam
    uint8_t grace;     // grace note
    uint8_t headStyle; // 0..2
};

constexpr int16_t kSetAsideTopY = -1000;

// A slur or tie found on the page.
struct CurveRecord {
    int16_t leftX, leftY, rightX, rightY;
    uint8_t apexPos; // kCurveDeleted marks a deleted curve
    uint8_t apexHeight;
};
constexpr uint8_t kCurveDeleted = 255;

struct HairpinRecord {
    int16_t leftX, leftY, rightX, rightY;
    int32_t staveMidY; // reference y of the hairpin's offsets
    uint8_t halfOpening;
    uint8_t hairpinFlags; // bit 0: valid
    uint8_t cleared[2];
};

// A chord diagram: a grid of six strings with a base fret, and a chord name.
struct GuitarFrameRecord {
    uint8_t baseFret;   // kFrameWithoutGrid when the frame has no grid
    uint8_t strings[6]; // 3 bits each
    char16_t name[16];  // terminated; empty = none
    int16_t left, top, right, bottom;
};
constexpr uint8_t kFrameWithoutGrid = 255;

// The arrays of the page being recognised, with their counts. Notes, symbols, curves and
// hairpins hold one stave group at a time; texts and staves the whole page.
struct PageArrays {
    SymbolRecord symbols[kMaxPageSymbols + kPageArraySlack];
    int32_t symbolCount;
    NoteRecord notes[kMaxPageNotes + kPageArraySlack];
    int32_t noteCount;
    CurveRecord curves[kMaxPageCurves + kPageArraySlack];
    int32_t curveCount;
    HairpinRecord hairpins[kMaxPageHairpins + kPageArraySlack];
    int32_t hairpinCount;
    TextCharRecord textChars[kMaxPageTextChars + kPageArraySlack];
    int32_t textCharCount;
    TextWordRecord textWords[kMaxPageTextWords + kPageArraySlack];
    int32_t textWordCount;
    GuitarFrameRecord guitarFrames[kMaxGuitarFrames + kPageArraySlack];
    int32_t guitarFrameCount;
    StaveRecord staves[kMaxPageStaveRecords + 1];
    int32_t staveCount;
};
