#pragma once
// Guitar chord grids and the re-fingering of tablature chords. Transposed by a number of
// semitones, a chord's notes must be found again on the fingerboard: CGuitarGrid holds one
// chord as a fret per string, moves it, may shift the whole shape across the strings, drops
// notes that fall off the fingerboard or out of the hand's reach and tries to place them on
// strings the shape leaves out, choosing by a numeric cost (lower is better).
// CGuitarTabStaffChord is the same for a note group of a four- or six-string tablature staff.
// String 0 is the lowest string. Failures throw CNiffWriterError.

#include "output/transpose/staff_edit.h"

#include <cstdint>
#include <memory>

constexpr int32_t kMaxGridStrings = 6;

class CGuitarGrid {
public:
    int32_t strings;
    int32_t frets[kMaxGridStrings] = {}; // from the nut once read; 0 = open
    uint8_t played[kMaxGridStrings] = {};
    int32_t displaced[kMaxGridStrings] = {}; // pitches of notes that lost their string
    int32_t displacedCount = 0;
    uint8_t valid = 1;

    explicit CGuitarGrid(int32_t stringCount);
    virtual ~CGuitarGrid() = default;
    CGuitarGrid(const CGuitarGrid&) = default;
    CGuitarGrid& operator=(const CGuitarGrid&) = default;
    // String counts must match.
    void Assign(const CGuitarGrid& other);
    virtual std::unique_ptr<CGuitarGrid> Clone() const {
        return std::make_unique<CGuitarGrid>(*this);
    }
    // A chord-grid text record (six strings only).
    virtual void ReadFromRecord(const uint8_t* record);
    virtual void WriteToRecord(uint8_t* record, int32_t baseFret, StaffStreamEdit* edit,
                               int32_t offset) const;

    // Semitones of the open strings above the lowest: 0, 5, 10, 15, 19, 24.
    static int32_t OpenStringPitch(int32_t string);
    int32_t GetPitch(int32_t string) const { return frets[string] + OpenStringPitch(string); }
    void SetPitch(int32_t string, int32_t pitch);
    void ShiftFretted(int32_t by);

    void RemoveString(int32_t string);
    int32_t CountGaps() const;
    int32_t ComputeBaseFret() const;
    void DropFarStrings(int32_t base);
    void DropUnplayable();
    double FretCost() const;
    double ShapeCost() const;
    void MoveStrings(int32_t k);
    CGuitarGrid FindPlayableOffset() const;
    static CGuitarGrid RefillGaps(const CGuitarGrid& grid, const CGuitarGrid& best, int32_t base);
    // Transposes by semitones and finds a playable shape; returns the base fret.
    int32_t Refinger(int32_t semitones);

    int32_t PlayedCount() const;
    int32_t FirstPlayed() const;
    int32_t LastPlayed() const;
    bool HasNegativeFret() const;
};

class CGuitarTabStaffChord : public CGuitarGrid {
public:
    using CGuitarGrid::CGuitarGrid;
    std::unique_ptr<CGuitarGrid> Clone() const override {
        return std::make_unique<CGuitarTabStaffChord>(*this);
    }
    // A note group: one byte a note, string x 32 + fret. Cross noteheads mark a chord that is
    // left alone.
    void ReadFromRecord(const uint8_t* group) override;
    void WriteToRecord(uint8_t* group, int32_t baseFret, StaffStreamEdit* edit,
                       int32_t offset) const override;
};

// Writes a tablature chord back into the edited stream at offset: a chord that lost every note
// keeps its bytes and gets cross noteheads; otherwise one byte per played string, the group
// shrinking when notes were lost.
void WriteTabChordRecord(StaffStreamEdit& edit, int32_t offset, const int32_t frets[],
                         const uint8_t played[], int32_t strings, int32_t playedCount);
// Re-fingers a grid or tablature chord record by semitones, with the template's kind and
// string count.
void TransposeGridRecord(uint8_t* record, int32_t semitones, const CGuitarGrid& shape,
                         StaffStreamEdit* edit, int32_t offset);
