/*
 * Joins stave fragments, which are runs of stave candidates from neighbouring columns, into long
 * staves across gaps. BuildStaveFragments copies each candidate group of two or more into a
 * StaveFragment, frees the candidate pass and restarts grouping with fragment addresses as items.
 * GroupStaveFragments builds groups, merges them with a short look-ahead box, refreshes each
 * group's nearest neighbour with a wide box, merges again under a looser limit, and keeps only
 * groups long enough to be staves. The distance between two fragments weighs the offsets of their
 * facing line ends against a score of the blank columns between them. Pair results are remembered
 * in an open-addressed table that exists, like GapLineRows, only during GroupStaveFragments.
 */
#include "engine/symbols/stave_fragments.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/grouping.h"
#include "engine/core/pixel_queries.h"
#include "engine/symbols/stave_candidates.h"

namespace {

// Fragments group in cells of 32 columns by 8 rows. The first merge joins across short gaps
// (search 8 spacings ahead); the second across long ones (48 spacings) with a looser limit.
constexpr int32_t kFragmentCellWidth = 32;
constexpr int32_t kFragmentCellHeight = 8;
// Merge limits in FragmentDistance units: the first merge only joins groups under 2730, the second
// under 19456.
constexpr int32_t kFragmentLimit = 2730;
constexpr int32_t kFragmentWideLimit = 19456;
constexpr double kNearSearchSpacings = 8;
constexpr double kWideSearchSpacings = 48;
// The distance given to a pair whose second fragment does not start to the right of the first's
// last column.
constexpr int32_t kOverlappingFragments = 163840;
constexpr int32_t kLineOffsetsOnly = 16384; // above it the gap is not drawn

// ScoreGapColumn's table: the score of a column by line count (rows) and number of lines
// without ink (columns). An inked column scores 15; the scores grow steeply with the missing
// lines so that a gap of blank columns cannot pass for lines interrupted by symbols.
constexpr int32_t kGapColumnScores[kMaxStaveLines][kMaxStaveLines + 1] = {
    {15, 200},
    {15, 58, 225},
    {15, 38, 99, 250},
    {15, 31, 64, 133, 275},
    {15, 27, 50, 91, 165, 300},
    {15, 25, 42, 70, 117, 195, 325},
};

// Fragment grouping items are fragment addresses, as BuildStaveFragments adds them.
const StaveFragment* Fragment(intptr_t item) {
    return reinterpret_cast<const StaveFragment*>(item);
}
const StaveFragment* Fragment(const GroupNode* node) {
    return Fragment(node->item);
}

// The spacing of a fragment group: the mean of its first and last candidates' spacings.
double GroupSpacing(const GroupNode* group) {
    return (CandidateSpacing(Fragment(group)->first) +
            CandidateSpacing(Fragment(group->tail)->last)) /
           2;
}

int32_t Round(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// Spans horizontally from the first candidate's column to spacingsAhead spacings past the last
// one, capped at the page width. Vertically it spans the two top-line rows with two spacings above
// and below. With a spacing of 20, the near box reaches 160 columns ahead and has 40 rows of
// margin.
GroupSearchBox FragmentBox(const GroupNode* group, double spacingsAhead) {
    const StaveCandidate& first = Fragment(group)->first;
    const StaveCandidate& last = Fragment(group->tail)->last;
    const double m = GroupSpacing(group);
    const int32_t top = std::min(first.lines[0].top, last.lines[0].top);
    const int32_t bottom = std::max(first.lines[0].top, last.lines[0].top);
    return {first.column, top - Round(2 * m),
            std::min(PageBits.width, last.column + Round(spacingsAhead * m)),
            bottom + Round(2 * m)};
}

} // namespace

// Tests four rows from each line's row. Example: five lines with two of them blank score 50.
int32_t ScoreGapColumn(const int32_t* rows, int32_t n, int32_t column) {
    EngineCheck(n >= 1 && n <= kMaxStaveLines);
    int32_t empty = 0;
    for (int32_t k = 0; k < n; ++k)
        if (CountBlackInColumn(column, rows[k], rows[k] + 4) == 0)
            ++empty;
    return kGapColumnScores[n - 1][empty];
}

// yP and yQ are doubled rows; a line slot holds one row for each column from c0 up to c1
// exclusive. The start error depends on whether yP falls on a half row. Example: yP = 20, yQ = 24,
// span 4 gives rows 10, 10, 11, 11; the row reaches 12 only at c1.
void FillLineSteps(int32_t line, int32_t yP, int32_t c0, int32_t yQ, int32_t c1) {
    EngineCheck(c0 < c1);
    CheckEngineIndex(line, kMaxStaveLines);
    int32_t* rows = CheckEnginePointer(GapLineRows[line]);
    // Bresenham's steps between doubled rows: the row moves by one whenever the error runs out.
    const int32_t d = std::abs(yQ - yP);
    const int32_t step = yQ < yP ? -1 : 1;
    const int32_t span = c1 - c0;
    int64_t error = int64_t{yP % 2 != 0 ? 2 : 4} * span - d;
    int32_t row = yP / 2;
    for (int32_t i = 0; i < span; ++i) {
        rows[i] = row;
        error -= 2 * int64_t{d};
        if (error < 0) {
            row += step;
            error += 4 * int64_t{span};
        }
    }
}

// Sums column scores from c0 up to, but not including, c1, which is the later fragment's own
// column. The per-line rows are filled before any column is scored.
int32_t ScoreLineGap(const int32_t* yP, int32_t c0, const int32_t* yQ, int32_t c1, int32_t n) {
    EngineCheck(c0 <= c1 && c0 >= 0 && c1 < PageBits.width);
    if (c0 == c1)
        return 0;
    for (int32_t k = 0; k < n; ++k)
        FillLineSteps(k, yP[k], c0, yQ[k], c1);
    int32_t g = 0;
    int32_t rows[kMaxStaveLines];
    for (int32_t c = c0; c < c1; ++c) {
        for (int32_t k = 0; k < n; ++k)
            rows[k] = GapLineRows[k][c - c0];
        g += ScoreGapColumn(rows, n, c);
    }
    return g;
}

// Each line's top and end offsets are corrected by the skew drift over the gap. The worst line,
// times t, is the offset cost, and above kLineOffsetsOnly that cost alone is returned. Otherwise
// the gap score, scaled by 1.5 t / 1024, is combined with it as a hypotenuse. Example: t = 800 and
// a worst offset of 4 give a cost of 3200. Ten fully inked columns of five lines give g = 150 and
// x = 175, for a distance of about 3204.
int32_t FragmentPairDistance(const StaveFragment* a, const StaveFragment* b, int32_t t) {
    const StaveCandidate& p = a->last;
    const StaveCandidate& q = b->first;
    const int32_t gap = q.column - p.column;
    if (gap <= 0)
        return kOverlappingFragments;
    const int32_t drift = static_cast<int32_t>((int64_t{StaveSearchSkew} * gap + 512) >> 10);
    const int32_t n = a->first.lineCount;
    int64_t cost = 0;
    for (int32_t k = 0; k < n; ++k) {
        const int64_t d = std::abs(p.lines[k].end - q.lines[k].end + drift) +
                          std::abs(p.lines[k].top - q.lines[k].top + drift);
        cost = std::max(cost, t * d);
    }
    if (cost > kLineOffsetsOnly)
        return static_cast<int32_t>(std::min<int64_t>(cost, INT_MAX));
    // Doubled rows 1.5 above the line centres: the gap columns are tested on four rows around
    // each line.
    int32_t yP[kMaxStaveLines], yQ[kMaxStaveLines];
    for (int32_t k = 0; k < n; ++k) {
        yP[k] = p.lines[k].top + p.lines[k].end - 3;
        yQ[k] = q.lines[k].top + q.lines[k].end - 3;
    }
    const int64_t g = ScoreLineGap(yP, p.column, yQ, q.column, n);
    const int64_t x = ((int64_t{t} * 6 / 4) * g) / 1024;
    const double distance = std::sqrt(double(cost) * double(cost) + double(x) * double(x));
    return static_cast<int32_t>(std::min(distance, double(INT_MAX)));
}

// Keys use 1-based indices so that no pair has key 0, which marks an empty slot; (a, b) and (b, a)
// are different keys. Probing is linear from the hash's top bits. Stopping insertion at three
// quarters full leaves empty slots, so the probe loop always ends.
int32_t RememberedPairDistance(const StaveFragment* a, const StaveFragment* b, int32_t t) {
    if (!FragmentPairMemos)
        return FragmentPairDistance(a, b, t);
    const int64_t key = (int64_t{a - StaveFragments + 1} << 32) | int64_t{b - StaveFragments + 1};
    const uint64_t hash = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    for (uint32_t slot = static_cast<uint32_t>(hash >> 40);; ++slot) {
        FragmentPairMemo& memo = FragmentPairMemos[slot & FragmentPairMemoMask];
        if (memo.key == key)
            return memo.distance;
        if (memo.key != 0)
            continue;
        const int32_t distance = FragmentPairDistance(a, b, t);
        // Three quarters full: the rest is computed each time.
        if (FragmentPairMemoCount < (FragmentPairMemoMask + 1) / 4 * 3) {
            memo = {key, distance, 0};
            ++FragmentPairMemoCount;
        }
        return distance;
    }
}

// The first candidate's column and top-line top.
GridPoint FragmentKey(const GroupNode* group) {
    const StaveCandidate& first = Fragment(group)->first;
    return {first.column, first.lines[0].top};
}

const GroupSearchBox* FragmentSearchBox(GroupSearchBox* out, const GroupNode* group) {
    *out = FragmentBox(group, kNearSearchSpacings);
    return out;
}

const GroupSearchBox* FragmentSearchBoxWide(GroupSearchBox* out, const GroupNode* group) {
    *out = FragmentBox(group, kWideSearchSpacings);
    return out;
}

// Only groups that start strictly to the right and whose spacings are within 10% of each other get
// a finite distance. The two chains are interleaved by stepping the current chain up to the
// other's start, scoring that hand-over, then swapping. Example: members at columns 0 and 300
// against one at 100 score 0→100, then 100→300, and the worse of the two is kept.
int32_t FragmentDistance(const GroupNode* group, const GroupNode* other) {
    if (Fragment(group)->first.column >= Fragment(other)->first.column)
        return INT_MAX;
    const double ma = GroupSpacing(group), mb = GroupSpacing(other);
    if (mb > 1.1 * ma || ma > 1.1 * mb)
        return INT_MAX;
    const int32_t t = Round(16384.0 / MeanLineSpacing);
    // Walk the two member chains in column order and score every place where one chain hands
    // over to the other; the worst hand-over is the distance.
    int32_t cost = 0;
    const GroupNode* a = group;
    const GroupNode* b = other;
    for (;;) {
        while (a->next && Fragment(a->next)->first.column < Fragment(b)->first.column)
            a = a->next;
        cost = std::max(cost, RememberedPairDistance(Fragment(a), Fragment(b), t));
        const GroupNode* after = a->next;
        a = b;
        b = after;
        if (!b)
            return cost;
    }
}

// Fragments carry no group data to combine.
void KeepFragmentData(GroupNode*, GroupNode*) {}

int32_t CompareFragmentsByColumn(intptr_t a, intptr_t b) {
    return Fragment(a)->first.column - Fragment(b)->first.column;
}

// Returns 1 or 0. With a spacing of 20, a group must span at least 640 columns and hold at least
// 160 candidates.
int32_t IsStaveGroupLongEnough(const GroupNode* group) {
    const double m = GroupSpacing(group);
    const int32_t length = Fragment(group->tail)->last.column - Fragment(group)->first.column;
    int32_t candidates = 0;
    for (const GroupNode* n = group; n; n = n->next)
        candidates += Fragment(n)->candidateCount;
    // At least 32 spacings long and 8 spacings of columns with candidates.
    return length >= Round(32 * m) && candidates >= Round(8 * m);
}

// Reads the group's items as candidates, because the candidate grouping is still open here. Each
// member adds its doubled first-to-last line distance to the spacing sum and 2n − 2 to the weight,
// so sum / weight is the mean line distance. Only the first and last candidates are copied into
// the fragment.
void AddStaveFragment(const GroupNode* group) {
    const StaveCandidate* first = reinterpret_cast<const StaveCandidate*>(group->item);
    const StaveCandidate* last = reinterpret_cast<const StaveCandidate*>(group->tail->item);
    int32_t count = 0;
    const int32_t n = first->lineCount;
    for (const GroupNode* node = group; node; node = node->next) {
        const StaveCandidate* c = reinterpret_cast<const StaveCandidate*>(node->item);
        FragmentSpacingWeight += 2 * n - 2;
        FragmentSpacingSum +=
            c->lines[n - 1].top + c->lines[n - 1].end - c->lines[0].top - c->lines[0].end;
        ++count;
    }
    StaveFragment& f = StaveFragments[StaveFragmentCount++];
    f.first = *first;
    f.last = *last;
    f.candidateCount = count;
    f.spare = 0;
}

// The fragments are copied before EndGrouping and FreePassCandidates, since the group items point
// into the pass's candidates. The new grouping holds pointers into StaveFragments, so that array
// must not move while it is open. At least one slot is allocated even with no groups.
void BuildStaveFragments() {
    const int32_t groups = CheckGroupCount();
    ArenaFreeArray(StaveFragments);
    if (!ArenaAllocArray(StaveFragments, std::max(groups, 1)))
        FailHeap();
    StaveFragmentCount = 0;
    for (int32_t g = 0; g < Grouping.groupCount; ++g) {
        const GroupNode* group = GroupAt(g);
        if (!group->tail || !group->next) // single candidates never become fragments
            continue;
        EngineCheck(StaveFragmentCount < groups);
        AddStaveFragment(group);
    }
    EndGrouping();
    FreePassCandidates();
    BeginGrouping();
    for (int32_t i = 0; i < StaveFragmentCount; ++i)
        AddGroupingItem(reinterpret_cast<intptr_t>(&StaveFragments[i]));
}

void GroupStaveFragments() {
    for (int32_t k = 0; k < kMaxStaveLines; ++k)
        if (!ArenaAllocArray(GapLineRows[k], PageBits.width))
            FailHeap();
    // A power of two, so that slot & mask wraps. It doubles from 1024 until it reaches 64 slots
    // per fragment or kLargestFragmentMemo: 100 fragments give 8192.
    int32_t slots = 1024;
    while (slots < kLargestFragmentMemo && slots < 64 * int64_t{StaveFragmentCount})
        slots *= 2;
    if (!ArenaAllocArray(FragmentPairMemos, slots))
        FailHeap();
    FragmentPairMemoMask = slots - 1;
    FragmentPairMemoCount = 0;
    BuildGroups(FragmentDistance, FragmentKey, FragmentSearchBox, kFragmentCellWidth,
                kFragmentCellHeight);
    MergeGroups(FragmentDistance, KeepFragmentData, FragmentSearchBox, CompareFragmentsByColumn,
                kFragmentLimit);
    // Every group looks again for its nearest, this time across long gaps, before the second
    // merge.
    for (int32_t g = 0; g < Grouping.groupCount; ++g) {
        // Groups with no tail are passed over.
        if (!GroupAt(g)->tail)
            continue;
        int32_t d = INT_MAX;
        const int32_t nearest = FindNearestGroup(g, FragmentSearchBoxWide, FragmentDistance, &d);
        UpdateGroupNeighbour(g, nearest, d);
    }
    MergeGroups(FragmentDistance, KeepFragmentData, FragmentSearchBoxWide, CompareFragmentsByColumn,
                kFragmentWideLimit);
    // The gap buffers and memo are released before filtering, which needs neither.
    for (int32_t k = 0; k < kMaxStaveLines; ++k)
        ArenaFreeArray(GapLineRows[k]);
    ArenaFreeArray(FragmentPairMemos);
    FragmentPairMemoMask = 0;
    FragmentPairMemoCount = 0;
    FilterGroups(IsStaveGroupLongEnough);
}
