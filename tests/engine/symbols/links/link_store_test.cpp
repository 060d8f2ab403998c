// The link store: nodes found by object, entries on both sides, the queries that skip cheap-less
// entries, deletion with and without the object, the walk, the snapshot, and the geometry and
// flag helpers.

#include <vector>

#include "engine/core/engine_fault.h"
#include "tests/engine/symbols/links/link_fixture.h"

using namespace links_test;

namespace {

// Lists the nodes ForEachLinkNode visits, each as kind * 1000 + index so one vector compares
// against expected pairs, e.g. kind 61 index 3 becomes 61003; the encoding holds only while
// indices stay below 1000.
std::vector<int32_t> Walk() {
    std::vector<int32_t> seen;
    ForEachLinkNode(
        [](LinkNode* node, void* data) {
            static_cast<std::vector<int32_t>*>(data)->push_back(node->kind * 1000 + node->index);
        },
        &seen);
    return seen;
}

} // namespace

TEST_F(LinkGraphTest, NodesAreFoundByObjectAcrossGrowthAndMissingOnesFault) {
    // More nodes than two growth steps, added out of order.
    for (int32_t i = 2499; i >= 0; --i)
        AddLinkNode(40 + i % 7, i);
    // The test requires at least one free slot to remain after the 2500th add, whatever sizes the
    // store grew through.
    EXPECT_EQ(LinkStore.count, 2500);
    EXPECT_GE(LinkStore.capacity, LinkStore.count + 1);
    // Samples every 37th index and recomputes the kind by the same i % 7 rule used when adding, so
    // a lookup returning a neighbour of the wrong kind or index fails.
    for (int32_t i = 0; i < 2500; i += 37) {
        const LinkNode* node = FindLinkNode(40 + i % 7, i);
        EXPECT_EQ(node->kind, 40 + i % 7);
        EXPECT_EQ(node->index, i);
    }
    // A node added after a lookup is found at once.
    EXPECT_EQ(AddLinkNode(3, 12), 12);
    EXPECT_EQ(FindLinkNode(3, 12)->kind, 3);
    EXPECT_THROW(FindLinkNode(40, 1), EngineFault); // 1 % 7 is 1: kind 41
    // A negative kind is refused with a fault rather than stored.
    EXPECT_THROW(AddLinkNode(-1, 0), EngineFault);
}

TEST_F(LinkGraphTest, LinksKeepTheFirstValuesAndQueriesSkipFreeOrExcludingEntries) {
    const int32_t s = Stem(100, 160, 200);
    const int32_t h = Head(180, 4);
    const int32_t g = Head(180, 0);
    LinkObjects(4, 9, 300, kObjectNotehead, h, kObjectSegment, s);
    LinkObjects(6, 10, 100, kObjectNotehead, h, kObjectSegment, s); // kept as it was
    const LinkNode* head = Node(kObjectNotehead, h);
    const LinkNode* stem = Node(kObjectSegment, s);
    // The second LinkObjects for the same pair added no entry on either side.
    ASSERT_EQ(head->linkCount, 1);
    ASSERT_EQ(stem->linkCount, 1);
    // The head reads the first value, 4, as its own and the second, 9, as the value held back on
    // the stem's side.
    EXPECT_EQ(GetLinkValue(head, 0), 4);
    EXPECT_EQ(GetBackLinkValue(head, 0), 9);
    EXPECT_EQ(GetLinkCost(stem, 0), 300);
    EXPECT_EQ(GetLinkTarget(stem, 0), head);
    // Index 1 is past the stem's single entry, so the accessor faults instead of reading beyond
    // linkCount.
    EXPECT_THROW(GetLinkCost(stem, 1), EngineFault);

    // An exclusion link (cost -1) counts for no query.
    LinkObjects(-1, -1, -1, kObjectNotehead, g, kObjectSegment, s);
    int32_t out[10];
    // The stem now holds two entries, but the exclusion entry for g is skipped, so only h comes
    // back.
    EXPECT_EQ(GetLinkedNoteheadsOfSegment(s, out), 1);
    EXPECT_EQ(out[0], h);
    EXPECT_EQ(FindCheapestLinkedOfKind(kObjectSegment, kAnyLinkValue, kObjectNotehead, g), -1);
    EXPECT_EQ(GetLinkedOfKind(kObjectSegment, out, 10, kObjectNotehead, g), 0);
    EXPECT_EQ(FindSegmentOfNotehead(h, 0), s);
    EXPECT_EQ(FindSegmentOfNotehead(h, 1), -1);
    EXPECT_EQ(FindLinkCostTo(Node(kObjectNotehead, g), Node(kObjectSegment, s)), -1);

    // The cheapest of equal costs is the first.
    const int32_t t = Stem(120, 180, 260);
    const int32_t u = Stem(120, 180, 300);
    LinkObjects(4, 9, 300, kObjectNotehead, h, kObjectSegment, t);
    LinkObjects(4, 9, 250, kObjectNotehead, h, kObjectSegment, u);
    // u's cost 250 undercuts the 300 of s and t, so u is found although it was linked last.
    EXPECT_EQ(FindSegmentOfNotehead(h, 0), u);
    // Looks from the stem s: its only head or clef partner with a positive cost is h, so g's
    // exclusion entry is passed over.
    const LinkedObject cheapest = FindCheapestHeadOrClefLink(kObjectSegment, s);
    EXPECT_EQ(cheapest.kind, kObjectNotehead);
    EXPECT_EQ(cheapest.index, h);

    // Unlinking removes the entry on both sides: u is left with none and h falls back to s, the
    // first of the two stems at cost 300.
    UnlinkObjects(kObjectNotehead, h, kObjectSegment, u);
    EXPECT_EQ(FindSegmentOfNotehead(h, 0), s);
    EXPECT_EQ(Node(kObjectSegment, u)->linkCount, 0);
}

TEST_F(LinkGraphTest, DeletingANodeCutsItFromItsNeighboursAndOptionallyFromItsList) {
    const int32_t s = Stem(100, 160, 200);
    const int32_t h = Head(180, 4);
    const int32_t flag = Symbol(61, {202, 100, 214, 130});
    LinkObjects(4, 9, 300, kObjectNotehead, h, kObjectSegment, s);
    LinkObjects(11, 1, 300, 61, flag, kObjectSegment, s);

    // With 0 the stem is only cut from its neighbours; the segment itself stays in its list and in
    // the object index, as the query below shows.
    DeleteLinkNode(Node(kObjectSegment, s), 0);
    EXPECT_EQ(Node(kObjectNotehead, h)->linkCount, 0);
    EXPECT_EQ(Node(kObjectSegment, s)->linkCount, 2); // its own entries stay
    // The walk skips the deleted stem and lists the head, whose kind encodes as 2000 + h, and the
    // flag.
    EXPECT_EQ(Walk(), (std::vector<int32_t>{2000 + h, 61000 + flag}));
    DeleteLinkNode(Node(kObjectSegment, s), 1); // a second delete does nothing
    int32_t* found = nullptr;
    EXPECT_EQ(QueryObjectIndex(kIndexSegmentFirst, &found, 0, 0, 800, 500), 1);
    ArenaFreeArray(found);

    // With the object: the stem leaves the object index, the symbol is marked deleted.
    const int32_t t = Stem(100, 160, 300);
    // With 1 the stem also leaves the object index, so the query still finds one segment although
    // two were added.
    DeleteLinkedObject(1, kObjectSegment, t);
    EXPECT_EQ(QueryObjectIndex(kIndexSegmentFirst, &found, 0, 0, 800, 500), 1);
    ArenaFreeArray(found);
    DeleteLinkedObject(1, 61, flag);
    EXPECT_EQ(EngineSymbols.symbols[flag].deleted, 1);
    // The symbol is only flagged deleted; asking its type afterwards faults.
    EXPECT_THROW(GetSymbolType(flag), EngineFault);
    // Of the four nodes made here only h's stays live: s, t and the flag are deleted.
    EXPECT_EQ(CountLiveLinkNodes(), 1);
}

TEST_F(LinkGraphTest, TheWalkVisitsInObjectOrderSkipsDeletedNodesAndNotAddedOnes) {
    AddLinkNode(61, 3);
    AddLinkNode(2, 5);
    AddLinkNode(2, 1);
    AddLinkNode(1, 9);
    std::vector<int32_t> seen;
    ForEachLinkNode(
        [](LinkNode* node, void* data) {
            auto& list = *static_cast<std::vector<int32_t>*>(data);
            list.push_back(node->kind * 1000 + node->index);
            if (node->kind == 2 && node->index == 1) {
                // Adding nodes may move the array and re-sort the index under the walk.
                for (int32_t i = 0; i < 1500; ++i)
                    AddLinkNode(1, 100 + i);
                // Node (2, 5) is deleted before the walk reaches it and the 1500 nodes added
                // mid-walk are not visited, so the walk still ends after three nodes.
                DeleteLinkNode(FindLinkNode(2, 5), 0);
            }
        },
        &seen);
    // The order is by kind, then index, not by when the nodes were added.
    EXPECT_EQ(seen, (std::vector<int32_t>{1009, 2001, 61003}));
    // Four nodes plus the 1500 added during the walk, minus the one deleted, give 1503.
    EXPECT_EQ(CountLiveLinkNodes(), 1503);
}

TEST_F(LinkGraphTest, ASnapshotRestoresEveryNodeValueAndCost) {
    const int32_t s = Stem(100, 160, 200);
    const int32_t h = Head(180, 4);
    const int32_t g = Head(230, 4);
    LinkObjects(4, 9, 300, kObjectNotehead, h, kObjectSegment, s);
    LinkObjects(-1, -1, -1, kObjectNotehead, h, kObjectNotehead, g);
    DeleteLinkNode(Node(kObjectNotehead, g), 0);
    // Copies the nodes and their entries before the snapshot so the restore can be compared field
    // by field, including g's deleted mark and the exclusion entry.
    const std::vector<LinkNode> nodes(LinkStore.nodes, LinkStore.nodes + LinkStore.count);
    std::vector<std::vector<LinkEntry>> entries;
    for (const LinkNode& node : nodes)
        entries.emplace_back(node.links, node.links + node.linkCount);

    TakeLinkSnapshot();
    // Only one snapshot may be held; a second one faults until a restore releases the first.
    EXPECT_THROW(TakeLinkSnapshot(), EngineFault);
    DeleteLinkNode(Node(kObjectSegment, s), 0);
    LinkObjects(6, 10, 50, kObjectNotehead, h, kObjectSegment, Stem(150, 200, 240));
    Node(kObjectNotehead, h)->candidate = 1;
    RestoreLinkSnapshot();

    // The node Stem added after the snapshot is gone, so the count returns to the saved size.
    ASSERT_EQ(LinkStore.count, int32_t(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i) {
        const LinkNode& node = LinkStore.nodes[i];
        EXPECT_EQ(node.kind, nodes[i].kind);
        EXPECT_EQ(node.index, nodes[i].index);
        EXPECT_EQ(node.deleted, nodes[i].deleted);
        // Every restored node has candidate 0, including h whose flag was set to 1 after the
        // snapshot.
        EXPECT_EQ(node.candidate, 0);
        ASSERT_EQ(node.linkCount, nodes[i].linkCount);
        for (int32_t k = 0; k < node.linkCount; ++k) {
            EXPECT_EQ(node.links[k].other, entries[i][k].other);
            EXPECT_EQ(node.links[k].value, entries[i][k].value);
            EXPECT_EQ(node.links[k].cost, entries[i][k].cost);
        }
    }
    // The restore releases the snapshot, which is why the TakeLinkSnapshot below does not fault.
    EXPECT_EQ(LinkStore.snapshot, nullptr);
    EXPECT_EQ(FindSegmentOfNotehead(h, 0), s);
    TakeLinkSnapshot(); // the next snapshot is allowed again
}

TEST_F(LinkGraphTest, FlagsOnAStemAreCountedFromTheCheapestFlagsSeries) {
    struct Case {
        std::vector<int32_t> codes;
        int32_t flags;
    };
    const Case cases[] = {
        {{}, 0},       {{61}, 1},         {{62, 62, 62}, 4}, {{61, 62}, 3},
        {{71, 71}, 2}, {{61, 61, 61}, 3}, {{64}, 4},         {{90}, 0},
    };
    // Each case gets its own stem 40 pixels further right, so one case's flag boxes stay clear of
    // the next stem.
    int32_t x = 100;
    for (const Case& c : cases) {
        const int32_t s = Stem(100, 160, x);
        for (int32_t code : c.codes)
            LinkObjects(11, 1, 500, code, Symbol(code, {x, 100, x + 12, 130}), kObjectSegment, s);
        EXPECT_EQ(CountSegmentFlags(s), c.flags)
            << "first code " << (c.codes.empty() ? 0 : c.codes[0]);
        x += 40;
    }
    EXPECT_EQ(FlagCountOfCode(73), 3);
    // 65 sits just past the accepted flag codes of the predicate test and faults rather than
    // counting 0.
    EXPECT_THROW(FlagCountOfCode(65), EngineFault);
}

TEST_F(LinkGraphTest, ObjectCentresAndSymbolPositions) {
    const int32_t s = Stem(100, 161, 200);
    // The stem spans rows 100..161; its centre row comes out as 130, the midpoint rounded down.
    EXPECT_EQ(GetObjectCentre(kObjectSegment, s).y, 130);
    const int32_t h = Head(300, 2, 1);
    // The fixture makes heads 20 wide, so left 300 gives centre x 310.
    EXPECT_EQ(GetObjectCentre(kObjectNotehead, h).x, 310);
    EXPECT_EQ(GetObjectCentre(kObjectNotehead, h).y, PositionRow(2));
    EXPECT_EQ(HasUprightNoteheadOutline(h), 1);
    EXPECT_EQ(HasUprightNoteheadOutline(Head(340, 2, 2)), 0);
    const int32_t b = Beam(100, 90, 161, 101);
    EXPECT_EQ(GetObjectCentre(kObjectRun, b).x, 130);
    // A beam over x 100..161 and y 90..101 centres at (130, 95).
    EXPECT_EQ(GetObjectCentre(kObjectRun, b).y, 95);
    // Kind 4 and run index 7, neither of which the fixture created, both fault.
    EXPECT_THROW(GetObjectCentre(4, 0), EngineFault);
    EXPECT_THROW(GetObjectCentre(kObjectRun, 7), EngineFault);

    // Clef shapes: G on position 2, F on -2, C on the line nearest its centre.
    const int32_t treble = Symbol(80, {50, 90, 70, 170});
    const int32_t alto = Symbol(82, {50, PositionRow(-1) - 10, 70, PositionRow(-1) + 12});
    const SymbolStavePosition g = GetFixedSymbolPosition(treble);
    EXPECT_EQ(g.stave, 0);
    EXPECT_EQ(g.position, 2);
    const SymbolStavePosition c = GetFixedSymbolPosition(alto);
    EXPECT_EQ(c.position % 2, 0);
    // The C clef's position is only bounded: an even position within one of -1, that is -2 or 0.
    EXPECT_LE(std::abs(c.position + 1), 1);
    EXPECT_THROW(GetFixedSymbolPosition(Symbol(90, {50, 90, 70, 120})), EngineFault);
    const SymbolStavePosition sharp =
        GetSymbolStavePosition(Symbol(90, {100, PositionRow(3) - 8, 110, PositionRow(3) + 8}));
    EXPECT_EQ(sharp.stave, 0);
    EXPECT_EQ(sharp.position, 3);
}

TEST_F(LinkGraphTest, SymbolCodePredicates) {
    struct Case {
        int32_t (*predicate)(int32_t);
        std::vector<int32_t> accepted;
        std::vector<int32_t> refused;
    };
    // Each predicate is checked at the edges of its ranges, e.g. the 500 series accepts 500, 507,
    // 510 and 517 but refuses 508, 509 and 518.
    const Case cases[] = {
        {IsFlagSymbolKind, {61, 64, 71, 74}, {60, 65, 70, 75}},
        {IsNoteheadOrClefKind, {2, 40, 47}, {1, 39, 48, 80}},
        {IsClefFamilyKind, {40, 46, 700, 716, 726}, {47, 707, 727}},
        {IsCode100Kind, {100, 110, 120, 122}, {111, 119, 123}},
        {IsCode490OrHighKind, {490, 491, 1001, 1999}, {492, 1000, 2000}},
        {IsCodeSeries500Or510Kind, {500, 507, 510, 517}, {508, 509, 518}},
    };
    for (const Case& c : cases) {
        for (int32_t kind : c.accepted)
            EXPECT_EQ(c.predicate(kind), 1) << kind;
        for (int32_t kind : c.refused)
            EXPECT_EQ(c.predicate(kind), 0) << kind;
    }
}

TEST_F(LinkGraphTest, ResetLeavesTheNextPageAnEmptyStore) {
    const int32_t s = Stem(100, 160, 200);
    LinkObjects(4, 9, 300, kObjectNotehead, Head(180, 4), kObjectSegment, s);
    // Taking a snapshot first shows that the reset clears it along with the nodes.
    TakeLinkSnapshot();
    ResetEngine();
    EXPECT_EQ(LinkStore.nodes, nullptr);
    EXPECT_EQ(LinkStore.snapshot, nullptr);
    EXPECT_EQ(LinkStore.count, 0);
    EXPECT_EQ(SegmentObjects.count, 0);
    EXPECT_EQ(EngineSymbols.count, 0);
    EXPECT_EQ(CountLiveLinkNodes(), 0);
    // After the reset the old stem has no node, so looking it up faults.
    EXPECT_THROW(FindLinkNode(kObjectSegment, s), EngineFault);
    // With the arena created again, the store starts from an empty count, so one add gives 1.
    ArenaCreate();
    AddLinkNode(kObjectSegment, 0);
    EXPECT_EQ(LinkStore.count, 1);
}
