#include "platform/placement.h"

#include <algorithm>

namespace {

// Snapping distance of a dragged tool window, and how far inside the edge it lands.
constexpr int32_t kSnapDistance = 16;
constexpr int32_t kSnapInset = 2;
// Room kept for the other scroll bar.
constexpr int32_t kScrollBarAllowance = 16;

// The anchor point of a window of the given size; margin applies to the right and bottom.
bool AnchorPoint(const PlaceRect& area, uint8_t anchor, int32_t dx, int32_t dy, int32_t width,
                 int32_t height, int32_t margin, PlacePoint& out) {
    switch (anchor) {
    case kAnchorTopLeft:
        out = {area.left + dx, area.top + dy};
        return true;
    case kAnchorTopRight:
        out = {area.right - margin - width + dx, area.top + dy};
        return true;
    case kAnchorBottomLeft:
        out = {area.left + dx, area.bottom - margin - height + dy};
        return true;
    case kAnchorBottomRight:
        out = {area.right - margin - width + dx, area.bottom - margin - height + dy};
        return true;
    default:
        return false;
    }
}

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
    return {frame.left + (frame.Width() - clientWidth - 6) / 2,
            frame.top + (frame.Height() - clientHeight - 6) / 3};
}

PlacePoint DialogAtCursorPosition(PlacePoint cursor, int32_t clientWidth, int32_t clientHeight,
                                  int32_t captionHeight, const PlaceRect& workArea) {
    int32_t x = cursor.x - clientWidth / 2;
    int32_t y = cursor.y - (captionHeight + clientHeight / 2);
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
    PlaceRect bounds = {workArea.left, workArea.top, workArea.right - 6, workArea.bottom - 6};
    out.x = std::min(std::max(point.x, bounds.left), bounds.right - width);
    out.y = std::min(std::max(point.y, bounds.top), bounds.bottom - height);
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
    const double centreX = clientWidth / 2.0 / zoomInUse - originX;
    const double centreY = clientHeight / 2.0 / zoomInUse + originY;
    const double wanted = scoreZoom * factor;
    ScoreZoomStep step;
    step.zoomChanged = wanted >= 0.1 && wanted <= 8.0;
    step.zoom = step.zoomChanged ? wanted : scoreZoom;
    step.scrollX = static_cast<int32_t>(step.zoom * centreX - clientWidth / 2.0);
    step.scrollY = static_cast<int32_t>(step.zoom * centreY - clientHeight / 2.0);
    return step;
}

int32_t ComputePageZoomStep(int32_t percent, double factor) {
    const auto wanted = static_cast<int32_t>(percent * factor);
    return wanted >= 10 && wanted <= 897 ? wanted : percent;
}
