// The program's entry: start-up in its fixed order, the one message loop of the user-interface
// thread, and the shutdown.

#include <windows.h>
#include <gdiplus.h>
#include <objbase.h>

#include "platform/drag_capture.h"
#include "platform/claimed_events.h"
#include "platform/error_messages.h"
#include "platform/os_decision.h"
#include "platform/program_folders.h"
#include "platform/settings_groups.h"
#include "platform/text_conversion.h"
#include "platform/win32/dialog_placement_win32.h"
#include "platform/win32/draw_state_win32.h"
#include "platform/win32/registry_settings_win32.h"
#include "platform/win32/uni_wrappers.h"
#include "platform/working_folders.h"
#include "recognition/driver/symbol_data_files.h"
#include "shell/child_windows.h"
#include "shell/dde_server.h"
#include "shell/frame_window.h"
#include "shell/main_windows.h"
#include "shell/pending_services.h"
#include "shell/portable/text_tables.h"
#include "shell/resource.h"
#include "shell/shell_state.h"
#include "shell/splash.h"
#include "shell/startup_data.h"

#include <cstdlib>
#include <cstring>

#include <initializer_list>
namespace {

// 0x100000 is 1 MiB and 0x400000 is 4 MiB. Start-up stops below the first and warns below the
// second.
constexpr uint32_t kLeastFreeBytes = 0x100000;    // below this the program cannot run
constexpr uint32_t kLowFreeBytes = 0x400000;      // below this the user is warned
constexpr UINT kCopyGlobalDataMessage = 0x49;     // WM_COPYGLOBALDATA
// The same position is used twice: once for the popup in the menu bar, and once for the item
// inside that popup.
constexpr int32_t kHandwritingLayoutPosition = 3; // the Layout popup of the handwriting menu
constexpr char16_t kGdiplusFailed[] =
    u"GDI+ cannot be started. Please ensure you are using at least Windows 98 or Windows 4.0 "
    u"SP6, or try reinstalling. This program will now exit.";

// The palette bitmap 454, kept while the program runs.
HBITMAP PaletteBitmap;
// Set by WinMain's CoInitialize; Shutdown calls CoUninitialize only when it is set.
bool ComInitialised;

// The touch keyboard's focus tracking (Windows 8 and later): the in-process object and the one
// method the program calls after those of IUnknown.
const CLSID kInputPanelConfigurationClass = {
    0x2853ADD3, 0xF096, 0x4C63, {0xA7, 0x8F, 0x7F, 0xA3, 0xEA, 0x83, 0x7F, 0xB7}};
const IID kInputPanelConfigurationInterface = {
    0x41C81592, 0x514C, 0x48BD, {0xA2, 0x2E, 0xE6, 0xAF, 0x63, 0x85, 0x21, 0xA6}};
// Only the vtable layout matters here. EnableFocusTracking must be the first slot after IUnknown's
// three methods.
struct InputPanelConfiguration : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE EnableFocusTracking() = 0;
};

// An optional entry point of a system library, null when the system lacks it.
template <typename Function> Function ProcAddress(HMODULE module, const char* name) {
    // The cast goes through void* to turn the FARPROC into the typed pointer; a missing entry
    // stays null.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

bool StartGdiplus() {
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    // On success GdiplusToken holds the token that Shutdown passes to GdiplusShutdown. With the
    // background thread left on, no startup output is needed.
    return Gdiplus::GdiplusStartup(&GdiplusToken, &input, nullptr) == Gdiplus::Ok;
}

// Offers to read the autosaved score of a session that did not end properly. No deletes
// "_BackupFile_"; "_TrackBackupFile_" is left.
bool AskToRecoverBackup() {
    char16_t backup[kPathUnits];
    char16_t trackBackup[kPathUnits];
    // A path that cannot be built counts as an absent file.
    const bool haveBackup = BuildBackupFilePath(backup) && FileExists(backup);
    const bool haveTrackBackup = BuildTrackBackupPath(trackBackup) && FileExists(trackBackup);
    if (!haveBackup && !haveTrackBackup)
        return false;
    // Only the answer 1 counts as yes. Nothing is opened here; WinMain opens the backup once the
    // windows exist.
    if (AskYesNoResource(IDS_READ_BACKUP) == 1)
        return true;
    if (haveBackup)
        DeleteFileChecked(backup);
    return false;
}

} // namespace

// Returns null when the palette bitmap fails to load, when it has no colour table (count 0), or
// when memory is short. PaletteBitmap is kept until Shutdown deletes it.
HPALETTE CreateProgramPalette() {
    PaletteBitmap = static_cast<HBITMAP>(UniLoadImage(
        ProgramInstance, MAKEINTRESOURCEW(IDB_PALETTE), IMAGE_BITMAP, LR_CREATEDIBSECTION));
    if (PaletteBitmap == nullptr)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // The screen context is only needed to make a compatible memory context, so it is released at
    // once.
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, PaletteBitmap);
    RGBQUAD colours[256];
    const UINT count = GetDIBColorTable(memory, 0, 256, colours);
    HPALETTE palette = nullptr;
    if (count > 0) {
        // LOGPALETTE already declares one entry, so this block holds count entries with one to
        // spare.
        void* block = std::malloc(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
        if (block != nullptr) {
            auto* logical = static_cast<LOGPALETTE*>(block);
            // 0x300 is the palette version that CreatePalette expects.
            logical->palVersion = 0x300;
            logical->palNumEntries = static_cast<WORD>(count);
            for (UINT i = 0; i < count; ++i)
                logical->palPalEntry[i] = {colours[i].rgbRed, colours[i].rgbGreen,
                                           colours[i].rgbBlue, 0};
            palette = CreatePalette(logical);
            // CreatePalette copies the entries into the palette object, so the block can be freed
            // straight away.
            std::free(block);
        }
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    return palette;
}

namespace {

// Decides from the reported version. NT 5 or later turns on the user32 probes. Version 6.2 or
// above counts as Windows 8 or later, so 6.1 gives false.
void ProbeOperatingSystem() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    const bool known = GetVersionExA(&version) != 0;
    IsNT5OrLater =
        known && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5;
    IsWindows8OrLater = known && (version.dwMajorVersion > 6 ||
                                  (version.dwMajorVersion == 6 && version.dwMinorVersion >= 2));
    // The set is cleared first, so every entry not found below stays null.
    OptionalUser32 = {};
    if (IsNT5OrLater) {
        if (HMODULE user = LoadLibraryA("USER32.DLL")) {
            OptionalUser32.setLayeredWindowAttributes =
                ProcAddress<decltype(OptionalUser32.setLayeredWindowAttributes)>(
                    user, "SetLayeredWindowAttributes");
            if (IsWindows8OrLater) {
                OptionalUser32.getPointerType = GetProcAddress(user, "GetPointerType");
                OptionalUser32.getPointerInfo = GetProcAddress(user, "GetPointerInfo");
                OptionalUser32.getPointerTouchInfo = GetProcAddress(user, "GetPointerTouchInfo");
                OptionalUser32.getPointerPenInfo = GetProcAddress(user, "GetPointerPenInfo");
                OptionalUser32.getPointerDevices = GetProcAddress(user, "GetPointerDevices");
            }
            FreeLibrary(user);
        }
    }
    // Focus tracking is tried only on Windows 8 or later. Its result is not checked.
    if (IsWindows8OrLater && SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        InputPanelConfiguration* panel = nullptr;
        if (SUCCEEDED(CoCreateInstance(kInputPanelConfigurationClass, nullptr, CLSCTX_INPROC_SERVER,
                                       kInputPanelConfigurationInterface,
                                       reinterpret_cast<void**>(&panel))) &&
            panel != nullptr)
            panel->EnableFocusTracking();
    }
    // The test is major * 256 + minor, at least 4.10. Version 4.0 gives 1024 < 1040 and fails; 5.0
    // gives 1280 and passes.
    if (known && version.dwMajorVersion * 256 + version.dwMinorVersion >= 0x410) {
        if (HMODULE user = LoadLibraryA("USER32.DLL")) {
            OptionalUser32.monitorFromPoint =
                ProcAddress<decltype(OptionalUser32.monitorFromPoint)>(user, "MonitorFromPoint");
            OptionalUser32.getMonitorInfoA =
                ProcAddress<decltype(OptionalUser32.getMonitorInfoA)>(user, "GetMonitorInfoA");
            FreeLibrary(user);
        }
    }
}

// Each buffer starts at 4 bytes and its owner grows it later. On failure the size reads 0 and the
// message is shown; the caller then sets QuitRequested.
bool AllocateWorkBuffer(WorkBuffer& buffer) {
    buffer.bytes = std::malloc(4);
    buffer.size = buffer.bytes != nullptr ? 4 : 0;
    if (buffer.bytes != nullptr)
        return true;
    ShowResMessage(0, IDS_NO_MEMORY_TO_LOAD);
    return false;
}

void FreeWorkBuffers() {
    for (WorkBuffer* buffer :
         {&ScanImageBuffer, &PageImageWorkBuffer, &PageListSortBuffer, &RecognitionWorkBuffer}) {
        // free(nullptr) does nothing, so a buffer whose allocation failed is harmless here.
        // Zeroing the buffer afterwards stops a second call from freeing the same block again.
        std::free(buffer->bytes);
        *buffer = {};
    }
}

void CopyIdentityName(TW_STR32& field, const char* text) {
    // Clearing the field first and copying at most one unit less than its size keeps it
    // zero-ended; longer text is cut short.
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

// Probes the TWAIN source manager once: the scan commands are greyed when it cannot be opened.
void ProbeTwain() {
    // The flag is set before the probe, so later calls return at once. ExitCleanup also relies on
    // it to decide on the TWAIN teardown.
    if (TwainInitialised)
        return;
    TwainInitialised = true;
    WriteScanLog(-1, nullptr, "");
    WriteScanLog(0, "twaininit", "Entered");
    AppIdentity = {};
    AppIdentity.Id = 0;
    AppIdentity.Version.MajorNum = 7;
    AppIdentity.Version.MinorNum = 0;
    AppIdentity.Version.Language = TWLG_USA;
    AppIdentity.Version.Country = TWCY_USA;
    CopyIdentityName(AppIdentity.Version.Info, "7.0");
    AppIdentity.ProtocolMajor = 1;
    AppIdentity.ProtocolMinor = 8;
    AppIdentity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    CopyIdentityName(AppIdentity.Manufacturer, "Velmorane Limited");
    CopyIdentityName(AppIdentity.ProductFamily, "Staveglass series");
    CopyIdentityName(AppIdentity.ProductName, "Velmorane Staveglass");
    TwainSetAppIdentity(&AppIdentity, MainFrame);
    // Only a return of 1 counts as opened. The manager is closed again at once, since this is only
    // a probe.
    if (TWOpenDSM() == 1) {
        TwainUnavailable = false;
        TWCloseDSM();
    } else {
        TwainUnavailable = true;
    }
    updateScanIcons();
    WriteScanLog(0, nullptr, "Exiting");
}

// Gives two warnings, each only when its setting is on. A 9x-family system, version 4 or later, at
// 32 bits per pixel gets 320. An NT 5.x system at 8 bits or fewer gets 341; 256 colours, for
// example, gives 8 bits and so 341.
void ShowDisplayWarnings() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version) || MainFrame == nullptr)
        return;
    HDC dc = GetDC(MainFrame);
    const int bits = GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(MainFrame, dc);
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version.dwMajorVersion >= 4 &&
        bits == 32 && GlobalSettings.showBppWarning)
        ShowDisplayWarning(320);
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 5 && bits <= 8 &&
        GlobalSettings.showWin2000ColourWarning)
        ShowDisplayWarning(341);
}

void CheckHandwritingLayout() {
    bool maximised = false;
    HWND active = ActiveMdiChild(&maximised);
    // When the active handwriting child is maximised, its icon menu is inserted at the front of
    // the menu bar, so each popup moves one place right.
    const int shift = active != nullptr && active == HandwritingChild && maximised ? 1 : 0;
    HMENU handwriting = GetSubMenu(ShellMenus.handwriting, kHandwritingLayoutPosition + shift);
    HMENU layout =
        handwriting != nullptr ? GetSubMenu(handwriting, kHandwritingLayoutPosition) : nullptr;
    // Example: area layout 2 checks 42322 + 2 = 42324.
    if (layout != nullptr)
        CheckMenuItem(layout, CMD_AREA_LAYOUT_FIRST + HandwritingAreaLayout(),
                      MF_BYCOMMAND | MF_CHECKED);
}

// Lets dropped files through the message filter of newer systems and accepts them.
void AcceptDroppedFiles() {
    // GetModuleHandleA takes no reference, because user32 is already loaded. Older systems lack
    // ChangeWindowMessageFilter, and the filter step is skipped there.
    if (HMODULE user = GetModuleHandleA("USER32.DLL")) {
        using Filter = BOOL(WINAPI*)(UINT, DWORD);
        if (auto filter = ProcAddress<Filter>(user, "ChangeWindowMessageFilter")) {
            constexpr DWORD kAllow = 1; // MSGFLT_ADD
            filter(WM_DROPFILES, kAllow);
            filter(WM_COPYDATA, kAllow);
            filter(kCopyGlobalDataMessage, kAllow);
        }
    }
    DragAcceptFiles(MainFrame, TRUE);
}

// A drag start reaches the views as a view event, unless view events are suspended.
void OnDragStart(DragWindow window, int32_t x, int32_t yUp, int32_t buttonCode) {
    if (ViewEventsSuspended)
        return;
    ViewEvent event = {0, x, yUp, buttonCode, reinterpret_cast<HWND>(window)};
    HandleViewEvent(event);
}

// Returns the wParam of the last message fetched. GetMessage returns 0 for WM_QUIT and -1 for an
// error; only WM_QUIT marks the session as ended cleanly.
WPARAM RunMainLoop() {
    WPARAM last = 0;
    MSG message = {};
    for (;;) {
        const BOOL got = UniGetMessage(&message, nullptr, 0, 0);
        if (got == 0) {
            last = message.wParam;
            SessionEndedCleanly = true;
            break;
        }
        if (got < 0)
            break;
        last = message.wParam;
        // TWAIN messages are offered first, then the score toolbar's accelerators, the frame's
        // accelerators and the MDI system keys. Only a message none of them claims is translated
        // and dispatched.
        if (!ProcessTWMessage(&message) &&
            !(ScoreToolbar != nullptr &&
              UniTranslateAccelerator(ScoreToolbar, MainAccelerators, &message)) &&
            !UniTranslateAccelerator(MainFrame, MainAccelerators, &message) &&
            !(MdiClient != nullptr && TranslateMDISysAccel(MdiClient, &message))) {
            TranslateMessage(&message);
            UniDispatchMessage(&message);
        }
        // Leaving through QuitRequested skips WM_QUIT, so SessionEndedCleanly stays false and the
        // backup is kept.
        if (QuitRequested)
            break;
    }
    return last;
}

// A recovered backup goes only with a session that ended cleanly after reopening it; any other
// end keeps it for the next start's question.
bool MayDeleteBackup() {
    // Example: the user chose recovery but the backup did not open, so BackupRecovered is false
    // and the file is kept. A clean session where recovery was never chosen deletes it.
    return SessionEndedCleanly && (!BackupRecoveryChosen || BackupRecovered);
}

void ExitCleanup() {
    RemoveScanTempFolders();
    char16_t backup[kPathUnits];
    if (MayDeleteBackup() && BuildBackupFilePath(backup) && FileExists(backup))
        DeleteFileChecked(backup);
    FreeGlyphTable();
    // TWAIN is torn down only if ProbeTwain ran.
    if (TwainInitialised) {
        WriteScanLog(-1, nullptr, "");
        WriteScanLog(0, "twainfinit", "Entered");
        TWDisableDS();
        TWCloseDS();
        TWCloseDSM();
        WriteScanLog(0, nullptr, "Exiting");
    }
    if (PageIndexRead)
        WritePageIndex();
    char16_t pdfFiles[kPathUnits];
    if (BuildWorkingFolderPath(pdfFiles, u"PDF\\*"))
        DeleteFolderFiles(pdfFiles);
    ShutdownHandwriting();
    FreeWorkBuffers();
    TerminatePdfLibrary();
    DestroyMidiPlayer();
}

// Runs ExitCleanup first, then saves the settings and frees the streams, tables, COM, bitmaps,
// windows' resources, palette, DDE server, draw mutex and GDI+.
void Shutdown() {
    ExitCleanup();
    // The current pane width is copied into the settings before they are written, so the next
    // start restores it in WinMain.
    GlobalSettings.viewPagesPaneSizeX = PageListWidth;
    WriteGlobalSettings();
    WriteGeneralSettings();
    ReleaseScoreStreams();
    for (int32_t slot = 0; slot < kStaffSlots; ++slot)
        FreePageStream(slot);
    FreeTextTables();
    FreeSymbolData();
    if (ComInitialised)
        CoUninitialize();
    FreeButtonBitmaps();
    DestroyMainWindowResources();
    if (PaletteBitmap != nullptr)
        DeleteObject(PaletteBitmap);
    PaletteBitmap = nullptr;
    FreeSharedConversionBuffers();
    StopDdeServer();
    if (ProgramPalette != nullptr)
        DeleteObject(ProgramPalette);
    ProgramPalette = nullptr;
    if (DrawMutex != nullptr)
        CloseHandle(DrawMutex);
    DrawMutex = nullptr;
    // Shutdown is only reached after StartGdiplus succeeded, so the token is valid here.
    Gdiplus::GdiplusShutdown(GdiplusToken);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // AppStarted stays false until just before OpenQueuedFiles. Until then a DDE open request only
    // queues its file.
    AppStarted = false;
    DecideUnicodeMode();
    // The DDE server starts first, so open requests that arrive during start-up are queued rather
    // than lost.
    StartDdeServer();
    if (!StartGdiplus()) {
        ShowErrorMessage(kGdiplusFailed);
        return 0;
    }
    InitPaths();
    CreateWorkingFolders();
    // The question is asked before any window exists; the chosen backup is opened further down.
    BackupRecoveryChosen = AskToRecoverBackup();
    ProgramInstance = instance;

    ComInitialised = SUCCEEDED(CoInitialize(nullptr));
    // A failure does not stop start-up at once. QuitRequested skips the main loop, and Shutdown
    // still frees what was made.
    if (!ComInitialised) {
        ShowResMessage(0, IDS_COM_FAILED);
        QuitRequested = true;
    }
    ReadGeneralSettings();
    ProgramPalette = CreateProgramPalette();
    CreateFontManager();
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    ProbeOperatingSystem();
    InitClaimedEvents();
    ReadGlobalSettings();
    PageListWidth = GlobalSettings.viewPagesPaneSizeX;

    CreateMainWindows(instance);
    EnableCommonControlsUnicode();
    UpdateScreenMetrics();
    SetDragHandlers(OnDragStart, nullptr);
    // Every buffer is tried even after one fails.
    for (WorkBuffer* buffer :
         {&ScanImageBuffer, &PageImageWorkBuffer, &PageListSortBuffer, &RecognitionWorkBuffer}) {
        if (!AllocateWorkBuffer(*buffer))
            QuitRequested = true;
    }
    // The splash thread is never waited for, so its handle is closed at once; the thread ends by
    // itself after 3.5 seconds.
    if (GeneralSettings.splashScreen) {
        if (HANDLE splash = CreateThread(nullptr, 0, SplashThread, instance, 0, nullptr))
            CloseHandle(splash);
    }
    // The tables load while the splash window shows.
    LoadTextTables();

    // Example: 3 MiB free is 0x300000. That is at least 0x100000 but below 0x400000, so the
    // low-disk message shows and start-up goes on.
    const uint32_t freeBytes = GetFreeDiskSpace(nullptr);
    // Here start-up ends the program at once, before the main loop and without Shutdown.
    if (freeBytes < kLeastFreeBytes) {
        ShowResMessage(0, IDS_DISK_NEARLY_FULL);
        return 0;
    }
    if (freeBytes < kLowFreeBytes)
        ShowResMessage(0, IDS_DISK_LOW);

    // Scan folders left by an earlier session are removed before any scanning starts.
    RemoveScanTempFolders();
    // The empty score starts as saved, so closing it asks nothing.
    ScoreSaved = true;
    UpdateOutputTitle(ScoreBaseName);
    // The score window is where a score appears; it is open, empty, from the start.
    if (!QuitRequested)
        CreateScoreWindow();
    // ProbeTwain passes MainFrame to the TWAIN identity, so it must run after CreateMainWindows.
    ProbeTwain();
    EnableScoreCommands();
    SetArrowCursor();
    ShowDisplayWarnings();
    if (!InitHandwriting())
        QuitRequested = true;
    CheckHandwritingLayout();
    AcceptDroppedFiles();
    if (BackupRecoveryChosen) {
        OpenBackupFile();
        // The backup was reopened when its score is now the open one.
        BackupRecovered = ScorePageCount > 0;
    }
    RefreshPageList(true, -1);
    // Files queued before this point are opened now. Requests that come later are handled
    // directly.
    AppStarted = true;
    OpenQueuedFiles();

    WPARAM result = 0;
    // Any start-up step that set QuitRequested skips the loop, but Shutdown still runs.
    if (!QuitRequested)
        result = RunMainLoop();
    Shutdown();
    // The exit code is the wParam of the last message the loop fetched, which is WM_QUIT's after a
    // clean end.
    return static_cast<int>(result);
}
