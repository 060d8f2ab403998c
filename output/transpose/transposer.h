#pragma once
// The staff transposer: a walker that rewrites one staff's token stream to transpose it by a
// spelled interval. On tablature staves it re-fingers every chord; on other staves it moves
// chord symbols and fret grids, and, unless only chords are asked for (the transpose command
// respells the notes itself), the key signatures and noteheads too. Notes move by the interval
// from the old key's tonic to the new one, so a staff stays spelled in its new key.
// CSGReaderCheckKeySig first looks for a key signature at the start of the staff.

#include "output/transpose/guitar_grid.h"
#include "output/transpose/staff_edit.h"
#include "output/walker/note_def.h"
#include "output/walker/walker.h"

class CSGReaderCheckKeySig : public CSGReader {
public:
    uint8_t keyFound = 0;
    const uint8_t* position = nullptr;
    // Reads up to the first chord or rest; true when a key signature stood before it.
    bool Run();
    const uint8_t* GetKeySignaturePosition() const { return position ? position : StreamStart; }
    void OnClef(const ClefFields&) override;
    void OnKeySignature(int32_t) override;
    void OnTimeSignature(const FileExporting::CTimeSig&, bool) override;
    void OnChord(const ChordEvent&) override { Stopped = 1; }
    void OnRest(const RestEvent&) override { Stopped = 1; }
    bool IgnoresRhythm() const override { return true; }
};

class CTransposer : public CSGReader {
public:
    CNoteDef oldTonic, newTonic;
    CInterval working;
    CInterval requested;
    int32_t positionBase = -10; // diatonic number of staff position 0 under the clef
    const uint8_t* keyPosition = nullptr;
    uint8_t chordsOnly = 0;
    StaffStreamEdit* edit = nullptr; // the stream being rewritten

    explicit CTransposer(const CInterval& interval) : working(interval), requested(interval) {
        working.flag = requested.flag = 0;
    }

    void TransposeKeySignature(uint8_t* record);
    void TransposeNoteGroup(uint8_t* record, int32_t count);
    bool IsIdentity() const { return oldTonic.Equals(newTonic) && working.Semitones() == 0; }

    void PreReadNewBlock() override { DispatchEvent(CNiffEvent::PreReadNewBlock()); }
    void OnStartRepeat(int32_t) override {}
    void OnSlur(const SlurEvent&) override {}
    void OnTie() override {}
    void OnSpanKind12(int32_t) override {}
    void OnSpanKind10(int32_t) override {}
    void SetPendingText(const CNiffDescriptionText&) override {}
    void OnHairpin(const CNiffDescriptionHairpin&) override {}
    void OnText(CNiffDescriptionText&) override {}
    void OnPositionRecord(int32_t, int32_t) override {}
    void OnClef(const ClefFields& clef) override;
    void OnKeySignature(int32_t value) override;
    void OnBarEnd() override {}
    void OnPageEnd() override {}
    void OnChord(const ChordEvent& chord) override;
    bool IsWriter() const override { return false; }
    bool IgnoresRhythm() const override { return true; }
    void OnGuitarChord(const uint8_t* record) override;
    void OnGuitarGrid(const uint8_t* record) override;

private:
    bool MarkAccidentals() const;
    uint8_t* Writable() const { return const_cast<uint8_t*>(Current); }
};

// Transposes staff slot by the interval (chordsOnly: chord symbols, grids and tablature
// only). The staff is rewritten in a copy that takes its place, with its new length and page
// offsets, only when the whole staff succeeded; CNiffWriterError leaves it untouched (the
// command shows message 10293).
void TransposeStaffStream(int32_t slot, const CInterval& interval, bool chordsOnly);
