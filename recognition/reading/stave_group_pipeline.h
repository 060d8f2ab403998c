#pragma once
// FinishStaveGroup: after the noteheads and big symbols of every stave of a stave group (one
// system) are found, the group's raw records become clean page arrays and are written into the
// page streams. The interpretation stages run in a fixed order, with the clean-up passes of
// recognition/reading/group_cleanup.h and recognition/reading/overlap_resolution.h between
// them; last the page builder (score/page_builder.h) writes the group.
//
// Reads and writes: the group's notes, symbols, curves and hairpins (emptied once written), the
// page's text items and guitar frames (kept for the page). Sets RecognitionProgress
// .groupFinished once a group is written and advances the bar by one unit.

#include "recognition/reading/page_bitmap_view.h"
#include "score/page_arrays.h"

#include <cstdint>

// False when a stage answered false (a cancel, memory, an overflow it reported itself): the
// group is not written, its counts stay, and the run must end.
bool FinishStaveGroup(const PageBitmapView& image, PageArrays& page, int32_t firstStave);

// The stage clock in 1/100 s, and the line "<format with the time since start>" sent to the
// debugger output (at most 255 characters).
int32_t StageClock();
void LogStageTime(const char16_t* format, int32_t start);
