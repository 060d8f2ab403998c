// The user's cancel: Escape while the program has the focus, polled by long passes. A file of
// its own, so that a test that plays the poll keeps the driver's progress without it.

#include "recognition/driver/recognition_progress.h"

#include "platform/clock.h"
#include "platform/ui_services.h"

bool PollUserEscape() {
    RecognitionProgressState& progress = RecognitionProgress;
    const int32_t now = ReadMonotonicTime();
    if (now < progress.nextPoll)
        return false;
    progress.nextPoll = now + 1;
    if (progress.running != 0 || !UiEscapeHeld())
        return false;
    progress.cancelled = 1;
    return true;
}

int32_t CheckUserCancel(int32_t poll) {
    if (RecognitionProgress.cancelled != 0)
        return 0;
    if (poll == 0)
        return 1;
    return PollUserEscape() ? 0 : 1;
}
