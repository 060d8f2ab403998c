/*
 * Defines the shell's process-wide flags, handles, menus, work buffers and layout values declared
 * in the header, each starting zeroed, and finds the active MDI child by asking the MDI client.
 */
#include "shell/shell_state.h"

bool AppStarted;
bool ViewEventsSuspended;
bool SessionEndedCleanly;
bool PageIndexRead;
bool BackupRecoveryChosen;
bool BackupRecovered;
DWORD DdeInstance;
ULONG_PTR GdiplusToken;
HINSTANCE ProgramInstance;

bool IsWindows8OrLater;
OptionalUser32Functions OptionalUser32;

TW_IDENTITY AppIdentity;
bool TwainInitialised;
bool TwainUnavailable;

WorkBuffer ScanImageBuffer;
WorkBuffer PageImageWorkBuffer;
WorkBuffer PageListSortBuffer;
WorkBuffer RecognitionWorkBuffer;

ShellMenuSet ShellMenus;
HACCEL MainAccelerators;
HIMAGELIST ToolbarImages;
HIMAGELIST ToolbarHotImages;
HIMAGELIST BarlineImages;
HBITMAP KeypadBackBitmap;
UINT MouseWheelRollMessage;
HWND ScoreFullScreenPopup;
HWND HandwritingFullScreenPopup;
HWND FrameToolbarTips;

int32_t PageListSplit;
int8_t PlaybackExpression;
int8_t PlaybackSwing;

HWND ActiveMdiChild(bool* maximised) {
    BOOL isMaximised = FALSE;
    // Before the MDI client exists no message is sent, so the result is null and the maximised
    // flag reads false.
    HWND child = MdiClient != nullptr
                     ? reinterpret_cast<HWND>(SendMessageW(MdiClient, WM_MDIGETACTIVE, 0,
                                                           reinterpret_cast<LPARAM>(&isMaximised)))
                     : nullptr;
    // The flag is true only for a real child; a caller that needs just the window passes null.
    if (maximised != nullptr)
        *maximised = child != nullptr && isMaximised;
    return child;
}
