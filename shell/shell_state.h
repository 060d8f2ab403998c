#pragma once
// Process-wide state of the application shell, all of it owned by the user-interface thread:
// the start-up and quit flags, the operating-system probes, the frame's menus, accelerators,
// image lists and full-screen pop-ups, the frame layout values and the playback style.

#include <windows.h>
#include <commctrl.h>
#include <twain.h>

#include "platform/win32/window_globals.h"

#include <cstdint>

// Start-up has finished; until then a DDE open request only queues its file.
extern bool AppStarted;
// While the recognition thread reads a page no key or mouse event reaches the views.
extern bool ViewEventsSuspended;
// The main loop ran and ended on WM_QUIT: a recovered backup may then be deleted.
extern bool SessionEndedCleanly;
// Start-up read the page index: only then does shutdown write it back, so a start that stopped
// before reading it leaves the stored index as it was.
extern bool PageIndexRead;
// The user chose to read the autosaved score at start-up, and it was opened.
extern bool BackupRecoveryChosen;
extern bool BackupRecovered;
// 0 when DDEML could not be initialised.
extern DWORD DdeInstance;
extern ULONG_PTR GdiplusToken;
// The program's instance (resources are loaded from it).
extern HINSTANCE ProgramInstance;

// Operating-system probes (IsNT5OrLater is declared with the window globals).
extern bool IsWindows8OrLater;
struct OptionalUser32Functions {
    BOOL(WINAPI* setLayeredWindowAttributes)(HWND, COLORREF, BYTE, DWORD);
    FARPROC getPointerType;
    FARPROC getPointerInfo;
    FARPROC getPointerTouchInfo;
    FARPROC getPointerPenInfo;
    FARPROC getPointerDevices;
    HMONITOR(WINAPI* monitorFromPoint)(POINT, DWORD);
    BOOL(WINAPI* getMonitorInfoA)(HMONITOR, LPMONITORINFO);
};
extern OptionalUser32Functions OptionalUser32;

// The program's TWAIN identity, and the state of the start-up probe of the source manager.
extern TW_IDENTITY AppIdentity;
extern bool TwainInitialised;
extern bool TwainUnavailable;

// The four growable work buffers that start-up allocates at 4 bytes; their owners grow them.
struct WorkBuffer {
    void* bytes;
    size_t size;
};
extern WorkBuffer ScanImageBuffer;
extern WorkBuffer PageImageWorkBuffer;
extern WorkBuffer PageListSortBuffer;
extern WorkBuffer RecognitionWorkBuffer;

// Menus and pop-ups built by CreateMainWindows.
struct ShellMenuSet {
    HMENU noDocument;  // 102
    HMENU score;       // 103
    HMENU scanned;     // 104
    HMENU handwriting; // 111
    HMENU scannedEdit, scannedRead, scannedWindow;
    HMENU scoreWindow, handwritingWindow; // the Window popups that WM_MDISETMENU names
    HMENU barlinePopup;
    HMENU symbolPopup;
    HMENU scanPopup; // the scan commands, for the toolbar's drop-down
};
extern ShellMenuSet ShellMenus;
extern HACCEL MainAccelerators;
// Image lists of the toolbar pictures and of the barline cells.
extern HIMAGELIST ToolbarImages;
extern HIMAGELIST ToolbarHotImages;
extern HIMAGELIST BarlineImages;
extern HBITMAP KeypadBackBitmap;
// The number of the old mouse drivers' wheel message ("MSWHEEL_ROLLMSG").
extern UINT MouseWheelRollMessage;
// The hidden full-screen pop-ups of the score's preview mode and of handwriting.
extern HWND ScoreFullScreenPopup;
extern HWND HandwritingFullScreenPopup;
// The tooltip window of the frame toolbar.
extern HWND FrameToolbarTips;

// The split between the page list's two sections, in pixels from the pane's top.
extern int32_t PageListSplit;
// Playback style (not stored): expression -1 mechanical to 3 very expressive; swing 0 to 5.
extern int8_t PlaybackExpression;
extern int8_t PlaybackSwing;

// Heights of the toolbars: the frame's and each document window's.
constexpr int32_t kFrameToolbarHeight = 24;
constexpr int32_t kChildToolbarHeight = 26;
// A pane narrower than this collapses to the thin strip.
constexpr int32_t kPageListMinimumWidth = 64;
constexpr int32_t kPageListCollapsedWidth = 4;

// The MDI child that is active, and whether it is maximised.
HWND ActiveMdiChild(bool* maximised = nullptr);
