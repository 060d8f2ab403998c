#pragma once
// Decoders of a staff stream's records: note groups into ChordEvent with one NoteheadEntry a
// notehead, rests into RestEvent, clefs, keys, time signatures, control markers and the span
// records (tuplets, slurs, pedal marks, ornaments). Which bits are read and what is made of
// them; a record that cannot be read throws CNiffWriterError (code 0, and code 4 for an
// unusable tuplet). Bits count from 0; byte 0 holds the record class in bits 0-2.

#include "output/walker/beat_counter.h"

#include <cstdint>

class CSGReader;

// Accidental codes of a decoded notehead.
enum DecodedAccidental : uint8_t {
    kAccNone = 0,
    kAccDoubleFlat = 1,
    kAccFlat = 2,
    kAccNatural = 3,
    kAccSharp = 4,
    kAccDoubleSharp = 5,
    kAccNaturalFlat = 6,
    kAccNaturalSharp = 7,
};

struct NoteheadEntry {
    int8_t position;    // staff position; 0 is what the stream codes as 12 (the bottom line)
    uint8_t string;     // tablature string (0 lowest); 255 on other staves
    uint8_t fret;       // tablature fret; 0 on other staves
    uint8_t accidental; // DecodedAccidental
    uint8_t modifier;   // for the natural-flat and natural-sharp signs: the sign after the natural
    uint8_t tieEnd;     // a tie from this note ends at the voice's next chord (writers only)
};
// The key a tie is matched by: the string on tablature staves, else the position.
inline int32_t TieKey(const NoteheadEntry& e) {
    return e.string != 255 ? e.string : static_cast<uint8_t>(e.position);
}

constexpr int32_t kMaxNoteheads = 31;

struct NoteGroupHeader {
    int32_t voice;
    CBeatCounter duration;
    uint8_t noteheadShape;
    int32_t durationCode;
    int32_t dots;
    int32_t noteheadCount;
    uint8_t startsWithPrevious;
    uint8_t stemFlag;
    uint8_t cue;
    uint8_t grace;
    uint8_t style; // 0 normal, 1 cross, 2 diamond
};

// A decoded note group. The noteheads are held inline (at most 31), highest first.
struct ChordEvent {
    CBeatCounter Duration;
    int32_t Voice = 0;
    int32_t Dots = 0;
    uint8_t StartsWithPrevious = 0;
    uint8_t NoteheadShape = 0;
    int32_t NoteheadCount = 0;
    uint8_t StemFlag = 0;
    uint8_t BeamStart = 0;
    uint8_t Beamed = 0;
    uint8_t Cue = 0;
    uint8_t Grace = 0;
    uint8_t BeamCount = 0;     // chords of the beam this chord starts (writers only)
    int32_t Articulations = 0; // bit n-1 for articulation code n
    int32_t StaffLines = 5;
    NoteheadEntry Noteheads[kMaxNoteheads] = {};

    // Fills the event from a note group of staff. wantExtras (the caller writes a file) also
    // counts the beam ahead and asks where ties end.
    void Decode(const uint8_t* record, const CSGReader& walker, int32_t staff, bool wantExtras);
    // The time the chord takes: 0 for a grace chord.
    CBeatCounter TimeTaken() const { return Grace ? CBeatCounter() : Duration; }
};

struct RestEvent {
    CBeatCounter Duration;
    int32_t Voice = 0;
    int32_t Dots = 0;
    uint8_t StartsWithPrevious = 0;
    uint8_t RestShape = 0;
    int32_t BarCount = 0; // bars of a multi-bar rest, else 0

    // A whole-bar or multi-bar rest takes the time signature in force as its length.
    void Decode(const uint8_t* record, const FileExporting::CTimeSig& timeSignature);
};

struct SlurEvent {
    CBeatCounter Length;
    int32_t Voice = 0;
};

struct TupletEvent {
    TupletRatio Ratio;
    uint8_t Bracket = 1; // 7 when the bracket is shown
    int32_t Voice = 0;
    uint8_t CoveredNotes = 255;
    uint8_t Usable = 1;
};

struct ClefFields {
    uint8_t shape;     // 1 G, 2 F, 3 C, 4 percussion, 6 tablature
    int32_t staffStep; // lines and spaces from the bottom line
    uint8_t octave;    // 0 none, 1 octave above, 2 below, 3 two above, 4 two below
};

// Clef shapes.
constexpr uint8_t kClefG = 1;
constexpr uint8_t kClefF = 2;
constexpr uint8_t kClefC = 3;
constexpr uint8_t kClefPercussion = 4;
constexpr uint8_t kClefTablature = 6;

// Control codes: 1-9 barline styles (2 start repeat), 10 bar end, 11 page end, 12 stream end.
constexpr int32_t kControlBarEnd = 10;
constexpr int32_t kControlPageEnd = 11;
constexpr int32_t kControlStreamEnd = 12;
int32_t GetControlCode(const uint8_t* record);

NoteGroupHeader DecodeNoteGroupHeader(const uint8_t* record);
int32_t DecodeArticulations(const uint8_t* record);
NoteheadEntry DecodePlainNotehead(const uint8_t* record, int32_t staff, int32_t i, int32_t voice,
                                  const CSGReader* walker);
NoteheadEntry DecodeNoteheadPitch(const uint8_t* record, int32_t staff, int32_t i, int32_t voice,
                                  const CSGReader* walker, bool clamp);
// The MIDI note of notehead i of a tablature chord.
int32_t TabNoteMidiPitch(const uint8_t* record, int32_t staff, int32_t i);
// Highest first, by position.
void SortNoteheads(NoteheadEntry* entries, int32_t count);

ClefFields DecodeClefFields(const uint8_t* record, int32_t lines);
// 0 none, 1-7 sharps, 8-14 (value - 7) flats.
int32_t DecodeKeyValue(uint8_t byte);
struct DecodedTimeSignature {
    FileExporting::CTimeSig timeSignature;
    bool notATimeSignature; // the hidden bar-start record
    bool hidden;
};
DecodedTimeSignature DecodeTimeSignatureRecord(const uint8_t* record);

// Span records (class 6): kind = byte 0 >> 3 & 15, voice = byte 2 >> 6.
inline int32_t SpanKind(const uint8_t* record) {
    return (record[0] >> 3) & 15;
}
constexpr int32_t kSpanKindTuplet = 0;
constexpr int32_t kSpanKindSlur = 1;
constexpr int32_t kSpanKindTie = 2;
constexpr int32_t kSpanKindPedal = 10;
constexpr int32_t kSpanKindOrnament = 12;
// Throws code 4 for a tuplet with no notes or no length. wantCount counts the covered notes
// ahead (writers); others get 255.
TupletEvent DecodeTupletRecord(const uint8_t* record, int32_t staff, const CSGReader& walker,
                               bool wantCount);
// correctStart adds the next chord's length; measure reads ahead how far the slur reaches.
SlurEvent DecodeSlurRecord(const uint8_t* record, int32_t staff, const CSGReader& walker,
                           bool correctStart, bool measure);
// 1 pedal down, 2 release.
int32_t DecodePedalValue(const uint8_t* record);
// 7 trill, 2 inverted mordent, 1 mordent, 5 turn, 6 inverted turn; 0 for other values.
int32_t DecodeOrnamentValue(const uint8_t* record);

// The staff's line count and tablature flag from the score's staff properties.
int32_t StaffLineCount(int32_t staff);
bool StaffIsTablature(int32_t staff);
