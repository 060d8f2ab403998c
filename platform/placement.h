#pragma once
// Where dialogs and tool windows go, and the scroll ranges of a view: the arithmetic only, in
// screen pixels with y growing downwards (the system's own coordinates).

#include <cstdint>

struct PlaceRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

struct PlacePoint {
    int32_t x;
    int32_t y;
};

// A dialog centred across the frame and a third of the way down it (6 pixels of borders
// allowed for).
PlacePoint DialogOverFramePosition(const PlaceRect& frame, int32_t clientWidth,
                                   int32_t clientHeight);

// A dialog centred on the cursor with its caption above it, kept inside the work area: 2 pixels
// from the left and top edges, and clear of the right and bottom edges by its borders. The
// right and bottom limits win for a dialog larger than the work area.
PlacePoint DialogAtCursorPosition(PlacePoint cursor, int32_t clientWidth, int32_t clientHeight,
                                  int32_t captionHeight, const PlaceRect& workArea);

// The corner of the anchor area a tool window keeps its distance from.
enum ToolWindowAnchor : uint8_t {
    kAnchorTopLeft = 0,
    kAnchorTopRight = 1,
    kAnchorBottomLeft = 2,
    kAnchorBottomRight = 3,
};

// A tool window of the given outer size at its offsets from the anchor corner, kept inside the
// work area (its right and bottom edges 6 pixels in). margin keeps right and bottom anchored
// windows clear of the area's edge. False for an unknown anchor: the window stays where it is.
bool ToolWindowPlacePosition(const PlaceRect& workArea, const PlaceRect& anchorArea, uint8_t anchor,
                             int32_t xOffset, int32_t yOffset, int32_t width, int32_t height,
                             int32_t margin, PlacePoint& out);

// The position of a resized tool window: at its offsets from the anchor corner, unclamped.
// False for an unknown anchor.
bool ToolWindowSizedPosition(const PlaceRect& anchorArea, uint8_t anchor, int32_t xOffset,
                             int32_t yOffset, int32_t width, int32_t outerHeight, PlacePoint& out);

// One step of dragging a tool window: the new position (snapped 2 pixels inside an edge of the
// anchor area when within 16 pixels of it), and the anchor corner and offsets that keep it
// there when the anchor area later moves.
struct ToolWindowDragStep {
    PlacePoint position;
    uint8_t anchor;
    int32_t xOffset;
    int32_t yOffset;
};
ToolWindowDragStep ComputeToolWindowDrag(PlacePoint cursor, PlacePoint originCursor,
                                         PlacePoint originWindow, int32_t windowWidth,
                                         int32_t windowHeight, const PlaceRect& anchorArea);

// The scroll ranges of a view whose work area is extent pixels, shown in a client area of
// client pixels, with 16 pixels allowed for the other scroll bar where it will show.
struct ScrollRanges {
    int32_t horizontal;
    int32_t vertical;
};
ScrollRanges ComputeScrollRanges(int32_t extentWidth, int32_t extentHeight, int32_t clientWidth,
                                 int32_t clientHeight);

// Zooming the score view by factor around its centre: the view's client size, the zoom in use
// and the paint origin (page units) give the centre; the score zoom changes only while the new
// one stays within 0.1..8. The scroll positions keep the centre where it was.
struct ScoreZoomStep {
    bool zoomChanged;
    double zoom; // the score zoom after the step
    int32_t scrollX;
    int32_t scrollY;
};
ScoreZoomStep ComputeScoreZoomStep(int32_t clientWidth, int32_t clientHeight, double zoomInUse,
                                   double originX, double originY, double scoreZoom, double factor);
// The page view's zoom percent times factor (truncated), or the percent unchanged when that
// leaves 10..897.
int32_t ComputePageZoomStep(int32_t percent, double factor);
