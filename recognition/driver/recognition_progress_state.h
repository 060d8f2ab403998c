#pragma once
// The page reading's progress: how far the run has come and whether it is to stop. The
// recognition thread writes it during a run; the user-interface thread starts the run, reads it
// to colour the page list, to refuse closing and to show the staves of the page being read, and
// sets `cancelled` to stop the run. The page store, the score model and the shell read and
// steer it; recognition/driver/recognition_progress.h holds the operations over it.

#include <atomic>
#include <cstdint>

// Both threads read and write these: atomic.
struct RecognitionProgressState {
    std::atomic<int32_t> scale; // progress units that make a full bar
    std::atomic<int32_t> value; // progress so far, in units of scale
    // The page-list entry being read; moves with its entry when the table is reordered.
    std::atomic<int32_t> page;
    std::atomic<int32_t> markerRow; // a page row the scanned-page view marks; 0 at every start
    // 1 while the run loads the scan and has no staves yet (the page view then shows none).
    std::atomic<int32_t> locatingStaves;
    std::atomic<int32_t> running;          // a run is on: no close, no second run
    std::atomic<uint32_t> requesterThread; // the thread that started the run
    // The run is to stop, or has stopped, by the user's wish or by a failure. Sticky: the next
    // run clears it.
    std::atomic<uint8_t> cancelled;
    std::atomic<int32_t> nextPoll;         // earliest time (1/100 s) of the next Escape test
    std::atomic<uint8_t> suppressRepaint;  // progress changes do not repaint
    std::atomic<uintptr_t> progressWindow; // the page list window, which draws the bar
    std::atomic<uint8_t> groupFinished;    // a stave group was written into page streams
};
extern RecognitionProgressState RecognitionProgress;
