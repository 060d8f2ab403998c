#pragma once
// The rhythm solver's state for the bar being solved: its time signature, the search's call
// counter and the best candidate found. One instance: the solver runs on one thread, one bar at
// a time, and is not re-entrant.

#include "recognition/interpret/rhythm_events.h"

#include <cstdint>

// Calls one bar's search may make, and the deepest combination of changes it tries.
constexpr int32_t kMaxSearchCalls = 4096;
constexpr int32_t kMaxSearchDepth = 8;

struct RhythmSolverState {
    int32_t numerator = -1;       // -1 without a time signature
    int32_t denominatorCode = -1; // denominator 128 >> code
    int32_t barLength = -1;       // units, -1 without a time signature
    int32_t calls = 0;
    // The best candidate: its events, its penalty, its voice ends and its event count.
    RhythmBar best;
    int32_t bestPenalty = 0;
    int32_t bestEnds[4] = {};
    int32_t bestCount = 0;
};
extern RhythmSolverState RhythmSolver;

// Sets the solver's time signature (-1 for none) and its bar length.
void SetSolverTimeSignature(int32_t numerator, int32_t denominatorCode);
// Makes bar, with penalty 0, the best candidate so far and resets the call counter.
void ResetBestCandidate(const RhythmBar& bar, const int32_t ends[4], int32_t count);
