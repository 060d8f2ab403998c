#pragma once
// Claimed events: periodic callbacks that a view registers for one of its windows, each driven
// by a 10 ms timer of that window (hover tracking, the playback clock, animations). Windows are
// handles as integers; a closed window's number is never a live window, so its timer does not
// start, yet its entry can still be released.

#include <cstdint>

using EventWindow = uintptr_t;

// The block a callback receives: a zero word and the window that last had a mouse message.
struct ClaimedEventBlock {
    int32_t zero;
    EventWindow mouseWindow;
};
using ClaimedEventCallback = void (*)(ClaimedEventBlock* block, int32_t timerId);

struct ClaimedEvent {
    int32_t flag;       // always 0; an entry with another value is never matched
    EventWindow window; // the window whose timer drives the entry
    int32_t key;        // the claimant's task key: ClaimedEventTaskKey
    ClaimedEventCallback callback;
    int32_t timerId; // the id of the window timer started for the entry
};

constexpr int32_t kClaimedEventCapacity = 128;
constexpr uint32_t kClaimedEventIntervalMs = 10;
// Timer ids run 1 to this and then start at 1 again.
constexpr int32_t kLastClaimedEventTimerId = 0x10000;
// Message shown when the table is full.
constexpr int32_t kClaimedEventsFullMessage = 10208;

extern ClaimedEvent ClaimedEvents[kClaimedEventCapacity];
extern int32_t ClaimedEventCount;
// The key every claim stores and every dispatch matches (99 from start-up).
extern int32_t ClaimedEventTaskKey;
// A window value that matches the timer of any window (99 from start-up).
extern EventWindow ClaimedEventAnyWindow;

// Empties the table and sets the task key and the any-window value; the timer-id counter keeps
// running for the life of the process.
void InitClaimedEvents();
// Registers callback on window's 10 ms timer: 1 on success, 0 (after message 10208) when the
// table is full. An earlier entry of the same window and callback is released first.
int32_t ClaimEvent(EventWindow window, ClaimedEventCallback callback);
// Removes the first entry of that window, key and callback and stops its timer: 1 when one was
// removed, else 0.
int32_t ReleaseClaimedEvent(EventWindow window, int32_t key, ClaimedEventCallback callback);
// The window procedures' dispatch on a timer of window: calls every due entry in table order.
// An entry released by a callback is not called afterwards.
void DispatchClaimedEvents(EventWindow window, EventWindow mouseWindow);
// The id the next claim takes.
int32_t NextClaimedEventTimerId();

// Window timers, implemented by the build: SetTimer and KillTimer under Win32, a recording
// natively (platform/headless/recorded_timers.h). False when the timer cannot start.
bool StartWindowTimer(EventWindow window, int32_t timerId, uint32_t intervalMs);
void StopWindowTimer(EventWindow window, int32_t timerId);
