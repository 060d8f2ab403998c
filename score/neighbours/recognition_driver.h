#pragma once
// What the score model calls of the page recognition driver: the stave-line model (the reading's
// progress is in recognition/driver/recognition_progress_state.h). Until the driver provides its
// own, the stand-in in score/score_stand_ins.cpp serves; the driver moves this declaration to its
// own header and deletes the stand-in in the same commit.

#include "score/score_record.h"

#include <cstdint>

// Computes the line samples of a stave from its row into record and marks them present.
void CalculateStavePositions(const StaffLayoutRow& row, int32_t staffIndex, ScoreRecord& record,
                             int32_t force);
