// The progress bar of a reading. The page list paints it from `value` / `scale` in the row of the
// page being read; this only moves the value and asks for a repaint.

#include "recognition/driver/recognition_progress.h"

#include "platform/ui_services.h"

RecognitionProgressState RecognitionProgress;

int32_t SetRecognitionProgress(int32_t percent) {
    RecognitionProgressState& progress = RecognitionProgress;
    if (percent == -1) {
        ++progress.value;
    } else {
        progress.value = static_cast<int32_t>(int64_t(percent) * progress.scale / 100);
    }
    const uintptr_t window = progress.progressWindow;
    if (progress.suppressRepaint == 0 && window >= kFirstWindowHandle)
        UiInvalidateWindow(window);
    return progress.value;
}

void KRWReadProgress(int32_t percent) {
    SetRecognitionProgress(percent * 34 / 100 + 66);
}
