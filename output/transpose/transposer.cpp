/*
 * Runs the two walks of a staff transposition over a working copy of its stream. The check walk
 * finds whether a key signature comes before the first chord or rest. The transposer then rewrites
 * key signatures, noteheads, chord symbols and fret grids in place, and re-fingers tablature
 * chords through the guitar-grid code. Its working interval starts as the requested one and, once
 * a key signature is met, becomes the interval between the old and new tonic. The copy is
 * committed only after the whole walk returns.
 */
#include "output/transpose/transposer.h"

#include "output/walker/export_error.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

bool CSGReaderCheckKeySig::Run() {
    keyFound = 0;
    position = nullptr;
    Read(0);
    return keyFound != 0;
}

void CSGReaderCheckKeySig::OnClef(const ClefFields&) {
    // Only the first clef sets the position, just past its own token; any time signature read
    // later moves it to that time signature's token.
    if (position == nullptr)
        position = Current + GetTokenLength(Current);
    SyncVoiceClock(-1, false);
}

void CSGReaderCheckKeySig::OnKeySignature(int32_t) {
    keyFound = 1;
    SyncVoiceClock(-1, false);
}

void CSGReaderCheckKeySig::OnTimeSignature(const FileExporting::CTimeSig&, bool) {
    position = Current;
    SyncVoiceClock(-1, false);
}

void CTransposer::OnClef(const ClefFields& clef) {
    // Worked case: a G clef (base 4) with staffStep 2 and octave 0 (shift 12) gives 4 - 2 - 12 =
    // -10. Any octave above 4 takes the shift 12.
    int32_t shapeBase = clef.shape == kClefG ? 4 : (clef.shape == kClefF ? -4 : 0);
    static constexpr int32_t kOctaveShift[5] = {12, 5, 19, -2, 26};
    int32_t shift = clef.octave <= 4 ? kOctaveShift[clef.octave] : 12;
    positionBase = shapeBase - clef.staffStep - shift;
    CSGReader::OnClef(clef);
}

void CTransposer::OnKeySignature(int32_t value) {
    if (PitchedStaff && !chordsOnly)
        TransposeKeySignature(Writable());
    CSGReader::OnKeySignature(value);
}

void CTransposer::TransposeKeySignature(uint8_t* record) {
    CNoteDef tonic;
    tonic.SetFromKeySignature(record[0]);
    oldTonic = tonic;
    tonic.AddInterval(requested, false);
    tonic.Normalize();
    newTonic = tonic;
    newTonic.StoreKeySignature(record[0]);
    // From here on, notes move by the interval computed from the old tonic and the normalized new
    // one, not by the requested interval.
    working = CNoteDef::Subtract(oldTonic, newTonic);
}

bool CTransposer::MarkAccidentals() const {
    // This is true only when the tonic came back unchanged yet the interval still moves by
    // semitones; AddInterval receives it as its flag.
    return oldTonic.Equals(newTonic) && working.Semitones() != 0;
}

void CTransposer::OnChord(const ChordEvent&) {
    if (PitchedStaff)
        TransposeNoteGroup(Writable(), Current[0] >> 3);
}

void CTransposer::TransposeNoteGroup(uint8_t* record, int32_t count) {
    if (StaffIsTablature(Staff)) {
        CGuitarTabStaffChord chord(StaffLineCount(Staff));
        // The offset locates the record in the working copy, so re-fingering can shrink it through
        // Replace. Without an edit, -1 is passed.
        int32_t offset = edit != nullptr ? static_cast<int32_t>(record - edit->bytes.data()) : -1;
        TransposeGridRecord(record, working.Semitones(), chord, edit, offset);
        // Replace may erase bytes, so StreamEnd must follow the copy's new size or the walk would
        // read past it.
        if (edit != nullptr)
            StreamEnd = edit->bytes.data() + edit->bytes.size();
        return;
    }
    // With chordsOnly, tablature above is still re-fingered, but ordinary noteheads stay as they
    // are.
    if (chordsOnly)
        return;
    bool mark = MarkAccidentals();
    for (int32_t i = 0; i < count; ++i) {
        CNoteDef note;
        note.LoadFromNoteByte(record, positionBase, i);
        note.AddInterval(working, mark);
        note.StoreInNoteByte(record, positionBase, i);
    }
}

void CTransposer::OnGuitarChord(const uint8_t* record) {
    if (!PitchedStaff)
        return;
    bool mark = MarkAccidentals();
    // A chord-symbol record holds two notes, 0 and 1, and each is moved and stored back in place.
    for (int32_t which = 0; which < 2; ++which) {
        CNoteDef note;
        note.LoadFromChordRecord(record, which);
        note.AddInterval(working, mark);
        note.StoreInChordRecord(const_cast<uint8_t*>(record), which);
    }
}

void CTransposer::OnGuitarGrid(const uint8_t* record) {
    if (!PitchedStaff)
        return;
    CGuitarGrid grid(6);
    TransposeGridRecord(const_cast<uint8_t*>(record), working.Semitones(), grid, edit, -1);
}

void TransposeStaffStream(int32_t slot, const CInterval& interval, bool chordsOnly) {
    StaffStreamEdit edit;
    edit.Load(slot);
    const uint8_t* begin = edit.bytes.data();
    const uint8_t* end = begin + edit.bytes.size();

    CSGReaderCheckKeySig check;
    check.BeginRead(TimeSignatureQueue());
    check.SetStream(begin, end, slot);
    // The check runs on the unchanged copy before the transposer touches it.
    bool keyFound = check.Run();

    CTransposer transposer(interval);
    transposer.edit = &edit;
    transposer.chordsOnly = chordsOnly ? 1 : 0;
    // A key position is given only when the staff has no key signature before its first chord or
    // rest.
    if (!keyFound)
        transposer.keyPosition = check.GetKeySignaturePosition();
    transposer.BeginRead(TimeSignatureQueue());
    transposer.SetStream(begin, end, slot);
    transposer.Read(0);
    // Reached only if the walk did not throw, so a failure leaves the slot untouched.
    edit.Commit();
}
