#pragma once
// Scroll and zoom helpers of the score view and the scanned-page view.

#include <windows.h>

#include <cstdint>

// Sets the scroll position of one bar and redraws the bar.
void SetScrollPosition(HWND window, int bar, int32_t position);
// Zooms the active document window's view by factor around the view's centre; the active MDI
// child goes to *activeChild. The frame's zoom-out and zoom-in use 0.75 and 4/3.
void ZoomActiveView(HWND* activeChild, double factor);

// The score view's fit-to-page option, cleared by zooming.
extern bool ScoreFitToPage;
// Sets a view's zoom (1 the score view, 0 the handwriting view) and redraws the score view.
void SetViewZoom(int32_t view, double zoom);
// The scanned-page view's zoom percent, and the update of its extent and caption after a
// change.
extern int32_t PageViewZoomPercent;
void UpdatePageViewTitle();
