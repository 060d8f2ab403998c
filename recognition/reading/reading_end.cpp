/*
 * Ends a page read: the rhythm check that may mark the page in the page table, the message that
 * ends a run, and going on to the next marked page either directly or through a posted message.
 */
#include "recognition/reading/reading_end.h"

#include "document/reading_queue.h"
#include "pages/page_table.h"
#include "platform/private_messages.h"
#include "platform/settings_groups.h"
#include "platform/ui_services.h"
#include "recognition/driver/recognition_progress_state.h"
#include "score/score_state.h"

bool FlagPageRhythmErrors() {
    if (!GlobalSettings.showAccuracyWarning)
        return true;
    int32_t total = 0, wrong = 0;
    bool flag = false;
    if (!CheckBarRhythms(RecognitionPageRecord, TargetScorePage, false, &total, &wrong, &flag))
        return false;
    // The page is flagged only when Advanced Correction is on or the check asks for it, and there
    // is at least one bar, which also guards the division. The percentage is rounded down: 3 wrong
    // of 10 gives 30 and is flagged, 2 of 7 gives 28 and is not.
    if (!(GeneralSettings.advancedCorrection || flag) || total == 0 ||
        wrong * 100 / total < kWrongBarsPercentFlagged)
        return false;
    const int32_t page = RecognitionProgress.page;
    if (!IsValidPageEntry(page))
        return false;
    PageTable[page].flags |= kPageWarningsPending;
    return true;
}

void PostRecognitionFinished() {
    RecognitionProgress.locatingStaves = 0;
    RecognitionProgress.running = 0;
    UiPostFrameMessage(PM_RECOGNITIONDONE, 0, 0);
}

void ContinueReadingPages(bool readNow) {
    if (readNow)
        ReadNextMarkedPage();
    else
        UiPostFrameMessage(PM_READNEXTPAGE, 0, 0);
}
