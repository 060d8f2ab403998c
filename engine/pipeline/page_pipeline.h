#pragma once
// The engine's page pipeline: from the page skew to the assembled PageResult, in a fixed order
// of stages, with progress reported and the user's cancel polled between them.
//
// Before it: InitEngine, SetPageBitmap and the staves (SetupRecognitionStaves or the stave
// search), with an empty PageResult, ObjectIndex and LinkStore. After it returns 0, the
// PageResult, the recognised symbols and the object lists stay readable until ResetEngine.

#include <cstdint>

// The factor the recognition driver passes: the pipeline's points 30 to 100 become 24 to 80 of
// the driver's progress.
inline constexpr float kRecognitionProgressFactor = 0.8f;

// Runs the page pipeline; each progress point P is reported as truncate(factor x P). 0 when the
// page is recognised and the PageResult built; 1 when a poll reported cancellation (the stages'
// state is left to ResetEngine) or an engine fault ended the run.
int32_t RecognisePage(float progressFactor);
