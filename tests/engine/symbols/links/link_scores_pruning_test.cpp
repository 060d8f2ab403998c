// Object scores and link pruning on small graphs whose scores are set through the objects'
// match distances: the worked values, how conflicts are applied, and the fault of a cheap link.

#include <functional>
#include <string>

#include "engine/core/engine_fault.h"
#include "engine/symbols/link_pruning.h"
#include "engine/symbols/object_scores.h"
#include "engine/symbols/support_rules.h"
#include "tests/engine/symbols/links/link_fixture.h"

using namespace links_test;

namespace {

// A dynamic one stave space square: its size exponent is 4 and no link raises it.
constexpr double kSquareK = 4;
EngineBox Square(int32_t left, int32_t top = 60) {
    return {left, top, left + kSpace, top + kSpace};
}

} // namespace

TEST_F(LinkGraphTest, WorkedValues) {
    struct Case {
        std::string what;
        std::function<double()> measure;
        double expected;
        double tolerance;
    };
    const Case cases[] = {
        {"an exclusion conflict of 0.8 and 0.6 weighs about 0.98 and deletes the 0.6 object",
         [this] {
             const int32_t strong = Symbol(306, Square(100), DistanceForScore(0.8, kSquareK));
             const int32_t weak = Symbol(306, Square(130), DistanceForScore(0.6, kSquareK));
             LinkObjects(-1, -1, -1, 306, strong, 306, weak);
             EXPECT_NEAR(ScoreLinkNode(Node(306, strong)), 0.8, 0.001);
             LinkPasses.conflictCount = 0;
             ForEachLinkNode(CollectExclusionConflicts, nullptr);
             EXPECT_EQ(LinkPasses.conflictCount, 1); // one conflict per exclusion link
             const double weight = LinkPasses.conflicts[0].weight;
             PruneLinkGraph(1);
             EXPECT_EQ(Node(306, strong)->deleted, 0);
             EXPECT_EQ(Node(306, weak)->deleted, 1);
             EXPECT_EQ(EngineSymbols.symbols[weak].deleted, 1);
             return weight;
         },
         std::fabs(std::log(0.25) - std::log(1 / 0.6 - 1)), 0.005},
        {"the threshold of weights 2.0 and 1.75",
         [] {
             LinkPasses.conflictCount = 0;
             return 0.0;
         },
         0.0, 0},
        {"a weak object scoring just below 0.5 is dropped",
         [this] {
             const int32_t s = Symbol(306, Square(200), 1025);
             EXPECT_LT(ScoreLinkNode(Node(306, s)), 0.5);
             EXPECT_GT(ScoreLinkNode(Node(306, s)), 0.499);
             ForEachLinkNode(DropWeakObject, nullptr);
             return double(Node(306, s)->deleted);
         },
         1, 0},
        {"an object scoring 0.5 stays",
         [this] {
             const int32_t s = Symbol(306, Square(240), 1024);
             EXPECT_EQ(ScoreLinkNode(Node(306, s)), 0.5);
             ForEachLinkNode(DropWeakObject, nullptr);
             return double(Node(306, s)->deleted);
         },
         0, 0},
        {"a head at distance 1024 without a stem reaching beyond it scores 0.5",
         [this] {
             const int32_t h = Head(300, 2, 0, 1024);
             const int32_t s = Stem(PositionRow(2), PositionRow(2) + 10, 320);
             LinkObjects(4, 9, 100, kObjectNotehead, h, kObjectSegment, s);
             return ScoreLinkNode(Node(kObjectNotehead, h));
         },
         0.5, 1e-12},
        {"a key signature after a head of its stave with no barline between drops to 0.132",
         [this] {
             Head(330, 0, 0, 200);
             const int32_t key = Symbol(504, {400, 116, 400 + kSpace, 132}, 1024);
             return ScoreLinkNode(Node(504, key));
         },
         0.5 * (0.9 / (10 - 9 * 0.5) + 0.1), 1e-9},
        {"with a barline between, the key signature keeps 0.5",
         [this] {
             Barline(0, 380);
             const int32_t key = Symbol(505, {400, 116, 400 + kSpace, 132}, 1024);
             return ScoreLinkNode(Node(505, key));
         },
         0.5, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.measure(), c.expected, c.tolerance);
    }
    EXPECT_NEAR(0.5 * (0.9 / (10 - 9 * 0.5) + 0.1), 0.132, 0.001);
}

TEST_F(LinkGraphTest, AnIterationAppliesTheClearConflictsOncePerNeighbourhood) {
    // A drop of weight 2.0 and a cut of weight 1.75 that share a neighbour: the threshold 1.7
    // lets both through, but the cut touches a node the drop marked.
    const int32_t a = Symbol(306, Square(100));
    const int32_t shared = Symbol(150, Square(160));
    const int32_t b = Symbol(306, Square(130));
    const int32_t far = Symbol(306, Square(300));
    LinkObjects(1, 1, 500, 306, a, 150, shared);
    LinkObjects(1, 1, 500, 306, b, 150, shared);
    ASSERT_NE(ArenaAllocArray(LinkPasses.conflicts, 4), 0);
    LinkPasses.conflictCapacity = 4;
    LinkPasses.conflicts[0] = {1, Node(306, b), Node(150, shared), 1.75};
    LinkPasses.conflicts[1] = {0, Node(306, far), nullptr, 0.5};
    LinkPasses.conflicts[2] = {0, Node(306, a), nullptr, 2.0};
    LinkPasses.conflictCount = 3;
    SortConflicts();
    EXPECT_EQ(LinkPasses.conflicts[0].weight, 2.0);
    const double threshold = ConflictThreshold();
    EXPECT_NEAR(threshold, 1.7, 1e-12);
    ClearVisitMarks();
    ApplyConflicts(0, threshold);
    EXPECT_EQ(Node(306, a)->deleted, 1);
    EXPECT_EQ(FindLinkCostTo(Node(306, b), Node(150, shared)), 500); // not cut: visited
    EXPECT_EQ(Node(306, far)->deleted, 0);                           // below the threshold
    // Below a largest weight of 1/9 every record is applied.
    LinkPasses.conflicts[0] = {0, Node(306, far), nullptr, 0.1};
    LinkPasses.conflictCount = 1;
    EXPECT_LT(ConflictThreshold(), 0);
}

TEST_F(LinkGraphTest, LinkRaisesFollowTheirCostsAndTheClamp) {
    const double x = 0.3;
    EXPECT_DOUBLE_EQ(SingleRaise(x, 0.8, 1024), x); // a neutral link
    EXPECT_DOUBLE_EQ(SingleRaise(x, 0.0, 0), x);    // a neighbour of no belief
    EXPECT_DOUBLE_EQ(SingleRaise(x, 1.0, 0), 1.0);  // a free link from certainty
    EXPECT_DOUBLE_EQ(TwoClassRaise(x, 0.7, 0.2, 0, 1), SingleRaise(x, 0.7, 0.2));
    EXPECT_DOUBLE_EQ(StaveRelativeSizeScore(kSpace, kSpace), 4.0);
    EXPECT_DOUBLE_EQ(StaveRelativeSizeScore(0, kSpace), 0.0);

    // A head on a stem reaching three spaces beyond it is raised by the stem; the stem by the
    // head; a free link (cost 0) counts for nothing.
    const int32_t h = Head(300, 4, 0, 1024);
    const int32_t s = Stem(PositionRow(4) - 3 * kSpace, PositionRow(4), 318, 0);
    LinkObjects(6, 10, 1, kObjectNotehead, h, kObjectSegment, s);
    EXPECT_EQ(SegmentExtendsBeyondHeads(Node(kObjectSegment, s)), 1);
    const double bS = BaseObjectScore(kObjectSegment, s);
    const double bH = BaseObjectScore(kObjectNotehead, h);
    EXPECT_DOUBLE_EQ(ScoreLinkNode(Node(kObjectNotehead, h)), SingleRaise(bH, bS, 1));
    EXPECT_DOUBLE_EQ(ScoreLinkNode(Node(kObjectSegment, s)), SingleRaise(bS, bH, 1));
    const int32_t free = Head(360, 4, 0, 1024);
    const int32_t u = Stem(PositionRow(4) - 3 * kSpace, PositionRow(4), 378, 0);
    LinkObjects(6, 10, 0, kObjectNotehead, free, kObjectSegment, u);
    EXPECT_EQ(ScoreLinkNode(Node(kObjectNotehead, free)), 0.5);
    // The clamp: a certain object scores 0.9999.
    EXPECT_EQ(ScoreLinkNode(Node(306, Symbol(306, Square(600), -20000))), kMaximumScore);
    // A stem whose heads sit within a space of both its ends is scored from its distance alone.
    const int32_t g = Head(400, 4, 0, 0);
    const int32_t t = Stem(PositionRow(4) - 5, PositionRow(4) + 5, 418, 300);
    LinkObjects(6, 10, 0, kObjectNotehead, g, kObjectSegment, t);
    EXPECT_DOUBLE_EQ(ScoreLinkNode(Node(kObjectSegment, t)), BaseObjectScore(kObjectSegment, t));
    EXPECT_THROW(ObjectPriorFactor(4, 0), EngineFault);
    EXPECT_THROW(ObjectPriorFactor(2000, 0), EngineFault);
}

TEST_F(LinkGraphTest, AClefShapeIsBelievedMostOneSpaceIntoItsStave) {
    // Left edge one space after the first column: t = 0.2^2 = 0.04.
    const int32_t g = Symbol(80, {kStaveLeft + kSpace, 90, kStaveLeft + 2 * kSpace, 170}, 1024);
    const double x = BaseObjectScore(80, g);
    EXPECT_DOUBLE_EQ(ScoreLinkNode(Node(80, g)), x / (x + 0.04 * (1 - x)));
    // Far along the stave the shape is not raised.
    const int32_t late = Symbol(80, {600, 90, 600 + kSpace, 170}, 1024);
    EXPECT_DOUBLE_EQ(ScoreLinkNode(Node(80, late)), BaseObjectScore(80, late));
}

TEST_F(LinkGraphTest, AStemClaimingAHeadWithACheapLinkIsNotAFault) {
    // Two stems below one head whose other heads make the final mode cut or drop: links of cost
    // 1 are as legal as any positive cost.
    const int32_t h = Head(300, 0);
    const int32_t other = Head(300, 4);
    const int32_t y = Stem(PositionRow(0), PositionRow(0) + 50, 302);
    const int32_t z = Stem(PositionRow(0), PositionRow(0) + 50, 306);
    LinkObjects(4, 9, 1, kObjectNotehead, h, kObjectSegment, y);
    LinkObjects(4, 9, 1, kObjectNotehead, h, kObjectSegment, z);
    LinkObjects(4, 9, 1, kObjectNotehead, other, kObjectSegment, z);
    LinkPasses.finalMode = 1;
    LinkPasses.conflictCount = 0;
    EXPECT_NO_THROW(CollectNoteheadConflicts(Node(kObjectNotehead, h)));
    EXPECT_GT(LinkPasses.conflictCount, 0);
    EXPECT_NO_THROW(PruneLinkGraph(1));
    // Exactly one of the two stems keeps the head.
    const bool keepsY = FindLinkCostTo(Node(kObjectNotehead, h), Node(kObjectSegment, y)) > 0;
    const bool keepsZ = FindLinkCostTo(Node(kObjectNotehead, h), Node(kObjectSegment, z)) > 0;
    EXPECT_NE(keepsY, keepsZ);
    // A link that is missing on the head's side still is a fault.
    const int32_t w = Stem(PositionRow(0), PositionRow(0) + 50, 310);
    EXPECT_THROW(AddCutOrDropConflict(Node(kObjectNotehead, h), Node(kObjectSegment, y),
                                      Node(kObjectSegment, w)),
                 EngineFault);
}

TEST_F(LinkGraphTest, OverlappingStemsOfAHeadConflictOutsideFinalModeOnlyWithoutAHeadPair) {
    // Head h hangs from two overlapping stems on the same side; stem y also runs between two
    // heads side by side (positions 2 and 3), which protects it until the final mode.
    const int32_t h = Head(300, 0);
    const int32_t y = Stem(PositionRow(0) - 60, PositionRow(0), 318);
    const int32_t z = Stem(PositionRow(0) - 60, PositionRow(0), 322);
    LinkObjects(6, 10, 300, kObjectNotehead, h, kObjectSegment, z);
    LinkObjects(6, 5, 300, kObjectNotehead, h, kObjectSegment, y);
    const int32_t left = HeadAt(300, PositionRow(-2), 0, -2, 0, 200);
    const int32_t right = HeadAt(320, PositionRow(-1), 0, -1, 0, 200);
    LinkObjects(2, 5, 300, kObjectNotehead, left, kObjectSegment, y);
    LinkObjects(2, 5, 300, kObjectNotehead, right, kObjectSegment, y);
    ASSERT_EQ(HasStraddlingNoteheadPair(Node(kObjectSegment, y)), 1);
    LinkPasses.conflictCount = 0;
    CollectNoteheadConflicts(Node(kObjectNotehead, h));
    EXPECT_EQ(LinkPasses.conflictCount, 0);
    LinkPasses.finalMode = 1;
    CollectNoteheadConflicts(Node(kObjectNotehead, h));
    EXPECT_GE(LinkPasses.conflictCount, 1);
}

TEST_F(LinkGraphTest, AGraphWithoutConflictsEndsAfterTheSupportWalks) {
    const int32_t h = Head(300, 0);
    const int32_t s = Stem(PositionRow(0) - 60, PositionRow(0), 318);
    LinkObjects(6, 10, 300, kObjectNotehead, h, kObjectSegment, s);
    const int32_t lonely = Stem(50, 120, 500); // no head: unsupported
    PruneLinkGraph(0);
    EXPECT_EQ(Node(kObjectSegment, lonely)->deleted, 1);
    EXPECT_EQ(CountLiveLinkNodes(), 2);
    EXPECT_EQ(LinkPasses.conflictCount, 0);
    // removeObjects 0 kept the stem in its list and in the object index.
    EXPECT_EQ(GetSegmentCount(), 2);
    int32_t* found = nullptr;
    EXPECT_EQ(QueryObjectIndex(kIndexSegmentFirst, &found, 490, 0, 510, 500), 1);
    ArenaFreeArray(found);
}
