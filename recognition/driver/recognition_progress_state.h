#pragma once
// The page reading's progress, which the recognition driver keeps and the page store, the score
// model and the shell read and steer: whether a page is being read, which page-list entry, whether
// an engine pass runs, and whether the reading is to stop. Until the driver's thread is built,
// the stand-in in recognition/driver/recognition_driver_stand_ins.cpp holds it (nothing runs);
// the driver deletes that stand-in in the commit that brings its own.

#include <atomic>
#include <cstdint>

// The recognition thread and the user-interface thread both read and write these: atomic.
struct RecognitionProgressState {
    std::atomic<int32_t> running;         // a page is being read
    std::atomic<int32_t> entryIndex;      // the page-list entry being read; moves with its entry
    std::atomic<int32_t> engineBusy;      // an engine pass runs
    std::atomic<uint8_t> cancelRequested; // the reading is to stop
};
extern RecognitionProgressState RecognitionProgress;
