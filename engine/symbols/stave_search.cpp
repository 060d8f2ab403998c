#include "engine/symbols/stave_search.h"

#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/vertical_segments.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/recognition_cancel.h"
#include "engine/symbols/stave_assembly.h"
#include "engine/symbols/stave_candidates.h"
#include "engine/symbols/stave_finish.h"
#include "engine/symbols/stave_line_chains.h"

namespace {

ErrorToken StaveSearchToken = nullptr;

// A poll that reports cancellation ends the search.
struct Cancelled {};

void Poll() {
    if (CheckUserCancel(1) == 0)
        throw Cancelled{};
}

void Report(StaveSearchProgress progress, int32_t percent) {
    if (progress)
        progress(percent);
}

// The passes of one line count: candidates, staves, three adjustments.
void SearchStavesOf(int32_t n) {
    Poll();
    CollectStaveLines(n);
    Poll();
    AssembleStaves(n);
    Poll();
    AdjustStaves(n);
}

int32_t SearchSteps(StaveSearchProgress progress) {
    Report(progress, 0);
    if (FindVerticalSegments(CheckUserCancel) != 0) {
        StaveSearchToken = kTokenNoVerticalSegments;
        return kStaveSearchToken;
    }
    Poll();
    Report(progress, 10);
    if (PrepareStaveSearch(CheckUserCancel) != 0)
        return kStaveSearchStopped;

    Report(progress, 25);
    Poll();
    CollectStaveLines(5);
    Report(progress, 50);
    Poll();
    AssembleStaves(5);
    Poll();
    AdjustStaves(5);
    Report(progress, 60);
    SearchStavesOf(6);
    Poll();

    // The staves of five and six lines settle the page's stave size, which bounds the spacing
    // of the staves with fewer lines.
    StaveSizeEstimate = EstimatePageStaveSize();
    TidyStaves();
    Report(progress, 65);
    constexpr int32_t kFewerLines[] = {4, 3, 2, 1};
    constexpr int32_t kProgressAfter[] = {65, 70, 75, 90};
    for (int32_t i = 0; i < 4; ++i) {
        SearchStavesOf(kFewerLines[i]);
        Report(progress, kProgressAfter[i]);
    }

    Poll();
    const ErrorToken token = FinishStaves();
    Poll();
    Report(progress, 100);
    StaveSearchToken = token;
    return token ? kStaveSearchToken : kStaveSearchFound;
}

} // namespace

int32_t SearchPageStaves(StaveSearchProgress progress) {
    StaveSearchToken = nullptr;
    if (PageBits.width > kLargestPageSide || PageBits.height > kLargestPageSide) {
        StaveSearchToken = kTokenPageTooLarge;
        ReportEngineError(kTokenPageTooLarge);
        return kStaveSearchToken;
    }
    try {
        EngineCheck(PageBits.rows != nullptr);
        return SearchSteps(progress);
    } catch (const Cancelled&) {
        // Nothing of a cancelled search is read; its lists go now rather than with the engine's
        // release.
        ResetStaveSearch();
        return kStaveSearchStopped;
    } catch (...) {
        // The search's own arrays go while the arena that holds some of them still exists.
        ResetStaveSearch();
        throw;
    }
}

void SetStaveSearchToken(ErrorToken token) {
    StaveSearchToken = token;
}

ErrorToken GetStaveSearchToken() {
    return StaveSearchToken;
}
