#pragma once
// What the staff operations and the merge use of the score editor, the renderer and the
// musical-state walker: the editor's current stave row and instrument-name buffer, the system
// rows of a staff, the renderer's name labels and redraw. Until those subsystems provide them,
// the stand-ins in score/score_stand_ins.cpp serve; each says what it stands in for.

#include "score/score_record.h"
#include "score/score_state.h"

#include <cstdint>

// ---- Score editing

// The drawn stave row the editor works on (-1 none).
extern int32_t EditorCurrentStaveRow;
// The instrument-name edit buffer, filled before a staff gets a new name or a new instrument.
extern char16_t InstrumentNameBuffer[kStaffNameUnits];
// The tokens of system row system of the current page in a slot: [start, end), end at the
// row's closing 0x80; start = length - 1 and end = length when the slot has no such row.
void FindBarOffsets(int32_t system, int32_t slot, int32_t* start, int32_t* end);
// Rebuilds the slot's column of PageStaffOffsets from its stream.
void IndexStaffPageStarts(int32_t slot);
// Slot 1..StaffCount - 1 holds nothing but row, page and stream ends.
bool IsStaffStreamEmpty(int32_t slot);

// ---- Score rendering

// Recomputes the rectangles of the drawn staves' instrument names.
void ComputeStaffNameRects();
// Invalidates and redraws the score window, when it exists and is visible, under the paint lock.
void RedrawScoreWindow();

// ---- Score output

// The musical state of every staff at a position: the time signature (4/4 when none), and per
// staff slot the key (accidental count and whether they are sharps) and the clef in force.
struct MusicalState {
    int32_t beats;    // 4 when none
    int32_t beatCode; // 5 when none
    int8_t keyCount[kStaffSlots];
    bool keySharps[kStaffSlots];
    uint8_t clefKind[kStaffSlots];  // bits 3-5 of the clef token
    uint8_t clefValue[kStaffSlots]; // the clef token's value byte
};
// positions: per slot the stream offset to walk to.
void GetMusicalStateAt(const ScoreRecord& record, const int32_t* positions, MusicalState& state);
