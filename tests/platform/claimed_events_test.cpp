/*
 * Tests the claimed-event table. Claiming registers a window and handler pair and starts a 10 ms
 * timer. Releasing removes the entry and stops its timer. Dispatch calls the handlers whose
 * entries are due for a window's timer. The recorded UI and window-event fakes capture timers and
 * message boxes so tests can inspect them, and the handlers log their timer ids into a shared
 * vector so that call order can be checked.
 */
#include "platform/claimed_events.h"
#include "platform/headless/recorded_ui.h"
#include "platform/headless/recorded_window_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Filled only by the handlers below and cleared in SetUp, so each test sees just its own dispatch
// calls.
std::vector<int32_t> calls; // timer ids, in calling order
// Written only by RecordA and not reset in SetUp, so only a test that dispatches to RecordA should
// read it.
EventWindow lastMouseWindow = 0;

// Besides logging its id, this copies the block's mouse window so a test can check what dispatch
// passed through.
void RecordA(ClaimedEventBlock* block, int32_t timerId) {
    calls.push_back(timerId);
    lastMouseWindow = block->mouseWindow;
}
void RecordB(ClaimedEventBlock*, int32_t timerId) {
    calls.push_back(timerId);
}
// Hover tracking releases itself when the mouse leaves.
void ReleaseSelf(ClaimedEventBlock*, int32_t timerId) {
    calls.push_back(timerId);
    // Removes its own entry while dispatch is still walking the table; the handler must match the
    // claim for the release to take effect.
    ReleaseClaimedEvent(0x1000, ClaimedEventTaskKey, ReleaseSelf);
}

class ClaimedEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets the table and both recorders before each test, so no entries, timers or boxes
        // leak between tests.
        InitClaimedEvents();
        ResetRecordedUi();
        ResetRecordedWindowEvents();
        calls.clear();
    }
};

TEST_F(ClaimedEventsTest, ClaimStartsTenMillisecondTimerAndReleaseStopsIt) {
    // Read before claiming because the claim uses up this id; the started timer must carry it.
    int32_t id = NextClaimedEventTimerId();
    ASSERT_EQ(ClaimEvent(0x1000, RecordA), 1);
    const auto& running = TheRecordedWindowEvents().running;
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].window, 0x1000u);
    EXPECT_EQ(running[0].id, id);
    EXPECT_EQ(running[0].intervalMs, 10u);
    EXPECT_EQ(ClaimedEvents[0].key, 99);

    // Release matches on the handler as well: RecordB does not match the RecordA entry, so it
    // returns 0 and the timer keeps running.
    EXPECT_EQ(ReleaseClaimedEvent(0x1000, ClaimedEventTaskKey, RecordB), 0);
    EXPECT_EQ(ReleaseClaimedEvent(0x1000, ClaimedEventTaskKey, RecordA), 1);
    // running is a reference, so it reflects the timer that the matching release stopped.
    EXPECT_TRUE(running.empty());
    EXPECT_EQ(ClaimedEventCount, 0);
}

TEST_F(ClaimedEventsTest, ClaimingTwiceLeavesOneEntryWithANewTimer) {
    ClaimEvent(0x1000, RecordA);
    int32_t first = ClaimedEvents[0].timerId;
    // A second claim for the same window and handler replaces the entry rather than adding one. It
    // takes the next id and leaves only the new timer running.
    ClaimEvent(0x1000, RecordA);
    EXPECT_EQ(ClaimedEventCount, 1);
    EXPECT_EQ(ClaimedEvents[0].timerId, first + 1);
    ASSERT_EQ(TheRecordedWindowEvents().running.size(), 1u);
    EXPECT_EQ(TheRecordedWindowEvents().running[0].id, first + 1);
}

TEST_F(ClaimedEventsTest, FullTableRefusesWithMessage) {
    for (int32_t i = 0; i < kClaimedEventCapacity; ++i)
        ASSERT_EQ(ClaimEvent(0x2000 + i, RecordA), 1);
    int32_t started = TheRecordedWindowEvents().timersStarted;
    // With every slot taken, the claim returns 0, starts no timer and shows exactly one message
    // box.
    EXPECT_EQ(ClaimEvent(0x9999, RecordA), 0);
    EXPECT_EQ(TheRecordedWindowEvents().timersStarted, started);
    ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
    // After one release a new claim succeeds.
    ReleaseClaimedEvent(0x2000, ClaimedEventTaskKey, RecordA);
    // The slot freed by the release is reused.
    EXPECT_EQ(ClaimEvent(0x9999, RecordA), 1);
}

TEST_F(ClaimedEventsTest, TimerIdsWrapAfter65536) {
    // Each claim uses up one id, so cycling claim and release walks the counter up to the last id.
    while (NextClaimedEventTimerId() != kLastClaimedEventTimerId) {
        ClaimEvent(0x1000, RecordA);
        ReleaseClaimedEvent(0x1000, ClaimedEventTaskKey, RecordA);
    }
    ClaimEvent(0x1000, RecordA);
    EXPECT_EQ(ClaimedEvents[0].timerId, kLastClaimedEventTimerId);
    // After the last id is used, the counter wraps to 1, not 0.
    EXPECT_EQ(NextClaimedEventTimerId(), 1);
}

TEST_F(ClaimedEventsTest, DispatchCallsDueEntriesInTableOrder) {
    ClaimEvent(0x1000, RecordA);
    ClaimEvent(0x2000, RecordB);
    ClaimEvent(ClaimedEventAnyWindow, RecordB); // due on every window's timer
    ClaimEvent(0x1000, RecordB);
    ClaimedEvents[3].flag = 1; // never matched
    int32_t a = ClaimedEvents[0].timerId;
    int32_t any = ClaimedEvents[2].timerId;

    // The first argument is the window whose timer fired. Entries 0 (0x1000) and 2 (any window)
    // run, entry 1 (0x2000) and the flagged entry 3 do not, and 0x3000 reaches the handlers as the
    // mouse window.
    DispatchClaimedEvents(0x1000, 0x3000);
    EXPECT_EQ(calls, (std::vector<int32_t>{a, any}));
    EXPECT_EQ(lastMouseWindow, 0x3000u);
}

TEST_F(ClaimedEventsTest, EntryReleasedDuringDispatchLetsTheNextRun) {
    ClaimEvent(0x1000, ReleaseSelf);
    ClaimEvent(0x1000, RecordB);
    int32_t self = ClaimedEvents[0].timerId;
    int32_t b = ClaimedEvents[1].timerId;
    // Entry 0 releases itself mid-dispatch, yet entry 1 is still called, leaving one entry.
    DispatchClaimedEvents(0x1000, 0);
    EXPECT_EQ(calls, (std::vector<int32_t>{self, b}));
    EXPECT_EQ(ClaimedEventCount, 1);
}

TEST_F(ClaimedEventsTest, DeadWindowKeepsEntryThatCanBeReleased) {
    // Window 1 counts as closed: the claim still succeeds and its entry can be released, but no
    // timer starts.
    TheRecordedWindowEvents().deadWindows.push_back(1); // a closed window's number
    EXPECT_EQ(ClaimEvent(1, RecordA), 1);
    EXPECT_TRUE(TheRecordedWindowEvents().running.empty());
    EXPECT_EQ(ReleaseClaimedEvent(1, ClaimedEventTaskKey, RecordA), 1);
}

} // namespace
