// Stand-ins for services of subsystems that are not built yet. Each is a weak definition: the
// subsystem that builds the service defines it and that definition takes its place; the
// stand-in then goes away. None does anything harmful: windows stay closed, nothing is shaded.

#include "platform/view_zoom.h"
#include "platform/win32/view_helpers_win32.h"
#include "platform/win32/window_globals.h"

// The page-list pane's width (page list pane): 320 until the settings are read.
__attribute__((weak)) int32_t PageListWidth = 320;
// Start-up's operating-system probe: off, so tool windows are plain, not layered.
__attribute__((weak)) bool IsNT5OrLater = false;
// Start-up's quit flag.
__attribute__((weak)) bool QuitRequested = false;

// The shell's window creators: the windows stay closed.
__attribute__((weak)) void CreateScoreWindow() {}
__attribute__((weak)) void CreateScannedWindow() {}
__attribute__((weak)) void CreateHandwritingWindow() {}

// Score rendering's page-image strip: hidden.
__attribute__((weak)) int GetScanStripHeight() {
    return 0;
}

// The toolbars' button tables: no button has the command.
__attribute__((weak)) bool ShadeToolbarCommand(HWND, int32_t, bool) {
    return false;
}

// The page store's current image path: none.
__attribute__((weak)) const WCHAR* GetCurrentImagePath() {
    return L"";
}

// Page acquisition's WIA scanner list: none, so scanning defaults to the scanner's own
// interface.
__attribute__((weak)) bool FillScannerCombo(HWND) {
    return false;
}

// Score rendering's zoom: the fit option and the zoom setter keep only the value.
__attribute__((weak)) bool ScoreFitToPage = false;
__attribute__((weak)) void SetViewZoom(int32_t view, double zoom) {
    (view == 1 ? ViewZoom.score : ViewZoom.handwriting) = zoom;
}
// The scanned-page view's zoom: kept; the view's extent and caption are not updated.
__attribute__((weak)) int32_t PageViewZoomPercent = 100;
__attribute__((weak)) void UpdatePageViewTitle() {}
