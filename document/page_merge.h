#pragma once
// The merge of a recognised page into the score: on the user-interface thread, after the
// recognition thread has posted PM_PAGERECOGNISED, the page's streams are spliced into the
// score's at the page's target position, the page skeleton and page tables are kept in step, the
// page's data file and the backup score are saved, and PM_RECOGNITIONDONE lets the frame go on.

#include "platform/private_messages.h"

#include <cstdint>

// Set by the recognition thread when the staves of the page it read were located during this
// reading rather than taken from its data file: the merge then writes the page's data file.
extern bool PageStavesLocated;

// Splices PageStreams into ScoreStreams at TargetScorePage as a whole, when the reading finished
// a stave group and was not cancelled (RecognitionProgress): when any stream cannot take the
// page nothing of the score changes and the reading counts as cancelled. A page not merged stays
// unread and unmarked. Clears the run's flags and always ends by posting PM_RECOGNITIONDONE; the
// page streams are empty afterwards.
void AddRecognisedPageToScore();
// The drawn stave row that shows staff slot in system, found by its key in the stave rows of the
// last layout; it becomes the editor's current row. The row count when there is none.
int32_t FindDrawnStaffRow(int32_t system, int32_t staff);
