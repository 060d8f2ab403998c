/*
 * Drives the rhythm solver one bar at a time. Every call reuses SolveTable and Rewrite, so calls
 * must not overlap. PrepareSearch keeps the order the search relies on: first the time signature,
 * then the voices, then the voice ends. The best store is reset last from the assigned bar, so the
 * search starts with that bar as its penalty-0 candidate.
 */
#include "recognition/interpret/rhythm_solver.h"

#include "platform/settings_groups.h"
#include "recognition/interpret/rhythm_search.h"
#include "recognition/interpret/rhythm_solver_state.h"
#include "recognition/interpret/rhythm_voices.h"
#include "recognition/interpret/rhythm_write_back.h"
#include "score/score_state.h"
#include "score/stream_buffers.h"

namespace {

// The bar being solved and its rewrite, kept between bars so no bar allocates.
RhythmBar SolveTable;
BarRewrite Rewrite;

// Voices, ends and the best store prepared for a search of bar.
void PrepareSearch(RhythmBar& bar, int32_t numerator, int32_t denominatorCode, int32_t staffSlot) {
    SetSolverTimeSignature(numerator, denominatorCode);
    JoinSingleNoteBeams(bar);
    // AssignVoices reads the values as RhythmSolver stored them, so a signature with only one
    // known part reaches it as -1, -1.
    AssignVoices(bar, RhythmSolver.numerator, RhythmSolver.denominatorCode, staffSlot);
    int32_t ends[4], count;
    ComputeVoiceEnds(bar, ends, &count);
    if (RhythmSolver.barLength >= 0)
        CompleteShortVoices(ends, RhythmSolver.barLength);
    ResetBestCandidate(bar, ends, count);
}

} // namespace

int32_t SolveBarRhythm(uint8_t* bar, int32_t length, int32_t capacity, int32_t firstRow,
                       int32_t numerator, int32_t denominatorCode, int32_t staffSlot) {
    RhythmBar& events = SolveTable;
    BuildRhythmEvents(bar, 0, length, firstRow, events);
    PrepareSearch(events, numerator, denominatorCode, staffSlot);
    int32_t barLength = RhythmSolver.barLength;
    if (barLength >= 0) {
        // Only a bar with a time signature is searched, with removals allowed. A bar without one
        // is still written back with its voices assigned.
        SearchBarRhythm(events, 0, 0, 0, 0, 0, staffSlot, false);
        // The winner is taken when it makes every voice end at the bar line, or when it only
        // dropped optional rests.
        if (RhythmSolver.bestPenalty < 0 || CommonVoiceEnd(RhythmSolver.bestEnds, barLength) != -1)
            CopyRhythmBar(events, RhythmSolver.best);
    }
    return WriteBackBar(bar, length, capacity, 0, length, events, firstRow, true);
}

int32_t PrepareBarRhythm(int32_t staffSlot, int32_t barStart, int32_t barEnd, int32_t firstRow,
                         int32_t numerator, int32_t denominatorCode) {
    if (staffSlot < 0 || staffSlot >= kStaffSlots || PageStreams[staffSlot] == nullptr ||
        barStart < 0 || barEnd > PageStreamLengths[staffSlot] || barStart >= barEnd)
        return barEnd;
    SetSolverTimeSignature(numerator, denominatorCode);
    RhythmBar& events = SolveTable;
    BuildRhythmEvents(PageStreams[staffSlot], barStart, barEnd, firstRow, events);
    AssignVoices(events, RhythmSolver.numerator, RhythmSolver.denominatorCode, staffSlot);
    RewriteBar(PageStreams[staffSlot], barStart, barEnd, events, firstRow,
               !GeneralSettings.advancedCorrection, Rewrite);
    // Example: a 40-byte bar rewritten as 46 bytes needs 6 more reserved. A 36-byte rewrite gives
    // growth -4, reserves nothing and shortens the stream by 4 through newEnd - barEnd.
    int32_t growth = static_cast<int32_t>(Rewrite.bytes.size()) - (barEnd - barStart);
    if (growth > 0 && !ReservePageStream(staffSlot, growth))
        return barEnd;
    int32_t newEnd = ApplyBarRewrite(PageStreams[staffSlot], PageStreamLengths[staffSlot], barStart,
                                     barEnd, Rewrite, firstRow);
    PageStreamLengths[staffSlot] += newEnd - barEnd;
    return newEnd;
}

bool EvaluateBarRhythm(RhythmBar& bar, int32_t numerator, int32_t denominatorCode, int32_t ends[4],
                       int32_t* eventCount, int32_t staffSlot) {
    PrepareSearch(bar, numerator, denominatorCode, staffSlot);
    // Unlike SolveBarRhythm, this searches even when barLength is -1. The best events are not
    // copied into bar; only their ends and count are reported.
    SearchBarRhythm(bar, 0, 0, 0, 0, 0, staffSlot, true);
    for (int32_t v = 0; v < 4; ++v)
        ends[v] = RhythmSolver.bestEnds[v];
    if (eventCount != nullptr)
        *eventCount = RhythmSolver.bestCount;
    return true;
}
