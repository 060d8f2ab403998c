// The program's window classes, its menus and pop-ups, the frame at its saved placement, the
// hidden full-screen pop-ups, and the three document windows created on demand.

#include "shell/main_windows.h"

#include "platform/settings_groups.h"
#include "platform/win32/notation_program_win32.h"
#include "platform/win32/numbered_windows_win32.h"
#include "platform/win32/tool_windows_win32.h"
#include "platform/win32/ui_helpers_win32.h"
#include "platform/win32/uni_wrappers.h"
#include "shell/child_windows.h"
#include "shell/frame_window.h"
#include "shell/pending_services.h"
#include "shell/resource.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <iterator>

#include <initializer_list>
namespace {

// One row per window class. RegisterWindowClasses turns each row into a WNDCLASSEXW.
struct WindowClass {
    const WCHAR* name;
    UINT style;
    WNDPROC procedure;
    // Bytes of per-window storage. Every class but the frame's reserves 4.
    int32_t extraBytes;
    int32_t icon; // 0: none
    bool arrowCursor;
    // Win32 takes a system colour index plus one as a brush value. 0 gives no class brush, so such
    // windows erase their own background.
    int32_t background; // system colour + 1, or 0
    int32_t smallIcon;
};

// The classes with icons are the MDI child frames made by CreateDocumentChild. Each shares its
// procedure with the view class created inside it. "Output" and "Scribbet" also serve the
// full-screen pop-ups, and "Detail", "RhythmError" and "KanKeypad" serve the tool windows.
const WindowClass kWindowClasses[] = {
    {L"RUV_EVU", 0, FrameWndProc, 0, IDI_PROGRAM, true, COLOR_APPWORKSPACE + 1, IDI_PROGRAM_SMALL},
    {L"OutputM", 0, OutputWndProc, 4, IDI_SCORE, false, 0, IDI_SCORE_SMALL},
    {L"Output", CS_DBLCLKS, OutputWndProc, 4, 0, false, 0, 0},
    {L"OutImage", CS_DBLCLKS, OutImageWndProc, 4, 0, false, 0, 0},
    {L"Basic", 0, BasicWndProc, 4, 0, true, 0, 0},
    {L"Detail", CS_SAVEBITS, DetailWndProc, 4, 0, true, 0, 0},
    {L"RhythmError", CS_SAVEBITS, RhythmErrorWndProc, 4, 0, true, 0, 0},
    {L"ScannedM", 0, ScannedWndProc, 4, IDI_SCANNED, false, 0, IDI_SCANNED},
    {L"Scanned", CS_DBLCLKS, ScannedWndProc, 4, 0, false, 0, 0},
    {L"ScribbetM", 0, HandwritingWndProc, 4, IDI_HANDWRITING, false, 0, IDI_HANDWRITING},
    {L"Scribbet", CS_DBLCLKS, HandwritingWndProc, 4, 0, false, 0, 0},
    {L"OwnToolbar", 0, ToolbarWndProc, 4, 0, true, 0, 0},
    {L"KanKeypad", 0, ToolbarWndProc, 4, 0, true, 0, 0},
    {L"ViewPages", CS_DBLCLKS, PageListWndProc, 4, 0, false, 0, 0},
    {L"MyStatic", 0, MyStaticWndProc, 4, 0, true, 0, 0},
};

// The toolbar, keypad and handwriting icons, kept loaded for the toolbars.
const int32_t kToolIconIds[] = {
    199,   198, 165, 245, 167, 493, 462, 177, 178, 168, 169, 170,   171,   466,   10,   25,
    10418, 11,  173, 174, 175, 248, 286, 180, 181, 223, 504, 463,   225,   11909, 464,  549,
    468,   469, 465, 467, 502, 287, 292, 290, 289, 293, 291, 10425, 10426, 10427, 10428};
// ToolIcons[i] holds the icon of kToolIconIds[i]. They are freed and nulled in
// DestroyMainWindowResources.
HICON ToolIcons[std::size(kToolIconIds)];

// Owner-drawn items: the barline pop-up starts a column at item 4, the symbol pop-up at 2 and 7.
constexpr int32_t kBarlineItems = 7;
// The barline pop-up's break at 4 gives columns of 4 and 3 items. The symbol pop-up's breaks at 2
// and 7 give columns of 2, 5 and 2.
constexpr int32_t kSymbolItems = 9;

// The Create popup of the score menu and the positions of its barline and symbol items.
constexpr int32_t kScoreCreatePosition = 4;
// Positions inside the Create popup whose items ReplaceWithPopup turns into the owner-drawn
// submenus.
constexpr int32_t kCreateBarlinePosition = 1;
constexpr int32_t kCreateSymbolPosition = 7;
// File popup position of Send to: 7, or 8 in the score menu after its MusicXML item.
constexpr int32_t kSendToPosition = 7;
constexpr int32_t kScoreSendToPosition = 8;

// Id 0 gives no icon, so a class row with 0 registers without one.
HICON LoadProgramIcon(int32_t id) {
    return id != 0 ? UniLoadIcon(ProgramInstance, MAKEINTRESOURCEW(id)) : nullptr;
}

// Must run before any window of these classes is created, which is why CreateMainWindows calls it
// first. The registration result is not checked.
void RegisterWindowClasses() {
    for (const WindowClass& c : kWindowClasses) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = c.style;
        windowClass.lpfnWndProc = c.procedure;
        windowClass.cbWndExtra = c.extraBytes;
        windowClass.hInstance = ProgramInstance;
        windowClass.hIcon = LoadProgramIcon(c.icon);
        // A class without a cursor leaves the cursor to its window, which has to set it as the
        // mouse moves over it.
        windowClass.hCursor =
            c.arrowCursor ? LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)) : nullptr;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(c.background));
        windowClass.lpszClassName = c.name;
        windowClass.hIconSm = LoadProgramIcon(c.smallIcon);
        UniRegisterClassEx(&windowClass);
    }
}

// Removes the item with the command id from the menu and every submenu, and with
// separatorBefore also the separator just above it.
void RemoveCommandEverywhere(HMENU menu, UINT command, bool separatorBefore) {
    // The walk runs from the last item down, so removing position i, and i-1 with it, leaves the
    // positions still to visit unchanged.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        // An item that opens a submenu is searched inside, never matched or removed itself.
        if (HMENU sub = GetSubMenu(menu, i)) {
            RemoveCommandEverywhere(sub, command, separatorBefore);
            continue;
        }
        if (GetMenuItemID(menu, i) != command)
            continue;
        RemoveMenu(menu, i, MF_BYPOSITION);
        if (separatorBefore && i > 0 && (GetMenuState(menu, i - 1, MF_BYPOSITION) & MF_SEPARATOR))
            RemoveMenu(menu, i - 1, MF_BYPOSITION);
    }
}

// Trims each of the four menus to what this system and the installed programs support. The
// translucent item goes before Windows 2000, which is what IsNT5OrLater tests, together with its
// separator. The send items go when the program they would send to is not found.
void AdjustMenus() {
    HMENU menus[] = {ShellMenus.noDocument, ShellMenus.score, ShellMenus.scanned,
                     ShellMenus.handwriting};
    for (HMENU menu : menus) {
        if (!IsNT5OrLater)
            RemoveCommandEverywhere(menu, CMD_TRANSLUCENT_KEYPAD, true);
        const bool notationProgram = FindNotationProgram() != 0;
        if (!notationProgram) {
            // Without the notation program nothing can be sent: the whole Send-to popup goes.
            HMENU file = GetSubMenu(menu, 0);
            const int position = menu == ShellMenus.score ? kScoreSendToPosition : kSendToPosition;
            // Deleted only when the item at that position opens a submenu. DeleteMenu destroys
            // that submenu along with the item.
            if (GetSubMenu(file, position) != nullptr)
                DeleteMenu(file, position, MF_BYPOSITION);
            RemoveCommandEverywhere(menu, CMD_SEND_TO_NOTATION, false);
        }
        if (FindGuitarProgram() == 0)
            RemoveCommandEverywhere(menu, CMD_SEND_TO_GUITAR, false);
    }
}

// For MF_OWNERDRAW the last argument becomes the item data, here the index i, which the measure
// and draw code receive. For example, with count 9 and columns {2,7}, items 2 and 7 get
// MF_MENUBARBREAK and start new columns.
HMENU OwnerDrawnPopup(int32_t firstId, int32_t count, std::initializer_list<int32_t> columns) {
    HMENU popup = CreatePopupMenu();
    for (int32_t i = 0; i < count; ++i) {
        UINT flags = MF_OWNERDRAW;
        for (int32_t column : columns)
            flags |= i == column ? MF_MENUBARBREAK : 0;
        AppendMenuW(popup, flags, firstId + i, reinterpret_cast<LPCWSTR>(static_cast<INT_PTR>(i)));
    }
    return popup;
}

// Turns the item at position of popup into the pop-up submenu, keeping its text.
void ReplaceWithPopup(HMENU popup, int position, HMENU submenu) {
    WCHAR text[kMenuStringUnits];
    UniGetMenuString(popup, position, text, MF_BYPOSITION);
    ModifyMenuW(popup, position, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu),
                text);
}

// Runs after AdjustMenus. The score menu's Create positions must still hold the barline and symbol
// items, and the scanner commands must exist in the no-document menu, whose texts the scan popup
// copies.
void BuildPopups() {
    ShellMenus.barlinePopup = OwnerDrawnPopup(CMD_BARLINE_FIRST, kBarlineItems, {4});
    ShellMenus.symbolPopup = OwnerDrawnPopup(CMD_SYMBOL_FIRST, kSymbolItems, {2, 7});
    HMENU create = GetSubMenu(ShellMenus.score, kScoreCreatePosition);
    ReplaceWithPopup(create, kCreateBarlinePosition, ShellMenus.barlinePopup);
    ReplaceWithPopup(create, kCreateSymbolPosition, ShellMenus.symbolPopup);

    // The scan popup is a separate menu owned by no menu bar, so DestroyMainWindowResources
    // destroys it explicitly.
    ShellMenus.scanPopup = CreatePopupMenu();
    for (UINT command : {CMD_SCANNER_SETUP, CMD_SCAN_PAGES, CMD_SCAN_ONE_PAGE}) {
        WCHAR text[kMenuStringUnits];
        UniGetMenuString(ShellMenus.noDocument, command, text, MF_BYCOMMAND);
        AppendMenuW(ShellMenus.scanPopup, MF_STRING, command, text);
    }
}

// The Window popups are found by the Tile command they contain rather than by a fixed position.
// The scanned menu's Edit and Read popups are taken at positions 1 and 3.
void KeepSubmenus() {
    ShellMenus.scannedEdit = GetSubMenu(ShellMenus.scanned, 1);
    ShellMenus.scannedRead = GetSubMenu(ShellMenus.scanned, 3);
    ShellMenus.scannedWindow = PopupHolding(ShellMenus.scanned, CMD_TILE_HORIZONTALLY);
    ShellMenus.scoreWindow = PopupHolding(ShellMenus.score, CMD_TILE_HORIZONTALLY);
    ShellMenus.handwritingWindow = PopupHolding(ShellMenus.handwriting, CMD_TILE_HORIZONTALLY);
}

void LoadPictures() {
    for (size_t i = 0; i < std::size(kToolIconIds); ++i)
        ToolIcons[i] = LoadProgramIcon(kToolIconIds[i]);
    ToolbarImages = UniImageListLoadImage(MAKEINTRESOURCEW(IDB_TOOLBAR), 18);
    ToolbarHotImages = UniImageListLoadImage(MAKEINTRESOURCEW(IDB_TOOLBAR_HOT), 18);
    BarlineImages = UniImageListLoadImage(MAKEINTRESOURCEW(IDB_BARLINES), 25);
    // LR_CREATEDIBSECTION keeps the keypad background as a DIB section instead of converting it to
    // the display's format.
    KeypadBackBitmap = static_cast<HBITMAP>(UniLoadImage(
        ProgramInstance, MAKEINTRESOURCEW(IDB_KEYPAD_BACK), IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

// A record with length 0, or with an empty normal rectangle such as left 100 and right 100, falls
// back to the default placement, maximised. Any stored show command other than SW_SHOWNORMAL,
// including minimised, opens the frame maximised.
void PlaceFrame(HWND frame) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    const WindowPlacementRecord& stored = GlobalSettings.mainWindowPosition;
    // A damaged record with an empty normal rectangle would open a sliver of a frame: take the
    // default placement as if none were stored.
    const bool usable =
        stored.length != 0 && stored.right > stored.left && stored.bottom > stored.top;
    if (usable) {
        // MayClose stores sizeof(WindowPlacementRecord) as the length. This assertion ties that
        // size to WINDOWPLACEMENT.
        static_assert(sizeof(WINDOWPLACEMENT) == sizeof(WindowPlacementRecord));
        placement.flags = stored.flags;
        placement.showCmd = stored.showCommand == SW_SHOWNORMAL ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED;
        placement.ptMinPosition = {stored.minX, stored.minY};
        placement.ptMaxPosition = {stored.maxX, stored.maxY};
        placement.rcNormalPosition = {stored.left, stored.top, stored.right, stored.bottom};
    } else {
        // The default placement is the one Windows gave the frame created at CW_USEDEFAULT.
        GetWindowPlacement(frame, &placement);
        placement.showCmd = SW_SHOWMAXIMIZED;
    }
    // SetWindowPlacement fails unless length holds the structure's size.
    placement.length = sizeof placement;
    SetWindowPlacement(frame, &placement);
}

// The two hidden pop-ups cover the monitor nearest the frame and are owned by it. When the monitor
// cannot be asked they fall back to unowned overlapped windows of default size.
void CreateFullScreenPopups(HWND frame) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    HMONITOR nearest = MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST);
    if (nearest != nullptr && GetMonitorInfoW(nearest, &monitor)) {
        const RECT& r = monitor.rcMonitor;
        ScoreFullScreenPopup =
            UniCreateWindowEx(0, L"Output", L"", WS_POPUP, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, frame, nullptr, ProgramInstance, nullptr);
        HandwritingFullScreenPopup =
            UniCreateWindowEx(0, L"Scribbet", L"", WS_POPUP, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, frame, nullptr, ProgramInstance, nullptr);
        return;
    }
    ScoreFullScreenPopup =
        UniCreateWindowEx(0, L"Output", L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ProgramInstance, nullptr);
    HandwritingFullScreenPopup =
        UniCreateWindowEx(0, L"Scribbet", L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ProgramInstance, nullptr);
}

void CheckItem(HMENU menu, UINT command, bool on) {
    CheckMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// Sets the initial checks from the settings; ToggleView and CheckGroup keep them in step
// afterwards. The expression item is FIRST + 1 + PlaybackExpression, the inverse of
// OnFrameCommand's command - FIRST - 1: expression 0 checks CMD_EXPRESSION_FIRST + 1, and swing 0
// checks CMD_SWING_FIRST itself.
void SetScoreMenuChecks() {
    HMENU menu = ShellMenus.score;
    CheckItem(menu, CMD_KEYPAD, GlobalSettings.viewPalette);
    CheckItem(menu, CMD_FULL_DETAIL, GlobalSettings.viewFullDetail);
    CheckItem(menu, CMD_RHYTHM_CORRECTOR, GlobalSettings.viewRhythmErrors);
    CheckItem(menu, CMD_BAD_TIMING, GlobalSettings.showBadTiming);
    CheckItem(menu, CMD_VOICE_COLOURS, GlobalSettings.showVoiceNumbers);
    CheckItem(menu, CMD_ATTACHMENTS, GlobalSettings.showAttachment);
    CheckItem(menu, CMD_SHADED_MUSIC, GlobalSettings.shadeUnhighlightedMusic);
    // The translucent item is checked only where AdjustMenus kept it.
    if (IsNT5OrLater)
        CheckItem(menu, CMD_TRANSLUCENT_KEYPAD, GlobalSettings.translucentWindows);
    CheckItem(menu, CMD_GUITAR_TAB_RHYTHM, GlobalSettings.printGuitarTabRhythm);
    CheckItem(menu, CMD_EXPRESSION_FIRST + 1 + PlaybackExpression, true);
    CheckItem(menu, CMD_SWING_FIRST + PlaybackSwing, true);
}

// Text width of a label string in the default GUI font.
int32_t LabelWidth(HWND window, int32_t stringId) {
    // Up to 64 units of the string are measured. A string that fails to load measures 0.
    WCHAR text[64];
    const int32_t length = LoadResString(text, stringId, 64);
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, length, &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

// Makes a document MDI child, shows and activates it.
HWND CreateDocumentChild(const WCHAR* className, const WCHAR* title) {
    // The child opens maximised and is activated. Null is returned when the MDI client refuses it,
    // and every caller then stops.
    MDICREATESTRUCTW create = {};
    create.szClass = className;
    create.szTitle = title;
    create.hOwner = ProgramInstance;
    create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
    create.style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MAXIMIZE | WS_OVERLAPPEDWINDOW;
    HWND child = reinterpret_cast<HWND>(
        SendMessageW(MdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    if (child != nullptr) {
        ShowWindow(child, SW_SHOW);
        SendMessageW(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    }
    return child;
}

// A pop-up asked to be owned by a child window is owned by the frame instead, so a document
// toolbar's tooltip window would outlive the toolbar and pile up with every reopened document.
LRESULT CALLBACK DestroyTooltipsWithToolbar(HWND toolbar, UINT message, WPARAM wParam,
                                            LPARAM lParam, UINT_PTR id, DWORD_PTR tooltips) {
    // WM_NCDESTROY is the toolbar's last message, so its tooltip window is destroyed and the
    // subclass removed there. The tooltip handle travels as the subclass's reference data.
    if (message == WM_NCDESTROY) {
        DestroyWindow(reinterpret_cast<HWND>(tooltips));
        RemoveWindowSubclass(toolbar, DestroyTooltipsWithToolbar, id);
    }
    return DefSubclassProc(toolbar, message, wParam, lParam);
}

// The toolbar spans the child's outer width at kChildToolbarHeight. If its tooltips cannot be
// created, it gets no subclass.
HWND CreateChildToolbar(HWND child, DWORD style) {
    RECT bounds;
    GetWindowRect(child, &bounds);
    HWND toolbar = UniCreateWindowEx(0, L"OwnToolbar", L"", style, 0, 0, bounds.right - bounds.left,
                                     kChildToolbarHeight, child, reinterpret_cast<HMENU>(1),
                                     ProgramInstance, nullptr);
    if (toolbar == nullptr)
        return nullptr;
    if (HWND tooltips = CreateTooltips(toolbar))
        SetWindowSubclass(toolbar, DestroyTooltipsWithToolbar, 0,
                          reinterpret_cast<DWORD_PTR>(tooltips));
    return toolbar;
}

// The window handle starts null and ToolWindow_CreateWithTitleId fills it. The owner is read from
// ScoreChild, so this must run after that is set.
void SetupToolWindow(ToolWindow& record, int32_t width, int32_t height, int32_t xOffset,
                     int32_t yOffset, uint8_t anchor, uint8_t alpha) {
    record.window = nullptr;
    record.xOffset = xOffset;
    record.yOffset = yOffset;
    record.width = width;
    record.height = height;
    record.anchor = anchor;
    record.alpha = alpha;
    record.sizingBorder = 0;
    record.systemMenu = 0;
    record.owner = ScoreChild;
    record.instance = ProgramInstance;
}

// The keypad is 336 by 112 pixels when useStaveglassKeypad is set, otherwise 112 by 189. When
// translucent it uses alpha 235 or 220 for those two shapes, the same values
// ToggleTranslucentWindows sets later. The detail and rhythm windows stay opaque.
void CreateScoreToolWindows() {
    const bool translucent = GlobalSettings.translucentWindows && IsNT5OrLater;
    const bool wideKeypad = GeneralSettings.useStaveglassKeypad;
    const GlobalSettingsRecord& g = GlobalSettings;
    SetupToolWindow(DetailToolWindow, g.detailWidth, g.detailHeight, g.detailXOffset,
                    g.detailYOffset, g.detailAnchor, 255);
    ToolWindow_CreateWithTitleId(&DetailToolWindow, L"Detail", IDS_FULL_DETAIL);
    SetupToolWindow(RhythmErrorToolWindow, g.rhythmErrorsWidth, g.rhythmErrorsHeight,
                    g.rhythmErrorsXOffset, g.rhythmErrorsYOffset, g.rhythmErrorsAnchor, 255);
    ToolWindow_CreateWithTitleId(&RhythmErrorToolWindow, L"RhythmError", IDS_RHYTHM_CORRECTOR);
    const uint8_t keypadAlpha = translucent ? (wideKeypad ? 235 : 220) : 255;
    SetupToolWindow(KeypadToolWindow, wideKeypad ? 336 : 112, wideKeypad ? 112 : 189,
                    g.paletteXOffset, g.paletteYOffset, g.paletteAnchor, keypadAlpha);
    ToolWindow_CreateWithTitleId(&KeypadToolWindow, L"KanKeypad", IDS_KEYPAD);
    CreateTooltips(KeypadToolWindow.window);
}

// The view of a document window takes the child's client area below its toolbar.
void SizeView(HWND child, HWND view, int32_t stripHeight) {
    RECT client;
    GetClientRect(child, &client);
    MoveWindow(view, -1, kChildToolbarHeight + stripHeight, client.right + 1,
               client.bottom - kChildToolbarHeight - stripHeight, TRUE);
}

} // namespace

// The order matters. ProgramInstance is set before anything uses it, the classes are registered
// before any window, and the menus are trimmed before the owner-drawn popups are built. The
// frame's WM_CREATE, run inside UniCreateWindowEx, creates the MDI client and sets MainFrame. If
// the frame cannot be created, the function returns at once.
void CreateMainWindows(HINSTANCE instance) {
    ProgramInstance = instance;
    RegisterWindowClasses();
    MouseWheelRollMessage = UniRegisterWindowMessage(L"MSWHEEL_ROLLMSG");

    ShellMenus.noDocument = UniLoadMenu(instance, MAKEINTRESOURCEW(IDM_NO_DOCUMENT));
    ShellMenus.score = UniLoadMenu(instance, MAKEINTRESOURCEW(IDM_SCORE));
    ShellMenus.scanned = UniLoadMenu(instance, MAKEINTRESOURCEW(IDM_SCANNED));
    ShellMenus.handwriting = UniLoadMenu(instance, MAKEINTRESOURCEW(IDM_HANDWRITING));
    AdjustMenus();
    BuildPopups();
    KeepSubmenus();
    MainAccelerators = UniLoadAccelerators();
    LoadPictures();

    WCHAR caption[256];
    LoadResString(caption, IDS_PRODUCT_NAME, 256);
    HWND frame = UniCreateWindowEx(0, L"RUV_EVU", caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   nullptr, ShellMenus.noDocument, instance, instance);
    if (frame == nullptr)
        return;
    PlaceFrame(frame);
    CreateFullScreenPopups(frame);

    // The handles other code tests against null start cleared. The document windows and dialogs
    // are created only on demand.
    ScoreToolbar = nullptr;
    ScanToolbar = nullptr;
    HandwritingToolbar = nullptr;
    KeypadToolWindow.window = nullptr;
    DetailToolWindow.window = nullptr;
    RhythmErrorToolWindow.window = nullptr;
    ZoomDialog = nullptr;
    PreferencesWindow = nullptr;
    SetScoreMenuChecks();
}

// Every handle is nulled after release, so a second call releases nothing. IsWindow and IsMenu
// skip handles that already went with the frame.
void DestroyMainWindowResources() {
    // Owned by the frame they went with it, unless the monitor could not be asked.
    for (HWND* popup : {&ScoreFullScreenPopup, &HandwritingFullScreenPopup}) {
        if (*popup != nullptr && IsWindow(*popup))
            DestroyWindow(*popup);
        *popup = nullptr;
    }
    for (HICON& icon : ToolIcons) {
        if (icon != nullptr)
            DestroyIcon(icon);
        icon = nullptr;
    }
    for (HIMAGELIST* list : {&ToolbarImages, &ToolbarHotImages, &BarlineImages}) {
        if (*list != nullptr)
            ImageList_Destroy(*list);
        *list = nullptr;
    }
    if (KeypadBackBitmap != nullptr)
        DeleteObject(KeypadBackBitmap);
    KeypadBackBitmap = nullptr;
    // The frame's current menu went with the frame; the others are destroyed here.
    for (HMENU* menu : {&ShellMenus.noDocument, &ShellMenus.score, &ShellMenus.scanned,
                        &ShellMenus.handwriting, &ShellMenus.scanPopup}) {
        if (*menu != nullptr && IsMenu(*menu))
            DestroyMenu(*menu);
        *menu = nullptr;
    }
    // The owner-drawn pop-ups went with the score menu that held them.
    ShellMenus = {};
    if (MainAccelerators != nullptr)
        DestroyAcceleratorTable(MainAccelerators);
    MainAccelerators = nullptr;
}

// An open score view is only activated. Otherwise the child, toolbar, page counters, view, scan
// strip and tool windows are built in that order, and the view is shown and sized last.
void CreateScoreWindow() {
    if (IsOpenWindowValue(ScoreWindow)) {
        SendMessageW(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(ScoreChild), 0);
        return;
    }
    WCHAR title[256];
    LoadResString(title, IDS_SCORE_WINDOW, 256);
    HWND child = CreateDocumentChild(L"OutputM", title);
    if (child == nullptr)
        return;
    ScoreChild = child;
    ScoreToolbar = CreateChildToolbar(child, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);

    // The page number box and the page count, right of the toolbar's "Page" label.
    const int32_t editX = 4 + LabelWidth(ScoreToolbar, IDS_PAGE_LABEL) + 2;
    const int32_t countX = editX + 28 + 3 + LabelWidth(ScoreToolbar, IDS_OF_LABEL) + 2;
    PageNumberEdit = UniCreateWindowEx(
        0, L"EDIT", L"888",
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | ES_NUMBER | ES_MULTILINE | ES_RIGHT,
        editX, 3, 28, 20, ScoreToolbar, nullptr, ProgramInstance, nullptr);
    PageCountLabel = UniCreateWindowEx(0, L"MyStatic", L"888", WS_CHILD | WS_VISIBLE, countX, 6, 26,
                                       17, ScoreToolbar, nullptr, ProgramInstance, nullptr);
    UniCreateWindowEx(WS_EX_STATICEDGE | WS_EX_TRANSPARENT, L"Basic", L"", WS_CHILD | WS_VISIBLE,
                      editX - 3, 2, countX + 26 - editX + 6, 22, ScoreToolbar, nullptr,
                      ProgramInstance, nullptr);

    RECT client;
    GetClientRect(child, &client);
    // The view is created hidden and only provisionally sized. SizeView at the end gives its final
    // rectangle.
    ScoreWindow = UniCreateWindowEx(
        0, L"Output", L"", WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL, -1,
        kChildToolbarHeight, client.right + 8, client.bottom - kChildToolbarHeight, child, nullptr,
        ProgramInstance, nullptr);
    // A 100 ms timer with id 0 runs on the score view. Windows removes it when the view is
    // destroyed.
    SetTimer(ScoreWindow, 0, 100, nullptr);
    const int32_t strip = GetScanStripHeight();
    // The strip is made 65536 pixels wide so it is never narrower than the child. It is shown only
    // when the strip height is positive.
    ScanStripWindow = UniCreateWindowEx(0, L"OutImage", L"", WS_CHILD, -1, kChildToolbarHeight,
                                        65536, strip, child, nullptr, ProgramInstance, nullptr);
    CreateScoreToolWindows();

    UpdatePageCounters();
    Window_UpdateScrollBars(ScoreWindow);
    ShowWindow(ScoreWindow, SW_SHOW);
    ShowWindow(ScoreToolbar, SW_SHOW);
    if (strip > 0)
        ShowWindow(ScanStripWindow, SW_SHOW);
    // In preview mode the tool windows stay hidden. SW_SHOWNA shows them without taking
    // activation, so the score view keeps the focus.
    if (!InPreviewMode()) {
        if (GlobalSettings.viewPalette)
            ShowWindow(KeypadToolWindow.window, SW_SHOWNA);
        if (GlobalSettings.viewFullDetail && CurrentPageHasOriginalImage())
            ShowWindow(DetailToolWindow.window, SW_SHOWNA);
        if (GlobalSettings.viewRhythmErrors)
            ShowWindow(RhythmErrorToolWindow.window, SW_SHOWNA);
    }
    SetFocus(ScoreWindow);
    EnableScoreCommands();
    GetClientRect(child, &client);
    // The strip takes at most half the height below the toolbar. With 400 pixels there, room is
    // 200, so a strip of 250 gets 200 and a strip of 120 keeps 120.
    const int32_t room = (client.bottom - kChildToolbarHeight) / 2;
    SizeView(child, ScoreWindow, strip > 0 ? std::min(room, strip) : 0);
}

namespace {

// The scanned-page and handwriting windows: an MDI child with its toolbar (shown with the view)
// and the view below it.
void CreateSimpleDocumentWindow(HWND& childVariable, HWND& toolbarVariable, HWND& viewVariable,
                                const WCHAR* childClass, const WCHAR* title, const WCHAR* viewClass,
                                DWORD viewStyle) {
    // Openness is judged by the view variable, not the child. An open window is only activated.
    if (IsOpenWindowValue(viewVariable)) {
        SendMessageW(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(childVariable), 0);
        return;
    }
    HWND child = CreateDocumentChild(childClass, title);
    if (child == nullptr)
        return;
    childVariable = child;
    toolbarVariable = CreateChildToolbar(child, WS_CHILD | WS_CLIPSIBLINGS);
    // The 100 by 100 size is provisional; SizeView below fits the view under the toolbar.
    viewVariable = UniCreateWindowEx(0, viewClass, L"", viewStyle, -1, kChildToolbarHeight, 100,
                                     100, child, nullptr, ProgramInstance, nullptr);
    ShowWindow(toolbarVariable, SW_SHOW);
    ShowWindow(viewVariable, SW_SHOW);
    SetFocus(viewVariable);
    SizeView(child, viewVariable, 0);
}

} // namespace

void CreateScannedWindow() {
    CreateSimpleDocumentWindow(ScanChild, ScanToolbar, ScanWindow, L"ScannedM", L"Scanned page",
                               L"Scanned", WS_CHILD | WS_VSCROLL | WS_HSCROLL);
    updateScanIcons();
}

// A visible handwriting view is repainted, also when the call only activated an existing window.
void CreateHandwritingWindow() {
    CreateSimpleDocumentWindow(HandwritingChild, HandwritingToolbar, HandwritingWindow,
                               L"ScribbetM", L"Scribbet", L"Scribbet", WS_CHILD);
    if (IsOpenWindowValue(HandwritingWindow) && IsWindowVisible(HandwritingWindow))
        InvalidateRect(HandwritingWindow, nullptr, FALSE);
}

// For a WS_POPUP window the owner argument sets its owner. TTS_ALWAYSTIP shows tips even when the
// owner is inactive, and TTS_NOPREFIX keeps ampersands in the text.
HWND CreateTooltips(HWND owner) {
    return UniCreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, ProgramInstance,
                             nullptr);
}

// Searches the top-level popups in order. MF_BYCOMMAND also searches nested submenus, so the first
// popup holding the command anywhere beneath it is returned, and null when none holds it.
HMENU PopupHolding(HMENU menu, UINT command) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        HMENU sub = GetSubMenu(menu, i);
        if (sub != nullptr && GetMenuState(sub, command, MF_BYCOMMAND) != UINT(-1))
            return sub;
    }
    return nullptr;
}
