// The trial prune: the graph comes back as it was, confirmed objects are erased from the page,
// and the doubtful ink reaches the curve stage as records and links.

#include <vector>

#include "engine/core/engine_fault.h"
#include "engine/core/page_bitmap.h"
#include "engine/symbols/link_pruning.h"
#include "engine/symbols/trial_prune.h"
#include "tests/engine/symbols/links/link_fixture.h"

using namespace links_test;

namespace {

void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t r = top; r < bottom; ++r)
        for (int32_t c = left; c < right; ++c)
            PageBits.rows[size_t(r) * PageBits.wordsPerRow + (c >> 5)] |= 1u << (c & 31);
}

int32_t CountBlack(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t n = 0;
    for (int32_t r = top; r < bottom; ++r)
        for (int32_t c = left; c < right; ++c)
            n += (PageBits.rows[size_t(r) * PageBits.wordsPerRow + (c >> 5)] >> (c & 31)) & 1;
    return n;
}

struct NodeCopy {
    LinkNode node;
    std::vector<LinkEntry> entries;
};

std::vector<NodeCopy> CopyGraph() {
    std::vector<NodeCopy> copy;
    for (int32_t i = 0; i < LinkStore.count; ++i) {
        const LinkNode& n = LinkStore.nodes[i];
        copy.push_back({n, std::vector<LinkEntry>(n.links, n.links + n.linkCount)});
    }
    return copy;
}

void ExpectSameGraph(const std::vector<NodeCopy>& before) {
    ASSERT_EQ(LinkStore.count, int32_t(before.size()));
    for (size_t i = 0; i < before.size(); ++i) {
        const LinkNode& n = LinkStore.nodes[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(n.kind, before[i].node.kind);
        EXPECT_EQ(n.index, before[i].node.index);
        EXPECT_EQ(n.deleted, before[i].node.deleted);
        EXPECT_EQ(n.candidate, before[i].node.candidate);
        ASSERT_EQ(n.linkCount, before[i].node.linkCount);
        for (int32_t k = 0; k < n.linkCount; ++k) {
            EXPECT_EQ(n.links[k].other, before[i].entries[k].other);
            EXPECT_EQ(n.links[k].value, before[i].entries[k].value);
            EXPECT_EQ(n.links[k].cost, before[i].entries[k].cost);
        }
    }
}

} // namespace

TEST_F(LinkGraphTest, TheTrialPruneErasesTheConfirmedAndOffersTheDoubtfulAsCurves) {
    // A confirmed crotchet: a well-matched head on a well-matched stem through a cheap link.
    const int32_t head = Head(300, 2, 0, 100);
    const int32_t row = PositionRow(2);
    const int32_t stem = Stem(row - 3 * kSpace, row, 318, 100);
    LinkObjects(6, 10, 50, kObjectNotehead, head, kObjectSegment, stem);
    Fill(300, row - 5, 320, row + 6);
    Fill(317, row - 3 * kSpace, 320, row);
    // A stemless whole note whose ink splits at a white column: two parts of a curve.
    const int32_t lone = Head(400, 2, 2, 700);
    Fill(400, row - 5, 408, row + 6);
    Fill(412, row - 5, 420, row + 6);
    // An unconfirmed stem: a poor head on a poor stem through a dear link.
    const int32_t top = PositionRow(-2, kSecondStaveTop);
    const int32_t weak = Stem(top, top + 4 * kSpace, 518, 1300);
    const int32_t weakHead = Head(500, 6, 0, 900, 1);
    LinkObjects(6, 10, 1000, kObjectNotehead, weakHead, kObjectSegment, weak);
    Fill(517, top, 520, top + 4 * kSpace);
    Fill(500, top + 4 * kSpace - 5, 520, top + 4 * kSpace + 6);
    // Another whose stem left no ink: its head alone is offered.
    const int32_t bare = Stem(top, top + 4 * kSpace, 618, 1300);
    const int32_t bareHead = Head(600, 6, 0, 900, 1);
    LinkObjects(6, 10, 1000, kObjectNotehead, bareHead, kObjectSegment, bare);
    Fill(600, top + 4 * kSpace - 5, 620, top + 4 * kSpace + 6);
    // A short band is doubtful; a long one is erased.
    const int32_t shortBand = Band(60, 600, 630, 400);
    const int32_t longBand = Band(80, 100, 200, 400);
    Fill(600, 58, 631, 62);
    Fill(100, 78, 201, 82);
    // An exclusion conflict the prune settles on the copy only.
    const int32_t rival = Head(300, 2, 1, 900);
    LinkObjects(-1, -1, -1, kObjectNotehead, head, kObjectNotehead, rival);
    const std::vector<NodeCopy> before = CopyGraph();

    TrialPruneLinkGraph();

    ExpectSameGraph(before);
    EXPECT_EQ(LinkStore.snapshot, nullptr);
    EXPECT_EQ(CountBlack(304, row - 2, 316, row + 3), 0);
    EXPECT_EQ(CountBlack(317, row - 3 * kSpace, 320, row - 6), 0);
    EXPECT_EQ(CountBlack(100, 78, 201, 82), 0);
    ASSERT_EQ(TrialPairs.count, 2);

    // The first pair: a stem record and a head record of two parts, linked with the mean of
    // their distances; the second: the head alone with its own distance.
    ASSERT_GE(Doubles.records.size(), 3u);
    EXPECT_EQ(Doubles.records[0].distance, 50000);
    EXPECT_EQ(Doubles.records[0].partCount, 2);
    EXPECT_EQ(Doubles.records[0].blob.state, kObjectSegment);
    EXPECT_EQ(Doubles.records[1].blob.state, kObjectNotehead);
    EXPECT_EQ(Doubles.records[1].blob.serial, weakHead);
    ASSERT_GE(Doubles.links.size(), 1u);
    EXPECT_EQ(Doubles.links[0].first, 0);
    EXPECT_EQ(Doubles.links[0].second, 1);
    EXPECT_EQ(Doubles.links[0].distance, (1300 + 900) / 2);
    EXPECT_EQ(Doubles.records[2].distance, 900);
    EXPECT_EQ(Doubles.records[2].partCount, 1);
    EXPECT_EQ(Doubles.records[2].blob.serial, bareHead);

    // The candidates: the lone head in two parts linked with its distance, the short band.
    bool loneParts = false;
    bool band = false;
    for (const CurveLinkCall& link : Doubles.links)
        if (link.distance == 700 && Doubles.records[size_t(link.first)].partCount == 2 &&
            Doubles.records[size_t(link.second)].partCount == 2)
            loneParts = true;
    for (const CurveRecordCall& record : Doubles.records)
        band = band || (record.blob.state == kObjectBand && record.blob.serial == shortBand &&
                        record.distance == 400);
    EXPECT_TRUE(loneParts);
    EXPECT_TRUE(band);
    (void)lone;
    (void)longBand;
}

TEST_F(LinkGraphTest, AllConfirmedAddsNoCurves) {
    const int32_t head = Head(300, 2, 0, 100);
    const int32_t row = PositionRow(2);
    LinkObjects(6, 10, 50, kObjectNotehead, head, kObjectSegment,
                Stem(row - 3 * kSpace, row, 318, 100));
    Fill(300, row - 5, 320, row + 6);
    Barline(0, 200, 300, 1);
    const std::vector<NodeCopy> before = CopyGraph();
    TrialPruneLinkGraph();
    ExpectSameGraph(before);
    EXPECT_TRUE(Doubles.records.empty());
    EXPECT_TRUE(Doubles.links.empty());
}

TEST_F(LinkGraphTest, TheTrialPairsHaveRoomForEveryHeadAStemOffers) {
    // Heads that exclude the first one count as one with it, so the stem is not confirmed by
    // their number and offers each of them: three pairs from one stem.
    const int32_t s = Stem(PositionRow(-6), PositionRow(2), 318, 1300);
    int32_t heads[3];
    for (int32_t k = 0; k < 3; ++k) {
        heads[k] = Head(300, 2 * k - 2, 0, 900);
        LinkObjects(6, k == 2 ? 10 : 5, 1000, kObjectNotehead, heads[k], kObjectSegment, s);
    }
    LinkObjects(-1, -1, -1, kObjectNotehead, heads[0], kObjectNotehead, heads[1]);
    LinkObjects(-1, -1, -1, kObjectNotehead, heads[0], kObjectNotehead, heads[2]);
    EXPECT_EQ(CountNoteheadsOfShape(Node(kObjectSegment, s), 0), 1);
    EXPECT_EQ(IsConfirmedSegment(Node(kObjectSegment, s)), 0);
    SizeTrialPairs();
    ForEachLinkNode(CollectTrialPairs, nullptr);
    EXPECT_EQ(TrialPairs.count, 3);
    EXPECT_EQ(Node(kObjectSegment, s)->candidate, 1);
}

TEST_F(LinkGraphTest, TheTrialPruneOfAnEmptyGraphLeavesAnEmptyStore) {
    TrialPruneLinkGraph();
    EXPECT_EQ(LinkStore.count, 0);
    EXPECT_EQ(LinkStore.nodes, nullptr);
    EXPECT_THROW(FindLinkNode(kObjectSegment, 0), EngineFault);
    AddLinkNode(kObjectSegment, 4);
    EXPECT_EQ(FindLinkNode(kObjectSegment, 4)->index, 4);
}
