/*
 * Tests timer-driven claimed events and mouse drag tracking on a real window. The window procedure
 * counts each WM_TIMER by id, passes the drag timer's ticks to DragTimerTick and all other ticks
 * to DispatchClaimedEvents. The globals the callbacks bump are reset in SetUp, so each test starts
 * from zero counts and an empty drag state.
 */
#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "platform/claimed_events.h"
#include "platform/drag_capture.h"
#include "platform/win32/draw_state_win32.h"
#include "tests/platform/win32/gui/gui_test_support.h"

#include <atomic>
#include <map>

namespace {

// The callbacks run inside the window procedure, so they can only report back through these
// file-level counters.
int callbacks = 0;
std::map<UINT_PTR, int> timerMessages;
int dragMoves = 0;
int dragEnds = 0;
bool paintedWithDc = true;

void CountCallback(ClaimedEventBlock*, int32_t) {
    ++callbacks;
}
void OnDragMove() {
    ++dragMoves;
    // The flag stays true only while every drag move sees a device context set in DrawState.
    paintedWithDc = paintedWithDc && DrawState.deviceContext != nullptr;
}
void OnDragEnd() {
    ++dragEnds;
}

// The view procedure's part: claimed events on their timers, drag ticks on timer 1000.
LRESULT CALLBACK TimedViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        ++timerMessages[wParam];
        // The window handle serves as the event window, both as the target and as the source of
        // the dispatch.
        const auto self = reinterpret_cast<EventWindow>(window);
        if (wParam == kDragTimerId)
            DragTimerTick(self);
        else
            DispatchClaimedEvents(self, self);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class ClaimedEventsWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        InitClaimedEvents();
        callbacks = dragMoves = dragEnds = 0;
        paintedWithDc = true;
        timerMessages.clear();
        DragState = {};
        view_ =
            MakeTestWindow(L"Timed view", WS_POPUP | WS_VISIBLE, 100, 100, nullptr, TimedViewProc);
        ASSERT_NE(view_, nullptr);
    }
    void TearDown() override { DestroyWindow(view_); }
    EventWindow View() const { return reinterpret_cast<EventWindow>(view_); }
    HWND view_ = nullptr;
};

TEST_F(ClaimedEventsWin32, CallbacksRunOnTenMillisecondTicksUntilReleased) {
    // ClaimEvent returns 1 on success, and the first slot records the id of the timer it started.
    ASSERT_EQ(ClaimEvent(View(), CountCallback), 1);
    const int32_t id = ClaimedEvents[0].timerId;
    // Ticks every 10 ms; a loaded machine delivers them later, never none.
    EXPECT_TRUE(
        PumpUntil([&] { return callbacks >= 5 && timerMessages[static_cast<UINT_PTR>(id)] >= 5; }));

    ASSERT_EQ(ReleaseClaimedEvent(View(), ClaimedEventTaskKey, CountCallback), 1);
    // A tick queued before the release is drained here, then the counters are reset so the 200 ms
    // that follow must bring none.
    PumpMessages(30); // a tick already queued may still arrive
    callbacks = 0;
    timerMessages.clear();
    PumpMessages(200);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(timerMessages[static_cast<UINT_PTR>(id)], 0);
}

TEST_F(ClaimedEventsWin32, ClosedWindowNumberGetsNoTimerButCanBeReleased) {
    // Window number 2 is not an open window, so the claim is recorded without a timer and the
    // callback never runs, yet the release still finds the claim and returns 1.
    EXPECT_EQ(ClaimEvent(2, CountCallback), 1);
    PumpMessages(50);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(ReleaseClaimedEvent(2, ClaimedEventTaskKey, CountCallback), 1);
}

TEST_F(ClaimedEventsWin32, PressBecomesDragByDistanceAndDragTicksPaint) {
    ArmDrag(View(), 50, 50, WM_LBUTTONDOWN);
    SetDragCallbacks(OnDragMove, OnDragEnd);
    // An offset of 3 in each direction leaves it a press. Moving 4 along x from the press point
    // turns it into a drag and captures the mouse.
    EXPECT_EQ(DragMouseMove(View(), 53, 47), 0);
    EXPECT_EQ(DragMouseMove(View(), 54, 50), 1);
    EXPECT_EQ(GetCapture(), view_);
    // The 5 ms drag timer keeps feeding the view while the mouse rests.
    EXPECT_TRUE(PumpUntil([] { return dragMoves >= 3; }));
    EXPECT_TRUE(paintedWithDc);
    EndDrag(View());
    EXPECT_EQ(dragEnds, 1);
    EXPECT_NE(GetCapture(), view_);
    // After EndDrag the drag timer no longer delivers moves, so 60 ms of pumping must leave the
    // count unchanged.
    const int moves = dragMoves;
    PumpMessages(60);
    EXPECT_EQ(dragMoves, moves);
}

TEST_F(ClaimedEventsWin32, PressHeldPastTwoTenthsBecomesDrag) {
    ArmDrag(View(), 50, 50, WM_LBUTTONDOWN);
    EXPECT_EQ(DragMouseMove(View(), 50, 51), 0);
    DragState.armedAt -= kDragStartCentiseconds; // the press has been held for two tenths
    // Moving the arm time back by the start delay makes a one-pixel move count as a drag.
    EXPECT_EQ(DragMouseMove(View(), 50, 51), 1);
    EndDrag(View());
}

} // namespace
