// Stand-ins for services of subsystems that are not built yet, which the Win32 platform layer
// calls. Each is a plain definition: the subsystem that builds the service deletes its stand-in
// in the same commit (a definition left behind clashes at link, or in the duplicate-symbol
// check of the test command). None does anything harmful: windows stay closed, nothing is
// shaded.

#include "platform/view_zoom.h"
#include "platform/win32/view_helpers_win32.h"
#include "platform/win32/window_globals.h"

// Score rendering's page-image strip: hidden.
int GetScanStripHeight() {
    return 0;
}

// The toolbars' button tables: no button has the command.
bool ShadeToolbarCommand(HWND, int32_t, bool) {
    return false;
}

// Page acquisition's WIA scanner list: none, so scanning defaults to the scanner's own
// interface.
bool FillScannerCombo(HWND) {
    return false;
}

// Score rendering's zoom: the fit option and the zoom setter keep only the value.
bool ScoreFitToPage = false;
void SetViewZoom(int32_t view, double zoom) {
    (view == 1 ? ViewZoom.score : ViewZoom.handwriting) = zoom;
}
// The scanned-page view's zoom: kept; the view's extent and caption are not updated (the
// caption's stand-in is with the page store's, which calls it too).
int32_t PageViewZoomPercent = 100;
