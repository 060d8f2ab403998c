#include "platform/page_position.h"

#include "platform/view_zoom.h"

double PagePositionX = 0.0;
double PagePositionY = 0.0;

void SetPagePosition(int x, int y) {
    double zoom = ViewZoom.useHandwriting ? ViewZoom.handwriting : ViewZoom.score;
    // A zoom of 0 (not set yet) would make the position infinite; it is left as it was.
    if (zoom <= 0.0)
        return;
    PagePositionX = (x - 1) / zoom;
    PagePositionY = (y - 1) / zoom;
}
