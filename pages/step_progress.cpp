/*
 * Drives the progress window of page preparation. ShownPercent drops repeated bar positions.
 */
#include "pages/step_progress.h"

#include "pages/page_images.h"
#include "platform/ui_services.h"

namespace {
int32_t ShownPercent = -1;
}

void ShowPreparationStep(int32_t stringId, bool withFileName) {
    char16_t text[256];
    UiLoadString(stringId, text, 256);
    UiShowProgress(text, withFileName ? CurrentImagePath.c_str() : nullptr, false);
    // The reset ensures the bar's 0 reaches the window even when the last step ended at 0.
    ShownPercent = -1;
    SetStepProgress(0);
}

void SetStepProgress(int32_t percent) {
    if (percent == ShownPercent)
        return;
    ShownPercent = percent;
    UiSetProgress(percent);
}

void HidePreparationProgress() {
    ShownPercent = -1;
    UiHideProgress();
}
