/*
 * Scroll and zoom steps of the document views, driven by the window layer's shared globals and by
 * ViewZoom. ZoomActiveView finds the active MDI child. For the score view it computes a zoom step
 * from the client size, applies any new zoom and hands the new scroll positions to the view. For
 * the scanned-page view it only changes the zoom percent and the caption.
 */
#include "platform/win32/view_helpers_win32.h"

#include "platform/placement.h"
#include "platform/view_zoom.h"
#include "platform/win32/uni_wrappers.h"
#include "platform/win32/window_globals.h"

namespace {

// The scroll message that tells a view to take its position from the scroll bar.
constexpr WPARAM kScrollToSetPosition = 0x8000;

// Stores the position without redrawing the bar; the scroll message sent after each call has the
// view take that position up.
void SetPositionQuietly(HWND window, int bar, int32_t position) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(window, bar, &info, FALSE);
}

} // namespace

void SetScrollPosition(HWND window, int bar, int32_t position) {
    SetScrollPos(window, bar, position, TRUE);
}

void ZoomActiveView(HWND* activeChild, double factor) {
    HWND active = reinterpret_cast<HWND>(UniSendMessage(MdiClient, WM_MDIGETACTIVE, 0, 0));
    *activeChild = active;
    if (active == nullptr)
        return;
    // While the score view is closed, ScoreWindow holds 1, and this check keeps that number away
    // from GetClientRect.
    if (active == ScoreChild && IsOpenWindowValue(ScoreWindow)) {
        RECT client = {};
        GetClientRect(ScoreWindow, &client);
        const double inUse = ViewZoom.useHandwriting ? ViewZoom.handwriting : ViewZoom.score;
        const ScoreZoomStep step =
            ComputeScoreZoomStep(client.right, client.bottom, inUse, ViewZoom.originX,
                                 ViewZoom.originY, ViewZoom.score, factor);
        if (step.zoomChanged) {
            ScoreFitToPage = false;
            SetViewZoom(1, step.zoom);
        }
        SetPositionQuietly(ScoreWindow, SB_HORZ, step.scrollX);
        UniSendMessage(ScoreWindow, WM_HSCROLL, kScrollToSetPosition, 1);
        SetPositionQuietly(ScoreWindow, SB_VERT, step.scrollY);
        UniSendMessage(ScoreWindow, WM_VSCROLL, kScrollToSetPosition, 1);
        return;
    }
    if (active == ScanChild) {
        const int32_t percent = ComputePageZoomStep(PageViewZoomPercent, factor);
        if (percent != PageViewZoomPercent) {
            PageViewZoomPercent = percent;
            UpdatePageViewTitle();
        }
    }
}
