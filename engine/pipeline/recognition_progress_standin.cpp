// Stand-in for the recognition driver's progress, which the page recognition driver provides
// (its progress scale and the repaint of its window). Until it exists the engine's progress goes
// straight to the progress window.

#include "engine/pipeline/recognition_progress.h"

#include "platform/ui_services.h"

int32_t SetRecognitionProgress(int32_t percent) {
    UiSetProgress(percent);
    return percent;
}
