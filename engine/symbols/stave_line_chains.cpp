#include "engine/symbols/stave_line_chains.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_state.h"
#include "engine/core/grouping.h"
#include "engine/core/integer_profiles.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/stave_search_state.h"

namespace {

// Chaining: grid cells of 4 columns by 32 rows, and neighbouring runs chain while their tops
// and ends differ by at most 3 rows together.
constexpr int32_t kChainCellWidth = 4;
constexpr int32_t kChainCellHeight = 32;
constexpr int32_t kChainLimit = 4;
constexpr int32_t kSearchRows = 8; // rows above and below a run where its neighbour may start

const VerticalSegment* Run(const GroupNode* node) {
    return reinterpret_cast<const VerticalSegment*>(node->item);
}
const VerticalSegment* FirstRun(const GroupNode* chain) {
    return Run(chain);
}
const VerticalSegment* LastRun(const GroupNode* chain) {
    return Run(chain->tail);
}

bool Cancelled(EngineCancelFunction poll) {
    return poll && poll(1) == 0;
}

} // namespace

GridPoint SegmentKey(const GroupNode* chain) {
    return {FirstRun(chain)->column, FirstRun(chain)->top};
}

const GroupSearchBox* SegmentSearchBox(GroupSearchBox* out, const GroupNode* chain) {
    const VerticalSegment* last = LastRun(chain);
    *out = {last->column + 1, last->top - kSearchRows, last->column + 2, last->end + kSearchRows};
    return out;
}

int32_t SegmentDistance(const GroupNode* chain, const GroupNode* other) {
    const VerticalSegment* a = LastRun(chain);
    const VerticalSegment* b = FirstRun(other);
    if (b->column != a->column + 1)
        return INT_MAX;
    return std::abs(a->top - b->top) + std::abs(a->end - b->end);
}

void KeepSegmentData(GroupNode*, GroupNode*) {}

int32_t IsLongFlatChain(const GroupNode* chain) {
    if (CountGroupMembers(chain) < 5)
        return 0;
    const VerticalSegment* f = FirstRun(chain);
    const VerticalSegment* l = LastRun(chain);
    // The ends may drift by a twentieth of the length (plus a pixel).
    const int32_t w = l->column - f->column + 20;
    return 20 * std::abs(l->top - f->top) <= w && 20 * std::abs(l->end - f->end) <= w;
}

int32_t HasFewThickRuns(const GroupNode* chain) {
    const int32_t tallest = (PageLineThickness + 3 * PageLineSpread + 1024) >> 10;
    int32_t runs = 0, tall = 0;
    for (const GroupNode* n = chain; n; n = n->next) {
        ++runs;
        if (Run(n)->end - Run(n)->top > tallest)
            ++tall;
    }
    return 100 * tall < runs;
}

int32_t FollowsSkew(const GroupNode* chain) {
    const VerticalSegment* f = FirstRun(chain);
    const VerticalSegment* l = LastRun(chain);
    const int64_t dx = l->column - f->column;
    const int64_t predicted = (int64_t{StaveSearchSkew} * dx * 2 + 512) >> 10;
    const int64_t d = (l->top + l->end) - predicted - (f->top + f->end);
    // The centre rises as the skew predicts within 2 % of the length plus 2 pixels.
    return 50 * std::llabs(d) < 2 * dx + 200;
}

void AddChainHeights(const GroupNode* chain) {
    for (const GroupNode* n = chain; n; n = n->next) {
        const int32_t h = Run(n)->end - Run(n)->top;
        if (h < kThicknessHistogramSize)
            ++ThicknessHistogram[h];
    }
}

void AddChainSlope(const GroupNode* chain) {
    const VerticalSegment* f = FirstRun(chain);
    const VerticalSegment* l = LastRun(chain);
    SkewRiseSum += (l->top + l->end) - (f->top + f->end);
    SkewRunSum += l->column - f->column;
}

int32_t EstimateLineThickness() {
    std::memset(ThicknessHistogram, 0, sizeof ThicknessHistogram);
    for (int32_t g = 0; g < Grouping.groupCount; ++g)
        if (Grouping.nodes[g].tail)
            AddChainHeights(&Grouping.nodes[g]);
    const int32_t m = ArgMaxInRange(ThicknessHistogram, 1, kThicknessHistogramSize - 1);
    // The heights up to half as much again as the commonest one, so that runs thickened by
    // crossing symbols do not pull the mean up.
    const int32_t k = std::min(kThicknessHistogramSize - 1, (3 * m + 4) / 2);
    int64_t n = 0, s1 = 0, s2 = 0;
    for (int32_t i = 1; i <= k; ++i) {
        n += ThicknessHistogram[i];
        s1 += int64_t{i} * ThicknessHistogram[i];
        s2 += int64_t{i} * i * ThicknessHistogram[i];
    }
    if (n == 0) {
        // No chain: the page has no stave lines, and no stave will be found. Neutral values keep
        // the later thresholds sane.
        PageLineThickness = 1024;
        PageLineSpread = 512;
        return PageLineSpread;
    }
    const double mean = double(s1) / double(n);
    const double deviation = std::sqrt(std::max(0.0, (double(s2) - n * mean * mean) / double(n)));
    PageLineThickness = static_cast<int32_t>(std::lround(mean * 1024));
    PageLineSpread =
        std::max({static_cast<int32_t>(std::lround(deviation * 1024)), PageLineThickness / 8, 512});
    return PageLineSpread;
}

int32_t EstimateSkewSlope() {
    SkewRiseSum = 0;
    SkewRunSum = 0;
    for (int32_t g = 0; g < Grouping.groupCount; ++g)
        if (Grouping.nodes[g].tail)
            AddChainSlope(&Grouping.nodes[g]);
    // The rise is summed in doubled rows.
    const int32_t slope =
        SkewRunSum == 0 ? 0
                        : static_cast<int32_t>(std::lround(SkewRiseSum * 1024 / (SkewRunSum * 2)));
    StaveSearchSkew = slope;
    PageSkew = slope;
    return slope;
}

void ChainVerticalSegments() {
    BeginGrouping();
    // Room for every segment at once rather than in the pass's steps of 5000.
    if (VerticalSegmentCount > Grouping.itemCapacity) {
        if (!ArenaResizeArrayOf(Grouping.items, Grouping.itemCapacity, VerticalSegmentCount))
            FailHeap();
        Grouping.itemCapacity = VerticalSegmentCount;
    }
    for (int32_t i = 0; i < VerticalSegmentCount; ++i)
        AddGroupingItem(reinterpret_cast<intptr_t>(&VerticalSegments[i]));
    BuildGroups(SegmentDistance, SegmentKey, SegmentSearchBox, kChainCellWidth, kChainCellHeight);
    MergeGroups(SegmentDistance, KeepSegmentData, SegmentSearchBox, nullptr, kChainLimit);
}

int32_t PrepareStaveSearch(EngineCancelFunction poll) {
    // Chain the runs; keep the long flat chains, measure the lines, drop chains with many thick
    // runs (lines through text or beams), measure the skew, drop chains against it, measure
    // again; then close the pass and empty the stave table. The poll runs before every step.
    using Step = void (*)();
    static constexpr Step kSteps[] = {
        ChainVerticalSegments,
        [] { FilterGroups(IsLongFlatChain); },
        [] { EstimateLineThickness(); },
        [] { FilterGroups(HasFewThickRuns); },
        [] { EstimateSkewSlope(); },
        [] { FilterGroups(FollowsSkew); },
        [] { EstimateLineThickness(); },
        [] { EstimateSkewSlope(); },
        EndGrouping,
        [] {
            for (int32_t i = 0; i < EngineStaveCount; ++i)
                FreeEngineStaveArrays(&EngineStaves[i]);
            EngineStaveCount = 0;
        },
    };
    for (Step step : kSteps) {
        if (Cancelled(poll))
            return 1;
        step();
    }
    return Cancelled(poll) ? 1 : 0;
}
