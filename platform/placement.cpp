/*
 * Turns window sizes, cursor positions and stored anchor offsets into screen positions, and view
 * sizes into scroll ranges and zoom steps, without calling any window functions. Tool windows go
 * round a cycle: ComputeToolWindowDrag turns a dragged position into an anchor corner and offsets.
 * ToolWindowPlacePosition or ToolWindowSizedPosition then turn those back into a position through
 * AnchorPoint when the anchor area moves or the window is resized. Values that come from stored
 * settings are worked in 64 bits and clamped by ToCoordinate; the rest are plain 32-bit sums.
 */
#include "platform/placement.h"

#include <algorithm>
#include <cstdint>

namespace {

// Snapping distance of a dragged tool window, and how far inside the edge it lands.
constexpr int32_t kSnapDistance = 16;
constexpr int32_t kSnapInset = 2;
// Room kept for the other scroll bar.
constexpr int32_t kScrollBarAllowance = 16;

// A coordinate worked out in 64 bits, kept to the 32-bit range: the sizes and offsets come from
// stored settings and may hold any value.
int32_t ToCoordinate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The anchor point of a window of the given size; margin applies to the right and bottom.
bool AnchorPoint(const PlaceRect& area, uint8_t anchor, int32_t dx, int32_t dy, int32_t width,
                 int32_t height, int32_t margin, PlacePoint& out) {
    // Left and top only add the offset. Right and bottom also subtract the window size and margin,
    // so there dx and dy measure from the area's right or bottom edge and are usually negative or
    // zero.
    const int64_t left = int64_t{area.left} + dx;
    const int64_t top = int64_t{area.top} + dy;
    const int64_t right = int64_t{area.right} - margin - width + dx;
    const int64_t bottom = int64_t{area.bottom} - margin - height + dy;
    switch (anchor) {
    case kAnchorTopLeft:
        out = {ToCoordinate(left), ToCoordinate(top)};
        return true;
    case kAnchorTopRight:
        out = {ToCoordinate(right), ToCoordinate(top)};
        return true;
    case kAnchorBottomLeft:
        out = {ToCoordinate(left), ToCoordinate(bottom)};
        return true;
    case kAnchorBottomRight:
        out = {ToCoordinate(right), ToCoordinate(bottom)};
        return true;
    // Any other anchor leaves out untouched.
    default:
        return false;
    }
}

// The low edge is tested first, then the high one, which wins when both match. Example with low 0
// and high 500: 10 lies in -16..15 and becomes 2, and 490 lies in 484..515 and becomes 498.
int32_t Snap(int32_t value, int32_t low, int32_t high) {
    if (value >= low - kSnapDistance && value < low + kSnapDistance)
        value = low + kSnapInset;
    if (value >= high - kSnapDistance && value < high + kSnapDistance)
        value = high - kSnapInset;
    return value;
}

} // namespace

PlacePoint DialogOverFramePosition(const PlaceRect& frame, int32_t clientWidth,
                                   int32_t clientHeight) {
    // Integer division truncates toward zero. A dialog larger than the frame gets a negative
    // offset and starts left of or above the frame.
    return {frame.left + (frame.Width() - clientWidth - 6) / 2,
            frame.top + (frame.Height() - clientHeight - 6) / 3};
}

PlacePoint DialogAtCursorPosition(PlacePoint cursor, int32_t clientWidth, int32_t clientHeight,
                                  int32_t captionHeight, const PlaceRect& workArea) {
    int32_t x = cursor.x - clientWidth / 2;
    int32_t y = cursor.y - (captionHeight + clientHeight / 2);
    // Each max comes before its min, which is why the right and bottom limits win. Example: cursor
    // (100, 100), client 300 by 200, caption 20, work area 0,0,1024,768. Then x = -50 becomes 2,
    // and y = 100 - 120 = -20 becomes 2.
    x = std::max(x, workArea.left + 2);
    x = std::min(x, workArea.right - clientWidth - 8);
    y = std::max(y, workArea.top + 2);
    y = std::min(y, workArea.bottom - clientHeight - captionHeight - 16);
    return {x, y};
}

bool ToolWindowPlacePosition(const PlaceRect& workArea, const PlaceRect& anchorArea, uint8_t anchor,
                             int32_t xOffset, int32_t yOffset, int32_t width, int32_t height,
                             int32_t margin, PlacePoint& out) {
    PlacePoint point;
    if (!AnchorPoint(anchorArea, anchor, xOffset, yOffset, width, height, margin, point))
        return false;
    const int64_t rightmost = int64_t{workArea.right} - 6 - width;
    const int64_t lowest = int64_t{workArea.bottom} - 6 - height;
    // The point is clamped to the left or top edge first, then to rightmost or lowest, so a window
    // too big for the work area is placed by its right or bottom limit.
    out.x = ToCoordinate(std::min(std::max<int64_t>(point.x, workArea.left), rightmost));
    out.y = ToCoordinate(std::min(std::max<int64_t>(point.y, workArea.top), lowest));
    return true;
}

bool ToolWindowSizedPosition(const PlaceRect& anchorArea, uint8_t anchor, int32_t xOffset,
                             int32_t yOffset, int32_t width, int32_t outerHeight, PlacePoint& out) {
    return AnchorPoint(anchorArea, anchor, xOffset, yOffset, width, outerHeight, 0, out);
}

ToolWindowDragStep ComputeToolWindowDrag(PlacePoint cursor, PlacePoint originCursor,
                                         PlacePoint originWindow, int32_t windowWidth,
                                         int32_t windowHeight, const PlaceRect& anchorArea) {
    const PlaceRect& a = anchorArea;
    // The window moves by the cursor's travel since the drag began. Snapping against a.right -
    // windowWidth lines the window's right edge up with the area's.
    int32_t x = cursor.x - originCursor.x + originWindow.x;
    int32_t y = cursor.y - originCursor.y + originWindow.y;
    x = Snap(x, a.left, a.right - windowWidth);
    y = Snap(y, a.top, a.bottom - windowHeight);

    ToolWindowDragStep step;
    step.position = {x, y};
    PlaceRect window = {x, y, x + windowWidth, y + windowHeight};
    // A tie goes to the right or bottom corner.
    bool left = (window.left + window.right) / 2 < (a.left + a.right) / 2;
    bool top = (window.top + window.bottom) / 2 < (a.top + a.bottom) / 2;
    step.anchor = top ? (left ? kAnchorTopLeft : kAnchorTopRight)
                      : (left ? kAnchorBottomLeft : kAnchorBottomRight);
    step.xOffset = left ? window.left - a.left : window.right - a.right;
    step.yOffset = top ? window.top - a.top : window.bottom - a.bottom;
    return step;
}

ScrollRanges ComputeScrollRanges(int32_t extentWidth, int32_t extentHeight, int32_t clientWidth,
                                 int32_t clientHeight) {
    const int32_t w = extentWidth;
    const int32_t h = extentHeight;
    ScrollRanges ranges;
    // When the width overflows, the horizontal bar shows, so the vertical range always gets the
    // allowance. Otherwise the horizontal range decides it. Example: extent 800 by 600 in client
    // 810 by 500 gives horizontal 816 (height too small), and then vertical 616, because 810 <
    // 816.
    if (clientWidth < w) {
        ranges.vertical = h + kScrollBarAllowance;
        ranges.horizontal = clientHeight >= h + kScrollBarAllowance ? w : w + kScrollBarAllowance;
    } else {
        ranges.horizontal = clientHeight >= h ? w : w + kScrollBarAllowance;
        ranges.vertical = clientWidth < ranges.horizontal ? h + kScrollBarAllowance : h;
    }
    return ranges;
}

ScoreZoomStep ComputeScoreZoomStep(int32_t clientWidth, int32_t clientHeight, double zoomInUse,
                                   double originX, double originY, double scoreZoom,
                                   double factor) {
    // The centre is in page units, found with the zoom in use, which may differ from scoreZoom; x
    // subtracts the origin while y adds it.
    const double centreX = clientWidth / 2.0 / zoomInUse - originX;
    const double centreY = clientHeight / 2.0 / zoomInUse + originY;
    const double wanted = scoreZoom * factor;
    ScoreZoomStep step;
    // Out of range, the zoom stays and the scroll is recomputed with it. Example: client 800 by
    // 600, zoom in use 2, origin 0, score zoom 2, factor 1.25: centre (200, 150), zoom 2.5, scroll
    // (100, 75).
    step.zoomChanged = wanted >= 0.1 && wanted <= 8.0;
    step.zoom = step.zoomChanged ? wanted : scoreZoom;
    step.scrollX = static_cast<int32_t>(step.zoom * centreX - clientWidth / 2.0);
    step.scrollY = static_cast<int32_t>(step.zoom * centreY - clientHeight / 2.0);
    return step;
}

int32_t ComputePageZoomStep(int32_t percent, double factor) {
    // Truncation: 99 × 1.1 = 108.9 gives 108, while 800 × 1.25 = 1000 exceeds 897 and keeps 800.
    const auto wanted = static_cast<int32_t>(percent * factor);
    return wanted >= 10 && wanted <= 897 ? wanted : percent;
}
