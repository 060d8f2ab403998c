// The re-pairing of heads and stems before the last prune: a stem between two heads side by
// side is split at their mean row, heads claimed by a stem above and one below go to one of
// them, and stems are shortened to their end heads.

#include "engine/core/engine_fault.h"
#include "engine/symbols/final_repairing.h"
#include "engine/symbols/link_pruning.h"
#include "tests/engine/symbols/links/link_fixture.h"

using namespace links_test;

TEST_F(LinkGraphTest, AStemBetweenTwoHeadsSideBySideIsSplitAtTheirMeanRow) {
    // Heads at positions 4 and 5 left and right of the stem's middle column, linked along its
    // length; a third head above goes to the upper half, the beam to both halves.
    const int32_t s = Stem(PositionRow(-4), PositionRow(8), 330);
    const int32_t left = Head(311, 4);
    const int32_t right = Head(331, 5);
    const int32_t top = Head(311, -4);
    LinkObjects(2, 5, 300, kObjectNotehead, left, kObjectSegment, s);
    LinkObjects(2, 5, 300, kObjectNotehead, right, kObjectSegment, s);
    LinkObjects(2, 5, 300, kObjectNotehead, top, kObjectSegment, s);
    const int32_t beam = Beam(330, PositionRow(8), 400, PositionRow(8));
    LinkObjects(6, 3, 300, kObjectRun, beam, kObjectSegment, s);
    Doubles.runValue = 6;
    ASSERT_EQ(HasStraddlingNoteheadPair(Node(kObjectSegment, s)), 1);
    const int32_t nodes = LinkStore.count;

    ForEachLinkNode(SplitStraddledSegment, nullptr);

    const int32_t e = (PositionRow(4) + PositionRow(5)) / 2;
    const int32_t upper = 1;
    const int32_t lower = 2;
    ASSERT_EQ(SegmentObjects.count, 3);
    EXPECT_EQ(GetSegmentEnd(upper).y, e);
    EXPECT_EQ(GetSegmentStart(lower).y, e + 1);
    EXPECT_EQ(GetSegmentStart(upper).y, PositionRow(-4));
    EXPECT_EQ(GetSegmentEnd(lower).y, PositionRow(8));
    // The old stem stays in its list; its node is deleted and keeps its entries.
    EXPECT_EQ(Node(kObjectSegment, s)->deleted, 1);
    EXPECT_EQ(Node(kObjectSegment, s)->linkCount, 4);
    EXPECT_EQ(LinkStore.count, nodes + 2);
    // The pair's heads lie a quarter space above and below the cut: one goes to each half.
    int32_t heads[10];
    ASSERT_EQ(GetLinkedNoteheadsOfSegment(upper, heads), 2);
    EXPECT_EQ(heads[0], top);
    EXPECT_EQ(heads[1], left);
    ASSERT_EQ(GetLinkedNoteheadsOfSegment(lower, heads), 1);
    EXPECT_EQ(heads[0], right);
    int32_t runs[10];
    EXPECT_EQ(GetLinkedRunsOfSegment(upper, runs), 1);
    EXPECT_EQ(GetLinkedRunsOfSegment(lower, runs), 1);
    EXPECT_EQ(GetSegmentCount(), 3);
}

TEST_F(LinkGraphTest, HeadsClaimedByAStemAboveAndOneBelowGoToOneOfThem) {
    // U stands above heads at positions 0, 1, 2 (ending on the lowest), D hangs below them
    // (starting at the highest); both reach two spaces beyond the chord.
    const int32_t u = Stem(PositionRow(0) - 2 * kSpace, PositionRow(2), 331);
    const int32_t d = Stem(PositionRow(0), PositionRow(2) + 2 * kSpace, 311);
    int32_t h[3];
    for (int32_t k = 0; k < 3; ++k) {
        h[k] = Head(311, k);
        LinkObjects(6, k == 2 ? 10 : 5, 300 + 10 * k, kObjectNotehead, h[k], kObjectSegment, u);
        LinkObjects(4, k == 0 ? 9 : 5, 320 - 10 * k, kObjectNotehead, h[k], kObjectSegment, d);
    }
    ForEachLinkNode(ShareNoteheadsBetweenSegments, nullptr);
    // The topmost head of U stays with U and leaves D; the lowest of D stays with D.
    const LinkNode* uNode = Node(kObjectSegment, u);
    const LinkNode* dNode = Node(kObjectSegment, d);
    EXPECT_GT(FindLinkCostTo(Node(kObjectNotehead, h[0]), uNode), 0);
    EXPECT_EQ(FindLinkCostTo(Node(kObjectNotehead, h[0]), dNode), -1);
    EXPECT_GT(FindLinkCostTo(Node(kObjectNotehead, h[2]), dNode), 0);
    EXPECT_EQ(FindLinkCostTo(Node(kObjectNotehead, h[2]), uNode), -1);
    // No head is claimed twice any more.
    for (int32_t k = 0; k < 3; ++k) {
        const bool onU = FindLinkCostTo(Node(kObjectNotehead, h[k]), uNode) > 0;
        const bool onD = FindLinkCostTo(Node(kObjectNotehead, h[k]), dNode) > 0;
        EXPECT_NE(onU, onD) << k;
    }
}

TEST_F(LinkGraphTest, OneHeadOnEachStemIsLeftAlone) {
    const int32_t h = Head(311, 0);
    const int32_t u = Stem(PositionRow(0) - 3 * kSpace, PositionRow(0), 331);
    const int32_t d = Stem(PositionRow(0), PositionRow(0) + 3 * kSpace, 311);
    LinkObjects(6, 10, 300, kObjectNotehead, h, kObjectSegment, u);
    LinkObjects(4, 9, 300, kObjectNotehead, h, kObjectSegment, d);
    ForEachLinkNode(ShareNoteheadsBetweenSegments, nullptr);
    EXPECT_EQ(FindSegmentOfNotehead(h, 1), u);
    EXPECT_EQ(FindSegmentOfNotehead(h, 0), d);
}

TEST_F(LinkGraphTest, AStemEndMovesOnlyToAHeadStrictlyInsideIt) {
    const int32_t s = Stem(PositionRow(-6), PositionRow(6), 331);
    const int32_t inside = Head(311, 2);
    LinkObjects(2, 5, 250, kObjectNotehead, inside, kObjectSegment, s);
    RelinkEndNotehead(1, kObjectSegment, s);
    EXPECT_EQ(GetSegmentEnd(s).y, PositionRow(2));
    EXPECT_EQ(GetLinkValue(Node(kObjectNotehead, inside), 0), 6);
    EXPECT_EQ(GetBackLinkValue(Node(kObjectNotehead, inside), 0), 10);
    EXPECT_EQ(GetLinkCost(Node(kObjectNotehead, inside), 0), 250);

    const int32_t t = Stem(PositionRow(0), PositionRow(6), 431);
    LinkObjects(2, 5, 250, kObjectNotehead, Head(411, -2), kObjectSegment, t);
    RelinkEndNotehead(0, kObjectSegment, t);
    EXPECT_EQ(GetSegmentStart(t).y, PositionRow(0));         // the head lies above the stem
    RelinkEndNotehead(0, kObjectSegment, Stem(50, 60, 600)); // no head: nothing
}

TEST_F(LinkGraphTest, TheFinalPruneSplitsSharesAndThenPrunesInFinalMode) {
    const int32_t s = Stem(PositionRow(-4), PositionRow(8), 330);
    LinkObjects(2, 5, 300, kObjectNotehead, Head(311, 4), kObjectSegment, s);
    LinkObjects(2, 5, 300, kObjectNotehead, Head(331, 5), kObjectSegment, s);
    FinalPruneLinkGraph();
    EXPECT_EQ(LinkPasses.finalMode, 1);
    EXPECT_EQ(Node(kObjectSegment, s)->deleted, 1);
    // Each half holds one head at its end and survives.
    EXPECT_EQ(Node(kObjectSegment, 1)->deleted, 0);
    EXPECT_EQ(Node(kObjectSegment, 2)->deleted, 0);
    EXPECT_EQ(FindSegmentOfNotehead(0, 1), 1);
    EXPECT_EQ(FindSegmentOfNotehead(1, 0), 2);
}
