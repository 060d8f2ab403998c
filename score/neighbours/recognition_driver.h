#pragma once
// What the score model shares with the page recognition driver: the reading's progress state
// and the stave-line model. Until the driver provides its own, the stand-ins in
// score/score_stand_ins.cpp serve; the driver moves these declarations to its own header and
// deletes the stand-ins in the same commit.

#include "score/score_record.h"

#include <atomic>
#include <cstdint>

// The recognition thread and the user-interface thread both read and write these: atomic.
struct RecognitionProgressState {
    std::atomic<int32_t> running;         // a page is being read
    std::atomic<int32_t> entryIndex;      // the page-list entry being read; moves with its entry
    std::atomic<int32_t> engineBusy;      // an engine pass runs
    std::atomic<uint8_t> cancelRequested; // the reading is to stop
};
extern RecognitionProgressState RecognitionProgress;
// Computes the line samples of a stave from its row into record and marks them present.
void CalculateStavePositions(const StaffLayoutRow& row, int32_t staffIndex, ScoreRecord& record,
                             int32_t force);
