#pragma once
// The end of a page read: the rhythm test that marks a page for the reading-errors dialog, the
// end of a run without a merge, and going on with the next page marked for reading.

#include "score/score_record.h"

#include <cstdint>

// A page whose wrong bars make up this percentage of its bars or more is flagged.
constexpr int32_t kWrongBarsPercentFlagged = 30;

// What the rhythm check of the score rendering answers for a page: false when it could not
// check; otherwise the page's bars, the wrong ones, and whether it asks for the flag whatever
// the "Advanced Correction" setting. The check's dialog shows only with showDialog.
bool CheckBarRhythms(const ScoreRecord& record, int32_t pageNumber, bool showDialog,
                     int32_t* totalBars, int32_t* wrongBars, bool* flag);

// Checks the rhythm of the page just read (RecognitionPageRecord, score page TargetScorePage)
// without the dialog and sets kPageWarningsPending in its entry when 30 % of its bars or more
// are wrong. True when "Show AccuracyWarning dialog" is off or the page was flagged.
bool FlagPageRhythmErrors();

// Clears the run's locatingStaves and running and posts PM_RECOGNITIONDONE; any thread.
void PostRecognitionFinished();
// Starts the next marked page now, or later through PM_READNEXTPAGE.
void ContinueReadingPages(bool readNow);
