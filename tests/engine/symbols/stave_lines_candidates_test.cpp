// The first steps of the stave search: line chains with the thickness and skew estimates,
// column candidates, and stave fragments.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/engine_fault.h"
#include "engine/core/grouping.h"
#include "engine/symbols/stave_candidates.h"
#include "engine/symbols/stave_fragments.h"
#include "engine/symbols/stave_line_chains.h"
#include "tests/engine/symbols/stave_engine_fixture.h"

using namespace stave_test;

namespace {

// A chain of runs made by hand: node i holds run i, the head's tail is the last node.
struct HandChain {
    std::vector<VerticalSegment> runs;
    std::vector<GroupNode> nodes;

    void Link() {
        nodes.resize(runs.size());
        for (size_t i = 0; i < runs.size(); ++i)
            nodes[i] = {reinterpret_cast<intptr_t>(&runs[i]),
                        i + 1 < runs.size() ? &nodes[i + 1] : nullptr, nullptr};
        nodes[0].tail = &nodes.back();
    }
};

HandChain SlopingChain(int32_t count, int32_t drop) {
    HandChain chain;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t down = count > 1 ? i * drop / (count - 1) : 0;
        chain.runs.push_back({500 + i, 100 + down, 103 + down, 0, 0, 0});
    }
    chain.Link();
    return chain;
}

class StaveStepsTest : public StaveEngineTest {
protected:
    void UseThinLines() {
        PageLineThickness = 3072;
        PageLineSpread = 512;
    }
};

} // namespace

TEST_F(StaveStepsTest, LongFlatChainsMayDriftByATwentiethOfTheirLength) {
    struct Case {
        int32_t runs, drop;
        bool kept;
    };
    for (const Case c : {Case{4, 0, false}, Case{5, 0, true}, Case{101, 6, true},
                         Case{100, 6, false}, Case{200, 10, true}, Case{200, 11, false}}) {
        HandChain chain = SlopingChain(c.runs, c.drop);
        EXPECT_EQ(IsLongFlatChain(&chain.nodes[0]) != 0, c.kept) << c.runs << " " << c.drop;
    }
}

TEST_F(StaveStepsTest, ThicknessIsTheMeanAroundTheCommonestRunHeight) {
    Install(BlankPage(64, 64));
    HandChain chain;
    for (int32_t i = 0; i < 800; ++i)
        chain.runs.push_back({i, 10, i < 500 ? 12 : 13, 0, 0, 0});
    chain.runs.push_back({800, 10, 40, 0, 0, 0}); // a stem crossing: beyond the histogram
    chain.Link();
    Grouping.nodes = chain.nodes.data();
    Grouping.groupCount = 1;
    EXPECT_EQ(EstimateLineThickness(), 512);
    EXPECT_EQ(PageLineThickness, 2432); // 2.375 pixels
    EXPECT_EQ(PageLineSpread, 512);     // 0.484 pixels, raised to the least spread
    Grouping.nodes = nullptr;
    Grouping.groupCount = 0;
}

TEST_F(StaveStepsTest, NeighbouringRunsChainWhileTheyMoveLessThanFourRowsInAll) {
    for (const int32_t step : {1, 2}) {
        ResetEngine();
        ArenaCreate();
        TestPage page = BlankPage(200, 200);
        FillRect(page, 10, 100, 61, 103);
        FillRect(page, 61, 100 + step, 120, 103 + step);
        Install(page);
        ChainVerticalSegments();
        // One step of a row moves top and end by 2 together; two rows by 4, which parts them.
        EXPECT_EQ(CheckGroupCount(), step == 1 ? 1 : 2) << step;
        FilterGroups(IsLongFlatChain);
        EXPECT_EQ(EstimateSkewSlope(), step == 1 ? 9 : 0) << step; // 1 row over 109 columns
        EndGrouping();
    }
}

TEST_F(StaveStepsTest, PreparationStopsWhenThePollCancels) {
    TestPage page = BlankPage(400, 300);
    FillRect(page, 10, 100, 390, 103);
    Install(page);
    static int32_t polls;
    for (const int32_t cancelAt : {1, 2, 5, 11}) {
        polls = 0;
        static int32_t limit;
        limit = cancelAt;
        EXPECT_EQ(PrepareStaveSearch([](int32_t) { return ++polls < limit ? 1 : 0; }), 1);
        EXPECT_EQ(polls, cancelAt);
        EndGrouping();
    }
    EXPECT_EQ(PrepareStaveSearch(nullptr), 0);
    EXPECT_EQ(PageLineThickness, 3072);
}

TEST_F(StaveStepsTest, ALedgerLineAboveAStaveGivesOnlyTheStavesCandidate) {
    TestPage page = BlankPage(100, 400);
    for (int32_t k = 0; k < 5; ++k)
        FillRect(page, 0, 100 + 20 * k, 100, 103 + 20 * k);
    FillRect(page, 40, 80, 60, 83); // a ledger line one spacing above
    Install(page);
    UseThinLines();
    CollectColumnCandidates(5);
    EXPECT_GT(SpacingHistogram[20], 0);
    ASSERT_EQ(Grouping.itemCount, 100); // one candidate per column
    for (int32_t i = 0; i < Grouping.itemCount; ++i) {
        const auto* c = reinterpret_cast<const StaveCandidate*>(Grouping.items[i]);
        EXPECT_EQ(c->column, i);
        EXPECT_EQ(c->lines[0].top, 100);
        EXPECT_EQ(c->lines[4].end, 183);
        EXPECT_DOUBLE_EQ(CandidateSpacing(*c), 20.0);
    }
    EndGrouping();
}

TEST_F(StaveStepsTest, FewerLinesAreNotTakenInsideAStaveFoundBefore) {
    TestPage page = BlankPage(60, 400);
    for (int32_t k = 0; k < 5; ++k)
        FillRect(page, 0, 100 + 20 * k, 60, 103 + 20 * k);
    Install(page);
    UseThinLines();
    StaveSizeEstimate = 20480;
    CollectColumnCandidates(4);
    EXPECT_EQ(Grouping.itemCount, 60); // the lower four of five lines (overlapping the upper)
    EndGrouping();
    AddStraightStave(5, 101 * 1024 + 512, 20480, 0, 60);
    CollectColumnCandidates(4);
    EXPECT_EQ(Grouping.itemCount, 0);
    EndGrouping();
    // Nor at more than twice the page's stave size.
    ResetStaveSearch();
    UseThinLines();
    StaveSizeEstimate = 8 * 1024; // runs 20 apart pass at spacings down to 18
    CollectColumnCandidates(4);
    EXPECT_EQ(Grouping.itemCount, 0);
    EndGrouping();
}

TEST_F(StaveStepsTest, OverlappingCandidatesKeepTheLowerOne) {
    const StaveCandidate upper = FiveLines(7, 80, 20), lower = FiveLines(7, 100, 20);
    const StaveCandidate farLower = FiveLines(7, 141, 20);
    EXPECT_TRUE(CandidatesOverlap(upper, lower));     // 2 x 20 apart over top and end: 40
    EXPECT_FALSE(CandidatesOverlap(lower, farLower)); // 82 apart
    EXPECT_TRUE(CompareCandidates(upper, lower));
    EXPECT_FALSE(CompareCandidates(lower, upper));
}

TEST_F(StaveStepsTest, GapScoresFollowTheInkOfTheDrawnGapLines) {
    TestPage page = BlankPage(200, 300);
    for (int32_t k = 0; k < 5; ++k)
        FillRect(page, 0, 100 + 20 * k, 200, 103 + 20 * k);
    Install(page);
    for (int32_t*& rows : GapLineRows)
        ASSERT_TRUE(ArenaAllocArray(rows, PageBits.width));
    MeanLineSpacing = 20; // t = 819
    StaveFragment a{}, b{};
    a.first = FiveLines(10, 100, 20);
    a.last = FiveLines(50, 100, 20);
    b.first = FiveLines(90, 100, 20);
    b.last = FiveLines(150, 100, 20);
    // 40 inked gap columns score 600: ((819 x 6 / 4) x 600) / 1024 = 719.
    EXPECT_EQ(FragmentPairDistance(&a, &b, 819), 719);
    // Blank gap columns: every line missing.
    for (int32_t c = 50; c < 90; ++c)
        for (int32_t r = 0; r < 300; ++r)
            PageBits.rows[r * PageBits.wordsPerRow + (c >> 5)] &= ~(1u << (c & 31));
    EXPECT_EQ(FragmentPairDistance(&a, &b, 819), (1228 * 40 * 300) / 1024);
    // Line offsets alone can exceed the limit: no gap is drawn then.
    b.first = FiveLines(90, 111, 20);
    EXPECT_EQ(FragmentPairDistance(&a, &b, 819), 819 * 22);
    EXPECT_EQ(FragmentPairDistance(&b, &a, 819), 163840); // overlapping
    for (int32_t*& rows : GapLineRows)
        ArenaFreeArray(rows);

    int32_t rows[6] = {99, 119, 139, 159, 179, 199};
    EXPECT_EQ(ScoreGapColumn(rows, 5, 60), 300);
    EXPECT_EQ(ScoreGapColumn(rows, 5, 100), 15);
    EXPECT_EQ(ScoreGapColumn(rows, 6, 100), 25); // the sixth row has no line
    EXPECT_EQ(ScoreGapColumn(rows, 1, 60), 200);
    EXPECT_THROW(ScoreGapColumn(rows, 7, 100), EngineFault);
}

TEST_F(StaveStepsTest, FragmentsJoinOnlyLeftToRightAtSimilarSpacings) {
    Install(BlankPage(400, 300));
    MeanLineSpacing = 20;
    StaveFragment left{}, right{}, wider{}, narrowStart{};
    left.first = FiveLines(10, 100, 20);
    left.last = FiveLines(100, 100, 20);
    right.first = FiveLines(101, 100, 20);
    right.last = FiveLines(300, 100, 20);
    wider.first = FiveLines(101, 100, 23);
    wider.last = FiveLines(300, 100, 23);
    narrowStart.first = FiveLines(5, 100, 20);
    narrowStart.last = FiveLines(8, 100, 20);
    GroupNode l{reinterpret_cast<intptr_t>(&left), nullptr, nullptr};
    GroupNode r{reinterpret_cast<intptr_t>(&right), nullptr, nullptr};
    GroupNode w{reinterpret_cast<intptr_t>(&wider), nullptr, nullptr};
    GroupNode s{reinterpret_cast<intptr_t>(&narrowStart), nullptr, nullptr};
    l.tail = &l;
    r.tail = &r;
    w.tail = &w;
    s.tail = &s;
    for (int32_t*& rows : GapLineRows)
        ASSERT_TRUE(ArenaAllocArray(rows, PageBits.width));
    EXPECT_LT(FragmentDistance(&l, &r), INT_MAX);
    EXPECT_EQ(FragmentDistance(&r, &l), INT_MAX); // the right one is never the left neighbour
    EXPECT_EQ(FragmentDistance(&l, &w), INT_MAX); // spacings 15 % apart
    EXPECT_EQ(FragmentDistance(&l, &s), INT_MAX);
    for (int32_t*& rows : GapLineRows)
        ArenaFreeArray(rows);
    // A group shorter than 32 spacings, or with fewer than 8 spacings of candidates, is no stave.
    left.candidateCount = 91;
    narrowStart.candidateCount = 4;
    EXPECT_FALSE(IsStaveGroupLongEnough(&l)); // 90 columns < 640
    right.candidateCount = 200;
    r.tail = &r;
    EXPECT_FALSE(IsStaveGroupLongEnough(&r)); // 199 columns
    right.last = FiveLines(800, 100, 20);
    EXPECT_TRUE(IsStaveGroupLongEnough(&r));
    right.candidateCount = 159;
    EXPECT_FALSE(IsStaveGroupLongEnough(&r)); // fewer than 160 candidates
}
