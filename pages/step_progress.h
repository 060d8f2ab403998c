#pragma once
// The progress window of page preparation: each step shows its name and moves the bar.

#include <cstdint>

// Shows string stringId in the progress window and sets the bar to 0.
void ShowPreparationStep(int32_t stringId, bool withFileName = false);
// Moves the bar; repeated positions are not passed on, so pixel loops may call it per row.
void SetStepProgress(int32_t percent);
// Closes the progress window.
void HidePreparationProgress();
