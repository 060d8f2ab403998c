#pragma once
// The operations over the reading's progress (recognition/driver/recognition_progress_state.h):
// moving the bar, the callbacks handed to the handwriting recogniser, and the Escape poll that
// long passes call between units of work. Times are 1/100 s of the platform's monotonic clock
// (platform/clock.h), so "now + 5" is 50 ms.
//
// SetRecognitionProgress (engine/pipeline/recognition_progress.h) and CheckUserCancel
// (engine/symbols/recognition_cancel.h) are declared where the engine calls them and defined
// here.

#include "engine/pipeline/recognition_progress.h"
#include "engine/symbols/recognition_cancel.h"
#include "recognition/driver/recognition_progress_state.h"

#include <cstdint>

// A window handle below this is no window (the bar's window is not made yet).
constexpr uintptr_t kFirstWindowHandle = 10;

// The handwriting recogniser's progress callback: its 0..100 fill 66..100 % of the bar.
void KRWReadProgress(int32_t percent);

// The Escape test that CheckUserCancel makes and that long stages carry inline: at most once per
// 1/100 s, never while a run is on (the user-interface thread stops a run through `cancelled`),
// and only while the program has the keyboard focus. True when it set `cancelled`.
bool PollUserEscape();
