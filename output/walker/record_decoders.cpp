/*
 * Unpacks the bit fields of staff-stream records into the event structs, throwing through
 * ThrowExportError on values outside the tables. The staff properties choose the notehead decoder.
 * Plain staves read a position straight from a notehead byte, while tablature staves turn string
 * and fret into a spelled pitch counted from C. Reading ahead through FindTieEnd, CountBeam,
 * CountTupletNodes, GetNextNoteDuration and MeasureSlurLength happens only when a caller asks for
 * it. ChordEvent::Decode joins the header, articulation and notehead decoders and sorts the
 * noteheads.
 */
#include "output/walker/record_decoders.h"

#include "output/walker/export_error.h"
#include "output/walker/look_ahead.h"
#include "output/walker/note_def.h"
#include "output/walker/walker.h"
#include "score/score_state.h"

namespace {

// Notehead shape by style (rows) and value code 0-5, 6, 7, 8.
constexpr uint8_t kNoteheadShape[3][4] = {{4, 3, 2, 1}, {7, 8, 8, 8}, {6, 5, 5, 5}};
// Stream accidental (top three bits of a notehead byte) to decoded code and modifier.
constexpr uint8_t kPlainAccidental[8] = {0, 3, 4, 2, 5, 1, 7, 6};
// Stream codes 6 and 7 are the compound signs; their modifier is the sign that follows the natural
// (4 for sharp, 2 for flat).
constexpr uint8_t kPlainModifier[8] = {0, 0, 0, 0, 0, 0, 4, 2};
// Open strings in semitones above a C: a four-line staff is a bass, any other a guitar.
constexpr int32_t kOpenBass[4] = {4, 9, 14, 19};
constexpr int32_t kOpenGuitar[6] = {16, 21, 26, 31, 35, 40};

struct TabPitch {
    int32_t position; // unclamped, -9..31
    int32_t alteration;
};

TabPitch SpellTabNote(const uint8_t* record, int32_t staff, int32_t i) {
    uint8_t c = record[5 + i];
    int32_t string = c >> 5, fret = c & 31;
    bool bass = StaffLineCount(staff) == 4;
    if (string >= (bass ? 4 : 6))
        ThrowExportError();
    int32_t semitone = (bass ? kOpenBass[string] : kOpenGuitar[string]) + fret;
    CNoteDef note;
    // The pitch starts as C of octave 1, carrying the whole semitone count as its alteration, and
    // Normalize respells it. The open low guitar string (16) ends as E at n 16, nine steps up, so
    // p is 10 and the position -2. Fret 1 on the A string (22) becomes B flat at n 20: 13 steps,
    // alteration -1.
    note.n = 7;
    note.alteration = semitone;
    note.Normalize();
    CNoteDef c1;
    c1.n = 7;
    CInterval interval = CNoteDef::Subtract(c1, note);
    int32_t p = interval.n + 1;
    if (p < 3 || p > 43 || interval.alteration < -2 || interval.alteration > 2)
        ThrowExportError();
    return {p - 12, interval.alteration};
}

} // namespace

int32_t StaffLineCount(int32_t staff) {
    return staff >= 0 && staff < kStaffSlots ? StaffProperties[staff].lineCount : 5;
}

bool StaffIsTablature(int32_t staff) {
    return staff >= 0 && staff < kStaffSlots && StaffProperties[staff].tablature;
}

int32_t GetControlCode(const uint8_t* record) {
    // Byte 0 bits 3-7 hold the code. Values 16-18 move to 10-12, and anything else outside 1-9
    // gives 0.
    int32_t k = record[0] >> 3;
    if (k >= 1 && k <= 9)
        return k;
    if (k >= 16 && k <= 18)
        return k - 6;
    return 0;
}

NoteGroupHeader DecodeNoteGroupHeader(const uint8_t* record) {
    NoteGroupHeader h;
    h.voice = (record[4] >> 3) & 3;
    h.noteheadCount = record[0] >> 3;
    h.durationCode = (record[1] >> 2) & 15;
    h.startsWithPrevious = record[1] & 1;
    h.dots = record[1] >> 6;
    h.stemFlag = (record[4] >> 5) & 1;
    h.grace = (record[4] >> 2) & 1;
    h.cue = record[3] >> 7;
    h.style = record[4] & 3;
    if (h.durationCode > 8 || h.style == 3)
        ThrowExportError();
    // Duration codes 0-5 share column 0, and 6, 7 and 8 take columns 1-3; the check above keeps
    // both indexes in range.
    int32_t column = h.durationCode <= 5 ? 0 : h.durationCode - 5;
    h.noteheadShape = kNoteheadShape[h.style][column];
    h.duration = CBeatCounter::FromDurationCode(h.durationCode, h.dots);
    return h;
}

int32_t DecodeArticulations(const uint8_t* record) {
    int32_t mask = 0;
    int32_t top = record[2] >> 5;
    if (top >= 1 && top <= 4)
        mask = 1 << 7;
    else if (top == 5)
        mask = 1 << 3;
    else if (top == 6)
        mask = 1 << 11;
    // Byte 3 bits 0-6 give the codes 2, 1, 3, 6, 5, 7 and 11.
    static constexpr int32_t kFlagCode[7] = {2, 1, 3, 6, 5, 7, 11};
    // Byte 3 bit 7 is the cue flag read by the header, so only bits 0-6 are scanned.
    for (int32_t bit = 0; bit < 7; ++bit)
        if (record[3] & (1 << bit))
            mask |= 1 << (kFlagCode[bit] - 1);
    return mask;
}

NoteheadEntry DecodePlainNotehead(const uint8_t* record, int32_t staff, int32_t i, int32_t voice,
                                  const CSGReader* walker) {
    if (StaffIsTablature(staff))
        ThrowExportError();
    uint8_t c = record[5 + i];
    NoteheadEntry e{};
    e.position = static_cast<int8_t>((c & 31) - 12);
    e.string = 255;
    e.accidental = kPlainAccidental[c >> 5];
    e.modifier = kPlainModifier[c >> 5];
    if (walker != nullptr)
        e.tieEnd = FindTieEnd(record, staff, TieKey(e), voice, *walker);
    return e;
}

NoteheadEntry DecodeNoteheadPitch(const uint8_t* record, int32_t staff, int32_t i, int32_t voice,
                                  const CSGReader* walker, bool clamp) {
    if (!StaffIsTablature(staff))
        ThrowExportError();
    uint8_t c = record[5 + i];
    TabPitch pitch = SpellTabNote(record, staff, i);
    int32_t p = pitch.position + 12;
    // The clamp caps the position at 19, the highest value a notehead byte holds; TabNoteMidiPitch
    // uses the unclamped pitch.
    if (clamp && p > 31)
        p = 31;
    NoteheadEntry e{};
    e.position = static_cast<int8_t>(p - 12);
    e.string = c >> 5;
    e.fret = c & 31;
    // The alterations -2..2 that SpellTabNote allows map onto kAccDoubleFlat..kAccDoubleSharp, so
    // B flat's -1 gives 2 (kAccFlat).
    e.accidental = static_cast<uint8_t>(pitch.alteration + 3);
    if (walker != nullptr)
        e.tieEnd = FindTieEnd(record, staff, TieKey(e), voice, *walker);
    return e;
}

int32_t TabNoteMidiPitch(const uint8_t* record, int32_t staff, int32_t i) {
    if (!StaffIsTablature(staff))
        ThrowExportError();
    TabPitch pitch = SpellTabNote(record, staff, i);
    CNoteDef note;
    note.n = pitch.position + 18;
    note.alteration = pitch.alteration;
    // Position + 18 gives back the spelled note's n. The open low guitar string, at n 16, gives 12
    // x 3 + 4 = 40.
    return 12 * (note.Octave() + 1) + ScaleSemitones(note.Step()) + note.alteration;
}

void SortNoteheads(NoteheadEntry* entries, int32_t count) {
    // A bubble sort with a strict comparison, so noteheads on the same position keep their stream
    // order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 0; i + 1 < count; ++i)
            if (entries[i].position < entries[i + 1].position) {
                NoteheadEntry t = entries[i];
                entries[i] = entries[i + 1];
                entries[i + 1] = t;
                swapped = true;
            }
    }
}

void ChordEvent::Decode(const uint8_t* record, const CSGReader& walker, int32_t staff,
                        bool wantExtras) {
    NoteGroupHeader h = DecodeNoteGroupHeader(record);
    Duration = h.duration;
    Voice = h.voice;
    Dots = h.dots;
    StartsWithPrevious = h.startsWithPrevious;
    NoteheadShape = h.noteheadShape;
    NoteheadCount = h.noteheadCount;
    StemFlag = h.stemFlag;
    Cue = h.cue;
    Grace = h.grace;
    Articulations = DecodeArticulations(record);
    Beamed = Grace ? 0 : (record[4] >> 6) & 1;
    BeamStart = Grace ? 0 : ((record[4] >> 7) & Beamed);
    BeamCount = 0;
    if (wantExtras && !Grace && BeamStart) {
        BeamCount = CountBeam(record, staff, Voice, walker);
        // A beam that reaches no further chord is dropped, and the chord is written unbeamed.
        if (BeamCount <= 1)
            BeamStart = Beamed = 0;
    }
    bool tablature = StaffIsTablature(staff);
    const CSGReader* ask = wantExtras ? &walker : nullptr;
    // Byte 0 bits 3-7 give at most 31 noteheads, which is the array's size.
    for (int32_t i = 0; i < NoteheadCount; ++i)
        Noteheads[i] = tablature ? DecodeNoteheadPitch(record, staff, i, Voice, ask, true)
                                 : DecodePlainNotehead(record, staff, i, Voice, ask);
    SortNoteheads(Noteheads, NoteheadCount);
    StaffLines = StaffLineCount(staff);
}

void RestEvent::Decode(const uint8_t* record, const FileExporting::CTimeSig& timeSignature) {
    Voice = record[1] >> 6;
    if (record[0] & 0x08) {
        // The bar count has ten bits: byte 1 bits 0-5 sit above byte 0 bits 4-7, clear of the
        // voice in byte 1 bits 6-7.
        BarCount = ((record[1] << 4) & 1023) | (record[0] >> 4);
        Dots = 0;
        StartsWithPrevious = 0;
        RestShape = 12;
        Duration = timeSignature.Length();
        return;
    }
    Dots = record[1] & 3;
    StartsWithPrevious = record[0] >> 7;
    BarCount = 0;
    int32_t code = (record[0] >> 4) & 7;
    // An undotted code 7 in 3/4 is read as a rest that fills the bar, lasting 3/4 and drawn with
    // its own shape.
    if (code == 7 && Dots == 0 && timeSignature.numerator == 3 && timeSignature.denominator == 4) {
        RestShape = 2;
        Duration = CBeatCounter(3, 4);
        return;
    }
    RestShape = static_cast<uint8_t>(9 - code);
    Duration = CBeatCounter::FromDurationCode(code, Dots);
}

ClefFields DecodeClefFields(const uint8_t* record, int32_t lines) {
    static constexpr uint8_t kShape[11] = {1, 1, 3, 3, 3, 3, 2, 2, 6, 6, 4};
    static constexpr int8_t kStep[10] = {0, 2, 0, 2, 4, 6, 4, 6, 6, 8};
    static constexpr uint8_t kOctave[5] = {0, 2, 1, 4, 3};
    int32_t code = (record[0] >> 3) & 15;
    if (code > 10 || lines < 1 || lines > 6)
        ThrowExportError();
    int32_t o = record[1] & 7;
    ClefFields f;
    f.shape = kShape[code];
    // Code 10 sits on the middle line, lines - 1 counted in lines and spaces, which is 4 on a
    // five-line staff.
    f.staffStep = code == 10 ? lines - 1 : kStep[code];
    f.octave = o <= 4 ? kOctave[o] : 0;
    return f;
}

int32_t DecodeKeyValue(uint8_t byte) {
    int32_t count = (byte >> 4) & 7;
    // Only a non-zero count with bit 3 clear means flats, so 0x30 gives 10 and 0x38 gives 3.
    return (byte & 0x08) == 0 && count != 0 ? count + 7 : count;
}

DecodedTimeSignature DecodeTimeSignatureRecord(const uint8_t* record) {
    DecodedTimeSignature d;
    d.timeSignature =
        FileExporting::CTimeSig(record[0] >> 3, 128 >> (record[1] & 7), (record[1] >> 5) & 1);
    d.notATimeSignature = (record[1] & 0x80) != 0;
    d.hidden = (record[1] & 0x08) != 0;
    return d;
}

TupletEvent DecodeTupletRecord(const uint8_t* record, int32_t staff, const CSGReader& walker,
                               bool wantCount) {
    TupletEvent t;
    // The unit is 128 / (byte 4 + 1) in integer division, so a byte 4 of 31 gives quarters. The
    // total is 14 bits over 128.
    t.Ratio.ratio = FileExporting::CTimeSig(record[3] & 127, 128 / (record[4] + 1));
    t.Ratio.total = CBeatCounter(((record[2] << 8) & 0x3fff) | record[1], 128);
    if (t.Ratio.ratio.numerator == 0 || !t.Ratio.total.IsNonZero())
        ThrowExportError(kExportErrorBadTuplet);
    t.Bracket = (record[3] & 0x80) ? 7 : 1;
    t.Voice = record[2] >> 6;
    t.Usable = 1;
    t.CoveredNotes = 255;
    if (wantCount) {
        t.CoveredNotes = CountTupletNodes(record, staff, walker);
        if (t.CoveredNotes == 0)
            t.Usable = 0;
    }
    t.Ratio.noteCount = t.CoveredNotes;
    return t;
}

SlurEvent DecodeSlurRecord(const uint8_t* record, int32_t staff, const CSGReader& walker,
                           bool correctStart, bool measure) {
    SlurEvent s;
    s.Length = CBeatCounter(((record[2] << 8) & 0x3fff) | record[1], 128);
    s.Voice = record[2] >> 6;
    if (correctStart)
        s.Length.Add(GetNextNoteDuration(record, staff, walker));
    // Measuring replaces the length outright, including any correction just added.
    if (measure)
        s.Length = MeasureSlurLength(record, staff, walker);
    return s;
}

int32_t DecodePedalValue(const uint8_t* record) {
    return record[3] == 1 ? 2 : 1;
}

int32_t DecodeOrnamentValue(const uint8_t* record) {
    static constexpr int32_t kOrnament[5] = {7, 2, 1, 5, 6};
    return record[3] <= 4 ? kOrnament[record[3]] : 0;
}
