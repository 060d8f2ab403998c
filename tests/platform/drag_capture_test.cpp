/*
 * Tests drag capture. A press arms a drag, and a move of four or more units, or a hold, turns it
 * into a drag with mouse capture and a 5 ms timer. Later moves and that window's timer ticks call
 * the move callback under the paint lock. EndDrag or a message box disarms and reports to the
 * finish handler. DragState is global: SetUp resets it along with the recorders and installs the
 * start and finish handlers, and TearDown removes them.
 */
#include "platform/drag_capture.h"
#include "platform/headless/recorded_window_events.h"

#include <gtest/gtest.h>

namespace {

// These counters and lists are filled by the callbacks below and cleared in SetUp.
int32_t moves = 0;
int32_t ends = 0;
struct StartRecord {
    DragWindow window;
    int32_t x, yUp, code;
};
std::vector<StartRecord> starts;
std::vector<std::pair<DragWindow, bool>> finished;

void OnMove() {
    ++moves;
}
void OnEnd() {
    ++ends;
}
// yUp arrives negated: a press at y 50 is reported as -50.
void OnStart(DragWindow window, int32_t x, int32_t yUp, int32_t code) {
    starts.push_back({window, x, yUp, code});
}
void OnFinished(DragWindow window, bool wasDragging) {
    finished.emplace_back(window, wasDragging);
}

constexpr DragWindow kView = 0x4000;
constexpr uint32_t kRightButtonDown = 0x0204;

class DragCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // DragState is global, so it is cleared here and again before each looped case.
        DragState = {};
        ResetRecordedWindowEvents();
        moves = ends = 0;
        starts.clear();
        finished.clear();
        SetDragHandlers(OnStart, OnFinished);
    }
    // Removes the handlers so later tests do not call into this file's vectors.
    void TearDown() override { SetDragHandlers(nullptr, nullptr); }
    void Press(uint32_t message = kArmLeftButtonDown) {
        // Every press is at (100, 50), the origin for the distance checks.
        ArmDrag(kView, 100, 50, message);
        SetDragCallbacks(OnMove, OnEnd);
    }
};

TEST_F(DragCaptureTest, SmallQuickMoveStaysAClick) {
    struct Case {
        int32_t x, y;
        bool drags;
    };
    const Case cases[] = {
        {103, 50, false}, {97, 53, false}, {104, 50, true}, {100, 46, true}, {96, 50, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Called by hand so each case starts from a fresh state.
        SetUp();
        Press();
        EXPECT_EQ(DragMouseMove(kView, c.x, c.y), c.drags ? 1 : 0);
        EXPECT_EQ(DragState.dragging, c.drags);
        EXPECT_EQ(TheRecordedWindowEvents().captureWindow, c.drags ? kView : 0u);
    }
}

TEST_F(DragCaptureTest, PressHeldForTwoTenthsBecomesADrag) {
    Press();
    EXPECT_EQ(DragMouseMove(kView, 100, 50), 0);
    // Backdating the press by the hold time makes even a zero-distance move start the drag.
    DragState.armedAt -= kDragStartCentiseconds; // held for two tenths
    EXPECT_EQ(DragMouseMove(kView, 100, 50), 1);
}

TEST_F(DragCaptureTest, DragStartReachesTheViewsWithButtonCode) {
    Press();
    DragMouseMove(kView, 110, 50);
    ASSERT_EQ(starts.size(), 1u);
    // The start reports the press point, not the move point: x is 100 rather than 110.
    EXPECT_EQ(starts[0].x, 100);
    EXPECT_EQ(starts[0].yUp, -50);
    EXPECT_EQ(starts[0].code, kDragStartCode);
    const auto& timers = TheRecordedWindowEvents().running;
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].id, kDragTimerId);
    EXPECT_EQ(timers[0].intervalMs, 5u);

    SetUp();
    // With Alt held the start code changes; a right-button press gives code 0.
    TheRecordedWindowEvents().altDown = true;
    Press();
    DragMouseMove(kView, 110, 50);
    EXPECT_EQ(starts.at(0).code, kDragStartAltCode);

    SetUp();
    Press(kRightButtonDown);
    DragMouseMove(kView, 110, 50);
    EXPECT_EQ(starts.at(0).code, 0);
}

TEST_F(DragCaptureTest, MovesAndTicksFeedTheViewUnderThePaintLock) {
    Press();
    DragMouseMove(kView, 110, 50);
    // The move that starts the drag does not call onMove. The next move and the view's tick each
    // do, while another window's tick is ignored; two paint runs show both ran under the lock.
    EXPECT_EQ(moves, 0);
    DragMouseMove(kView, 120, 50);
    DragTimerTick(kView);
    DragTimerTick(0x5000); // another window's timer
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(TheRecordedWindowEvents().paintRuns, 2);

    // Ending a real drag calls the end callback once, clears both flags and the move callback,
    // stops the timer, releases capture and reports wasDragging true.
    EndDrag(kView);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(DragState.dragging);
    EXPECT_FALSE(DragState.armed);
    EXPECT_EQ(DragState.onMove, nullptr);
    EXPECT_TRUE(TheRecordedWindowEvents().running.empty());
    EXPECT_EQ(TheRecordedWindowEvents().captureWindow, 0u);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0].second);
    // A later move without a press starts nothing.
    EXPECT_EQ(DragMouseMove(kView, 200, 200), 0);
}

TEST_F(DragCaptureTest, ClickEndsWithoutDrag) {
    Press();
    // A click ends with no end callback and reports wasDragging false.
    EndDrag(kView);
    EXPECT_FALSE(DragState.armed);
    EXPECT_EQ(ends, 0);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_FALSE(finished[0].second);
}

TEST_F(DragCaptureTest, OtherWindowOrMessageBoxDisarms) {
    Press();
    // A move in another window disarms, so the following move in the view starts nothing.
    EXPECT_EQ(DragMouseMove(0x5000, 110, 50), 0);
    EXPECT_FALSE(DragState.armed);
    EXPECT_EQ(DragMouseMove(kView, 110, 50), 0);

    Press();
    DragMouseMove(kView, 110, 50);
    // Cancelling after a drag has started also releases capture and stops the timer.
    CancelDragForMessageBox();
    EXPECT_FALSE(DragState.armed);
    EXPECT_FALSE(DragState.dragging);
    EXPECT_EQ(TheRecordedWindowEvents().captureWindow, 0u);
    EXPECT_TRUE(TheRecordedWindowEvents().running.empty());
}

} // namespace
