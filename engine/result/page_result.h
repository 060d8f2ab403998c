#pragma once
// The page result: what the engine hands the application for one page. Its systems and staves,
// per stave the bars (chords, clefs, key and time signatures, barlines), lyric lines, texts,
// dynamics, flow controls and floating symbols, and per system the slurs.
//
// Frames and units, named in every field below:
// - page pixels: column 0 at the left edge of the page image, row 0 at its top;
// - result units: 1/16 of the page stave space (PageStaveSpace); a stave with the page's space
//   is 64 units tall;
// - deskewed page: a page point turned by PageSkew and shifted so no coordinate is negative,
//   then in result units (page size, system and stave corners);
// - stave frame: column in result units from the stave's first column; row in sixteenths of
//   the stave's own space, 0 on its top line, growing downwards, negative above it;
// - system frame: the stave-frame row plus the distance of the stave's top line below the
//   system's top line (result units); columns as in the stave frame;
// - pitch position: half stave spaces growing downwards, the middle line of a five-line stave 0.
//
// Every list is a count followed by a pointer to its records; bar, entry and slur lists also
// keep their capacity. Arrays come from the engine arena and belong to the record that points
// to them; ResetEngine releases the whole result.

#include <cstdint>

#include "engine/core/engine_records.h"

inline constexpr int32_t kResultTitleBytes = 256;      // title$: at most 255 characters
inline constexpr int32_t kResultImagePathBytes = 264;  // imagefpath$: at most 263
inline constexpr int32_t kResultTextBytes = 104;       // text$ of a text
inline constexpr int32_t kResultTextStoredChars = 100; // the engine stores at most this many
inline constexpr int32_t kLyricTextBytes = 32;         // text$ of a lyric element: at most 31
inline constexpr int32_t kMaxChordNotes = 10;
inline constexpr int32_t kMaxChordSymbols = 6;
inline constexpr int32_t kSlurLinkWords = 11;
inline constexpr int32_t kMarkLinkWords = 4;
inline constexpr int32_t kFloatingSymbolLinkWords = 2;
inline constexpr int32_t kResultUnitsPerSpace = 16;
inline constexpr int32_t kNoEdge = -999; // edge column of an invented barline

// Growth steps of the lists that keep a capacity; the other lists grow one record at a time.
inline constexpr int32_t kResultBarStep = 100;
inline constexpr int32_t kResultEntryStep = 2;
inline constexpr int32_t kResultSlurStep = 20;

// ---------------------------------------------------------------------------------------------
// Enumerations. The names are the keywords of the text form (engine/result/result_names.h).

enum ResultEntryKind : int32_t {
    kEntryChord = 0,
    kEntryClef = 1,
    kEntryKeySignature = 2,
    kEntryTimeSignature = 3,
    kEntryBarline = 4,
};

// Not in staff order: the values are what stored results hold.
enum ResultClefShape : int32_t {
    kClefTreble = 0,
    kClefBass = 1,
    kClefAlto = 2,
    kClefTrebleUp8 = 3,
    kClefTrebleDown8 = 4,
    kClefBassUp8 = 5,
    kClefBassDown8 = 6,
};

// 0 to 4 noteheads (3 any filled head), 5 to 13 rests, 14 an invisible rest.
enum ResultNoteShape : int32_t {
    kShapeBreve = 0,
    kShapeSBreve = 1,
    kShapeMinim = 2,
    kShapeSolid = 3,
    kShapeGrace = 4,
    kShapeBreveRest = 5,
    kShapeSBreveRest = 6,
    kShapeMinimRest = 7,
    kShapeCrotchetRest = 8,
    kShapeQuaverRest = 9,
    kShapeSQuaverRest = 10,
    kShapeDSQuaverRest = 11,
    kShapeHDSQuaverRest = 12,
    kShapeMultiBarRest = 13,
    kShapeInvisibleRest = 14,
};

enum ResultAccidental : int32_t {
    kAccidNone = 0,
    kAccidSharp = 1,
    kAccidFlat = 2,
    kAccidNatural = 3,
    kAccidDoubleSharp = 4,
    kAccidDoubleFlat = 5,
    kAccidNaturalSharp = 6,
    kAccidNaturalFlat = 7,
};

enum ResultBarlineType : int32_t {
    kBarlineSingle = 0,
    kBarlineDouble = 1,
    kBarlineLeftrepeat = 2,
    kBarlineRightrepeat = 3,
    kBarlineBacktobackrepeat = 4,
    kBarlineThinThick = 5,
};

enum ResultDynamicType : int32_t {
    kHairpindim = 0,
    kHairpincres = 1,
    kDyn_pppp = 2,
    kDyn_ppp = 3,
    kDyn_pp = 4,
    kDyn_p = 5,
    kDyn_mp = 6,
    kDyn_mf = 7,
    kDyn_f = 8,
    kDyn_ff = 9,
    kDyn_fff = 10,
    kDyn_ffff = 11,
    kDyn_fp = 12,
    kDyn_sf = 13,
    kDyn_fz = 14,
    kDyn_sfz = 15,
    kDyn_sffz = 16,
    kDyn_sfp = 17,
    kDyn_sfpp = 18,
};

enum ResultFlowControlType : int32_t {
    kFlowCoda = 0,
    kFlowSegno = 1,
    kFlowEnding1 = 2,
    kFlowEnding2 = 3,
    kFlowEnding3 = 4,
    kFlowEnding4 = 5,
};

enum ResultFloatingSymbolType : int32_t {
    kPedalEngage = 0,
    kPedalRelease = 1,
    kPedalVariable = 2,
    kOrnamentTrill = 3,
    kOrnamentUpperMordent = 4,
    kOrnamentLowerMordent = 5,
    kOrnamentTurn = 6,
    kOrnamentInvertedTurn = 7,
};

// Text form header only.
enum ResultCharacterEncoding : int32_t {
    kEncodingASCII = 0,
    kEncodingISO88591 = 1,
    kEncodingUTF8 = 2,
};

// ---------------------------------------------------------------------------------------------
// Lists

template <class T> struct ResultList {
    int32_t count;
    T* items;
};

template <class T> struct ResultCapacityList {
    int32_t count;
    int32_t capacity;
    T* items;
};

// ---------------------------------------------------------------------------------------------
// Records

// Row first.
struct ResultPoint {
    int32_t row;
    int32_t column;
};

// What a note or sign was recognised from: an engine object kind (2 a notehead object) or a
// recognised-symbol code, with the index in that kind's list; -1 and -1 for none.
struct ResultSource {
    int32_t kind;
    int32_t index;
};

struct ResultNote {
    int32_t staveoffset;          // engine stave of the note minus the chord's (-1 the stave above)
    int32_t p;                    // pitch position of the head
    ResultSource source;          // the notehead object, or the rest symbol
    int32_t accid;                // ResultAccidental
    int32_t accid_dc;             // distance of the accidental from the note, result units
    ResultSource firstAccidental; // its symbol code (90 to 96) and index; -1 -1 when none
    ResultSource secondAccidental; // the second sign of a combined accidental
    int32_t shape;                 // ResultNoteShape
    int32_t normalside;            // 0 when the head is displaced to the other side of the stem
};

struct ResultBeam {
    int32_t id;       // beam group; numbered 0, 1, ... in a finished bar
    int32_t nofnodes; // chords in the group; 1 = not beamed
    int32_t nofleft;  // beam lines to the left neighbour in the group
    int32_t nofright; // and to the right one
};

// A symbol attached to a chord (an articulation or ornament), carried along unchanged.
struct ResultAttachedSymbol {
    int32_t code;
    int32_t index;
};

// A chord of notes, or a rest: a chord whose note carries a rest shape.
struct ResultChord {
    Fraction tuplettransform; // 1/1 when not in a tuplet
    int32_t tupletID;         // -1 when none
    int32_t nofmmrestbars;
    uint8_t accent;
    uint8_t staccato;
    uint8_t marcato;
    uint8_t staccatissimo;
    uint8_t tenuto;
    uint8_t pause;
    uint8_t upbow;
    uint8_t downbow;
    uint8_t trill;
    uint8_t mordent;
    uint8_t invmordent;
    int32_t naugdots;  // 0 to 3
    int32_t noteCount; // 1 to 10; a completed note chord's notes ascend by p
    ResultNote notes[kMaxChordNotes];
    int32_t nflags; // 0 to 4
    ResultBeam beam;
    // Stave frame: the stem's free end (its top when stemup), column the stem's centre; for a
    // rest the centre of its box.
    ResultPoint flagposn;
    int32_t headend; // pitch position of the note at the stem's base
    int32_t virtualstem;
    int32_t stemup;
    int32_t stemslash;
    // Page pixels. For a rest or a stemless note: its box's top and bottom rows and its centre
    // column twice.
    int32_t stemTopRow;
    int32_t stemTopColumn;
    int32_t stemBottomRow;
    int32_t stemBottomColumn;
    int32_t stemSegment; // segment object of the stem; -1 for rests and stemless notes
    int32_t attachedCount;
    ResultAttachedSymbol attached[kMaxChordSymbols];
};

struct ResultClef {
    int32_t shape;     // ResultClefShape
    int32_t sourceRow; // page pixels: centre of the source symbol
    int32_t sourceColumn;
    ResultSource symbol; // recognised-symbol code and index
    ResultPoint centre;  // stave frame
    Fraction timeslice;  // time position in the bar; 0 from the engine
    int32_t pitchposn;   // pitch position of the clef's reference line
};

struct ResultKeySignature {
    int32_t key; // sharps, or minus the flats: -7 to 7
    int32_t sourceRow;
    int32_t sourceColumn;
    ResultSource symbol;
    ResultPoint centre;
    Fraction timeslice;
};

struct ResultTimeSignature {
    int32_t showasalpha; // written as a symbol: common or cut time
    int32_t top;
    int32_t bottom;
    int32_t sourceRow;
    int32_t sourceColumn;
    ResultSource symbol;
    ResultPoint centre;
    Fraction timeslice;
};

struct ResultBarline {
    int32_t type;           // ResultBarlineType
    ResultPoint origcentre; // page pixels: the stave's middle at the barline's column
    int32_t leftEdge;       // page pixels: the stroke's columns; kNoEdge when invented
    int32_t rightEdge;
    int32_t leftlinex; // result units from the stave's first column
    int32_t rightlinex;
    Fraction timeslice;
    int32_t invented; // added to close the stave's last bar
};

// One item of a bar. Every entry has room for a chord, so entries swap and sort in place.
struct ResultBarEntry {
    int32_t kind; // ResultEntryKind
    union {
        ResultChord chord;
        ResultClef clef;
        ResultKeySignature keysig;
        ResultTimeSignature timesig;
        ResultBarline barline;
    };
};

// Finished: entries in position order, the closing barline last.
using ResultBar = ResultCapacityList<ResultBarEntry>;

struct ResultSlur {
    ResultPoint leftpt;  // system frame
    ResultPoint rightpt; // always more than 8 units right of leftpt
    int32_t radius;      // result units; negative when the arc's middle lies above its chord
    // As given by result assembly, page pixels: the curve stage reads these.
    int32_t firstRow;
    int32_t firstColumn;
    int32_t secondRow;
    int32_t secondColumn;
    int32_t pixelRadius;
    int32_t linkWords[kSlurLinkWords];
};

struct ResultLyricElement {
    int32_t extender;
    int32_t c0; // stave frame columns of the syllable's start and end
    int32_t c1;
    int32_t boxLeft; // page pixels: the word's box
    int32_t boxTop;
    int32_t boxRight;
    int32_t boxBottom;
    char text[kLyricTextBytes]; // a hyphenated syllable ends in "-"
    int32_t midc;               // stave frame column of the syllable's middle
};

struct ResultLyricLine {
    int32_t abot;   // stave frame row of the middle of the line's two points
    int32_t height; // sixteenths of the page stave space
    int32_t style;
    int32_t startRow; // page pixels
    int32_t startColumn;
    int32_t endRow;
    int32_t endColumn;
    ResultList<ResultLyricElement> elements;
};

struct ResultText {
    int32_t abot; // stave frame row of the reference point
    int32_t c0;   // stave frame columns; both the start column from the engine
    int32_t c1;
    int32_t height; // sixteenths of the page stave space
    int32_t startRow;
    int32_t startColumn;
    int32_t endRow;
    int32_t endColumn;
    int32_t style;
    int32_t type; // the text line's kind flag
    char text[kResultTextBytes];
};

// A dynamic or a flow control.
struct ResultMark {
    int32_t type; // ResultDynamicType or ResultFlowControlType
    int32_t r;    // stave frame row of the box centre
    int32_t c;    // stave frame column of the box centre
    int32_t c0;   // stave frame columns of the box's edges
    int32_t c1;
    int32_t boxLeft; // page pixels
    int32_t boxTop;
    int32_t boxRight;
    int32_t boxBottom;
    int32_t linkWords[kMarkLinkWords];
};
using ResultDynamic = ResultMark;
using ResultFlowControl = ResultMark;

struct ResultFloatingSymbol {
    int32_t type; // ResultFloatingSymbolType
    int32_t r;
    int32_t c;
    int32_t boxLeft;
    int32_t boxTop;
    int32_t boxRight;
    int32_t boxBottom;
    int32_t linkWords[kFloatingSymbolLinkWords];
};

struct ResultStave {
    int32_t voicessplit;
    int32_t joinedtobelow; // joined to the next stave of its system; never on the last
    int32_t stavelink;     // -1 none
    int32_t invented;
    int32_t top;   // deskewed row of the top line at the first column, result units
    int32_t left;  // the system's
    int32_t width; // the system's
    int32_t size;  // four of the stave's spaces in result units
    ResultCapacityList<ResultBar> bars;
    ResultList<ResultLyricLine> lyriclines;
    ResultList<ResultText> texts;
    ResultList<ResultDynamic> dynamics;
    ResultList<ResultFlowControl> flowcontrols;
    ResultList<ResultFloatingSymbol> floatingsymbols;
};

struct ResultSystem {
    int32_t top; // deskewed corners, result units
    int32_t left;
    int32_t width;
    int32_t height;
    ResultList<ResultStave> staves;
    ResultCapacityList<ResultSlur> slurs;
};

struct ResultPage {
    int32_t width; // deskewed page, result units
    int32_t height;
    int32_t origwidth; // page image, pixels
    int32_t origheight;
    int32_t skewangle; // PageSkew: rows per column x1024
    int32_t rowoffset; // deskew shifts, pixels x1024
    int32_t coloffset;
    int32_t spacing; // PageStaveSpace x1024
    ResultList<ResultSystem> systems;
    char imagefpath[kResultImagePathBytes];
};

struct PageResultRecord {
    ResultList<ResultPage> pages; // the array exists from CreatePageResult; count 1 once laid out
    char title[kResultTitleBytes];
    int32_t preedit;
    int32_t miditempo;
    int32_t midivelocity;
    int32_t midirepeats;
    int32_t midilyrics;
};

// The engine's result of the current page. Empty when the engine starts and after ResetEngine.
extern PageResultRecord PageResult;
