#include "platform/claimed_events.h"

#include "platform/error_messages.h"

ClaimedEvent ClaimedEvents[kClaimedEventCapacity];
int32_t ClaimedEventCount = 0;
int32_t ClaimedEventTaskKey = 99;
EventWindow ClaimedEventAnyWindow = 99;

namespace {

// The next timer id; never reset, so a timer message of a released entry cannot be taken for
// a new one's.
int32_t nextTimerId = 1;

bool IsDue(const ClaimedEvent& entry, EventWindow window) {
    return entry.flag == 0 && (entry.window == window || entry.window == ClaimedEventAnyWindow) &&
           (entry.key == -1 || entry.key == ClaimedEventTaskKey);
}

} // namespace

void InitClaimedEvents() {
    ClaimedEventCount = 0;
    ClaimedEventTaskKey = 99;
    ClaimedEventAnyWindow = 99;
}

int32_t NextClaimedEventTimerId() {
    return nextTimerId;
}

int32_t ClaimEvent(EventWindow window, ClaimedEventCallback callback) {
    if (ClaimedEventCount >= kClaimedEventCapacity) {
        ShowResMessage(0, kClaimedEventsFullMessage);
        return 0;
    }
    ReleaseClaimedEvent(window, ClaimedEventTaskKey, callback);
    ClaimedEvent& entry = ClaimedEvents[ClaimedEventCount];
    entry = {0, window, ClaimedEventTaskKey, callback, nextTimerId};
    nextTimerId = nextTimerId >= kLastClaimedEventTimerId ? 1 : nextTimerId + 1;
    // A window that is not live gets no timer; the entry stays so its claimant can release it.
    StartWindowTimer(window, entry.timerId, kClaimedEventIntervalMs);
    ++ClaimedEventCount;
    return 1;
}

int32_t ReleaseClaimedEvent(EventWindow window, int32_t key, ClaimedEventCallback callback) {
    for (int32_t i = 0; i < ClaimedEventCount; ++i) {
        const ClaimedEvent& entry = ClaimedEvents[i];
        if (entry.flag != 0 || entry.window != window || entry.key != key ||
            entry.callback != callback)
            continue;
        StopWindowTimer(entry.window, entry.timerId);
        for (int32_t j = i + 1; j < ClaimedEventCount; ++j)
            ClaimedEvents[j - 1] = ClaimedEvents[j];
        --ClaimedEventCount;
        return 1;
    }
    return 0;
}

void DispatchClaimedEvents(EventWindow window, EventWindow mouseWindow) {
    // Callbacks may claim or release entries (hover tracking releases itself on leaving), so
    // the table is walked by the timer id of each entry called rather than by position alone.
    int32_t i = 0;
    while (i < ClaimedEventCount) {
        ClaimedEvent entry = ClaimedEvents[i];
        if (!IsDue(entry, window)) {
            ++i;
            continue;
        }
        ClaimedEventBlock block = {0, mouseWindow};
        entry.callback(&block, entry.timerId);
        // Move on past the entry just called, wherever it is now; if it was released, the
        // entry that took its place has not been called yet.
        if (i < ClaimedEventCount && ClaimedEvents[i].timerId == entry.timerId &&
            ClaimedEvents[i].callback == entry.callback)
            ++i;
    }
}
