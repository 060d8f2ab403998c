// The routing every view shares: keys become program key codes for the pane that owns the
// window, and mouse events become view events for it.

#include "platform/claimed_events.h"
#include "platform/drag_capture.h"
#include "platform/win32/tool_windows_win32.h"
#include "platform/win32/ui_helpers_win32.h"
#include "platform/win32/uni_wrappers.h"
#include "shell/child_windows.h"
#include "shell/pending_services.h"
#include "shell/portable/key_codes.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"

namespace {

// The buttons value of a view event that starts dragging a tool window. It is compared for
// equality, not tested as a bit.
constexpr int32_t kDragStartButton = 64;
// The size ToolWindow_SetSize gives the detail window when its event's buttons equal
// kButtonLeftAlt.
constexpr int32_t kToolWindowResizeWidth = 170;
constexpr int32_t kToolWindowResizeHeight = 220;
// The handwriting's redo and undo keys: Ctrl+Y and Ctrl+Z.
constexpr int32_t kHandwritingRedoKey = 'Y' + kKeyCtrl;
constexpr int32_t kHandwritingUndoKey = 'Z' + kKeyCtrl;

// The drag callbacks of the three floating tool windows.
void DragDetail() {
    ToolWindow_Drag(&DetailToolWindow);
}
void DragRhythmErrors() {
    ToolWindow_Drag(&RhythmErrorToolWindow);
}
void DragKeypad() {
    ToolWindow_Drag(&KeypadToolWindow);
}

// Stores the cursor position and the window's top-left corner in ToolWindowDragOrigin as the
// drag's starting point. It then installs onMove as the move callback, with no end callback.
void StartToolWindowDrag(ToolWindow& record, DragCallback onMove) {
    GetCursorPos(&ToolWindowDragOrigin.cursor);
    RECT bounds;
    GetWindowRect(record.window, &bounds);
    ToolWindowDragOrigin.window = {bounds.left, bounds.top};
    SetDragCallbacks(onMove, nullptr);
}

bool ToolWindowDragged() {
    return DragState.dragging;
}

} // namespace

// Reads the live state of Ctrl, Shift and Alt (VK_MENU), so a bare virtual key becomes the
// program's key code for the current modifiers.
int32_t TranslateKeyCode(int32_t virtualKey) {
    return TranslateKeyCode(virtualKey, IsKeyDown(VK_CONTROL), IsKeyDown(VK_SHIFT),
                            IsKeyDown(VK_MENU));
}

// The scanned-page and score windows return whether their own handler took the key. The
// handwriting window takes only Escape, and only while a selection drag is pending. The page list
// and every other window report the key as untaken, though Return in the score toolbar first jumps
// to a page.
bool RouteKeyPress(const KeyPress& key) {
    if (IsOpenWindowValue(ScanWindow) && key.window == ScanWindow)
        return HandlePageViewKey(key.code);
    if (IsOpenWindowValue(ScoreWindow) && key.window == ScoreWindow)
        return HandleEditCommand(key.code);
    if (IsOpenWindowValue(HandwritingWindow) && key.window == HandwritingWindow) {
        if (key.code == kKeyEscape && HandwritingSelectionDragPending()) {
            EndSelectionDrag();
            return true;
        }
        // UndoRedoHandwriting takes 1 for undo and 0 for redo; the key is still reported as
        // untaken.
        if (key.code == kHandwritingRedoKey || key.code == kHandwritingUndoKey)
            UndoRedoHandwriting(key.code == kHandwritingUndoKey ? 1 : 0);
        return false;
    }
    if (key.window == PageListWindow)
        return false;
    if (ScoreToolbar != nullptr && key.window == ScoreToolbar && key.code == kKeyReturn &&
        key.window != ZoomDialog && PageNumberEdit != nullptr) {
        WCHAR text[256] = {};
        UniGetWindowText(PageNumberEdit, text, 256);
        int32_t page = 0;
        // Reads the leading digits and stops at the first non-digit, or once the value has reached
        // 100000. For example, "12a" gives page 12, and a text with no leading digit gives page 0.
        for (const WCHAR* c = text; *c >= L'0' && *c <= L'9' && page < 100000; ++c)
            page = page * 10 + (*c - L'0');
        ShowPage(page, false, true);
    }
    return false;
}

// A score-window event returns the score handler's result. An event on a tool window only starts a
// drag when none is under way; on the detail window it may resize it instead. Both of those report
// false.
bool HandleViewEvent(const ViewEvent& event) {
    if (IsOpenWindowValue(ScoreWindow) && event.window == ScoreWindow) {
        // On a page with nothing drawn there is nothing to insert beside: a pending insertion
        // is dropped.
        if (DrawnObjectTable.count == 0)
            ResetEditorInsertion();
        return HandleScoreClick(event);
    }
    if (event.window == DetailToolWindow.window && event.window != nullptr &&
        !ToolWindowDragged()) {
        if (event.buttons == kDragStartButton)
            StartToolWindowDrag(DetailToolWindow, DragDetail);
        else if (event.buttons == kButtonLeftAlt)
            ToolWindow_SetSize(&DetailToolWindow, kToolWindowResizeWidth, kToolWindowResizeHeight);
    }
    if (event.window == RhythmErrorToolWindow.window && event.window != nullptr &&
        !ToolWindowDragged() && event.buttons == kDragStartButton)
        StartToolWindowDrag(RhythmErrorToolWindow, DragRhythmErrors);
    if (event.window == KeypadToolWindow.window && event.window != nullptr &&
        !ToolWindowDragged() && event.buttons == kDragStartButton)
        StartToolWindowDrag(KeypadToolWindow, DragKeypad);
    return false;
}
