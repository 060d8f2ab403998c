/*
 * Holds the one solver state. A time signature is stored only when both parts are non-negative;
 * otherwise both become -1, and the bar length is derived from the stored pair. Each reset makes
 * the given bar the penalty-0 best and zeroes the call count.
 */
#include "recognition/interpret/rhythm_solver_state.h"

RhythmSolverState RhythmSolver;

void SetSolverTimeSignature(int32_t numerator, int32_t denominatorCode) {
    bool known = numerator >= 0 && denominatorCode >= 0;
    RhythmSolver.numerator = known ? numerator : -1;
    RhythmSolver.denominatorCode = known ? denominatorCode : -1;
    RhythmSolver.barLength = BarLengthUnits(RhythmSolver.numerator, RhythmSolver.denominatorCode);
}

void ResetBestCandidate(const RhythmBar& bar, const int32_t ends[4], int32_t count) {
    CopyRhythmBar(RhythmSolver.best, bar);
    RhythmSolver.bestPenalty = 0;
    for (int32_t v = 0; v < 4; ++v)
        RhythmSolver.bestEnds[v] = ends[v];
    RhythmSolver.bestCount = count;
    RhythmSolver.calls = 0;
}
