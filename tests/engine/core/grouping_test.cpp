/*
 * Checks the grouping pass with items modelled as points on a line: StartPass opens a pass with
 * BeginGrouping, adds each x with AddGroupingItem and mirrors it as a one-point extent in Extents.
 * GroupAndMerge is then driven by the line callbacks below, which read and widen those extents.
 * LiveGroups walks each surviving chain to check member order and the tail pointer, and each pass
 * ends with EndGrouping before the next BeginGrouping.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/engine_fault.h"
#include "engine/core/grouping.h"
#include "engine_test_page.h"

namespace {

// Items are points on a line (item value = x); a group's key is its first member's x, its
// distance to another group the gap between their nearest members, its search box a window
// of 50 around its members.
struct LineGroup {
    // Smallest and largest member x of the group; both start at the item's own x.
    int32_t lo;
    int32_t hi;
};
// Indexed by group number, which the tests take to equal the item's insertion order, since
// StartPass pushes one extent per added item in the same order; an absorbed group's entry is left
// as it was.
std::vector<LineGroup> Extents;
// One (survivor, absorbed) pair of group numbers per LineMerge call, in call order.
std::vector<std::pair<int32_t, int32_t>> Merges;

int32_t GroupNumber(const GroupNode* node) {
    // The node's offset in the Grouping.nodes array, so it is only meaningful for nodes of the
    // current pass.
    return static_cast<int32_t>(node - Grouping.nodes);
}
GridPoint LineKey(const GroupNode* group) {
    return {Extents[GroupNumber(group)].lo, 0};
}
const GroupSearchBox* LineBox(GroupSearchBox* out, const GroupNode* group) {
    const LineGroup& e = Extents[GroupNumber(group)];
    *out = {e.lo - 50, 0, e.hi + 51, 1};
    return out;
}
int32_t LineDistance(const GroupNode* a, const GroupNode* b) {
    const LineGroup& ea = Extents[GroupNumber(a)];
    const LineGroup& eb = Extents[GroupNumber(b)];
    // The larger one-sided gap, floored at zero for overlapping extents: [100,103] against
    // [108,108] gives max(5, -8) = 5.
    int32_t gap = std::max(eb.lo - ea.hi, ea.lo - eb.hi);
    return gap < 0 ? 0 : gap;
}
// Only a group whose first member comes first may absorb another, as an ordered merge needs.
int32_t OrderedLineDistance(const GroupNode* a, const GroupNode* b) {
    return Extents[GroupNumber(a)].lo <= Extents[GroupNumber(b)].lo ? LineDistance(a, b)
                                                                    : INT32_MAX;
}
// Reports every pair as unreachable, so no merge can happen.
int32_t NoNeighbour(const GroupNode*, const GroupNode*) {
    return INT32_MAX;
}
// The survivor's extent grows to cover both; the absorbed entry is not cleared.
void LineMerge(GroupNode* survivor, GroupNode* absorbed) {
    LineGroup& s = Extents[GroupNumber(survivor)];
    const LineGroup& a = Extents[GroupNumber(absorbed)];
    s.lo = std::min(s.lo, a.lo);
    s.hi = std::max(s.hi, a.hi);
    Merges.push_back({GroupNumber(survivor), GroupNumber(absorbed)});
}
int32_t CompareItems(intptr_t a, intptr_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
int32_t IsLarge(const GroupNode* group) {
    return CountGroupMembers(group) >= 3 ? 1 : 0;
}

std::vector<std::vector<intptr_t>> LiveGroups() {
    std::vector<std::vector<intptr_t>> out;
    for (int32_t g = 0; g < Grouping.groupCount; ++g) {
        const GroupNode* node = Grouping.nodes + g;
        // A node with no tail does not head a live group here, so absorbed nodes are skipped.
        if (node->tail == nullptr)
            continue;
        std::vector<intptr_t> members;
        for (const GroupNode* m = node; m != nullptr; m = m->next)
            members.push_back(m->item);
        EXPECT_EQ(node->tail->next, nullptr);
        EXPECT_EQ(node->tail->item, members.back()); // the tail is the chain's last node
        out.push_back(members);
    }
    return out;
}

class GroupingTest : public EngineTest {
protected:
    void StartPass(const std::vector<int32_t>& xs) {
        Extents.clear();
        Merges.clear();
        BeginGrouping();
        for (int32_t x : xs) {
            AddGroupingItem(x);
            Extents.push_back({x, x});
        }
    }
};

TEST_F(GroupingTest, NearItemsMergeUpToTheLimit) {
    // Gaps of 3 and 5 chain 100, 103 and 108; 30 and 35 are 5 apart; 200 is far from all, giving
    // sizes 3, 2 and 1 under the limit of 10.
    StartPass({100, 103, 30, 200, 108, 35});
    GroupAndMerge(LineDistance, LineKey, LineBox, LineMerge, nullptr, 8, 8, 10);
    EXPECT_EQ(CheckGroupCount(), 3);
    std::vector<std::vector<intptr_t>> groups = LiveGroups();
    ASSERT_EQ(groups.size(), 3u);
    std::vector<size_t> sizes;
    for (const auto& g : groups)
        sizes.push_back(g.size());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 3}));
    EndGrouping();
}

TEST_F(GroupingTest, OnEqualDistancesTheLaterGroupSurvives) {
    StartPass({10, 14});
    GroupAndMerge(LineDistance, LineKey, LineBox, LineMerge, nullptr, 8, 8, 100);
    ASSERT_EQ(Merges.size(), 1u);
    // Both directions give distance 4, and group 1 (item 14) survives, with the absorbed member
    // following it in the chain.
    EXPECT_EQ(Merges[0], std::make_pair(1, 0));
    std::vector<std::vector<intptr_t>> groups = LiveGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0], (std::vector<intptr_t>{14, 10}));
    EndGrouping();
}

TEST_F(GroupingTest, LimitsAndNeighbourlessItems) {
    StartPass({1, 2, 3});
    GroupAndMerge(NoNeighbour, LineKey, LineBox, LineMerge, nullptr, 8, 8, INT32_MAX);
    EXPECT_EQ(CheckGroupCount(), 3);
    EndGrouping();
    StartPass({1, 2, 3});
    // The smallest gap is 1, above a limit of 0, so nothing merges.
    GroupAndMerge(LineDistance, LineKey, LineBox, LineMerge, nullptr, 8, 8, 0);
    EXPECT_EQ(CheckGroupCount(), 3);
    EndGrouping();
    StartPass({1, 40, 90});
    // Gaps of 39 and 50 all pass an unlimited distance, and each neighbour lies inside the 50-wide
    // search window.
    GroupAndMerge(LineDistance, LineKey, LineBox, LineMerge, nullptr, 8, 8, INT32_MAX);
    EXPECT_EQ(CheckGroupCount(), 1);
    EndGrouping();
    StartPass({});
    GroupAndMerge(LineDistance, LineKey, LineBox, LineMerge, nullptr, 8, 8, INT32_MAX);
    EXPECT_EQ(CheckGroupCount(), 0);
    EndGrouping();
}

TEST_F(GroupingTest, ACompareCallbackKeepsMembersInOrderAndTheTailLast) {
    // Equal items and interleaved chains: every merge keeps the members ordered and the tail on
    // the chain's true last node.
    StartPass({50, 40, 45, 45, 60, 41, 55, 45});
    // OrderedLineDistance keeps the survivor's first member earliest, and CompareItems lets the
    // merge interleave the chains into one sorted chain of all 8.
    GroupAndMerge(OrderedLineDistance, LineKey, LineBox, LineMerge, CompareItems, 8, 8, INT32_MAX);
    std::vector<std::vector<intptr_t>> groups = LiveGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_TRUE(std::is_sorted(groups[0].begin(), groups[0].end()));
    EXPECT_EQ(groups[0].size(), 8u);
    EndGrouping();
    // Two equal items: the absorbed node ends the chain, and the tail must say so.
    StartPass({5, 5});
    GroupAndMerge(OrderedLineDistance, LineKey, LineBox, LineMerge, CompareItems, 8, 8, INT32_MAX);
    ASSERT_EQ(LiveGroups().size(), 1u);
    EndGrouping();
    // A survivor whose first member comes after its partner's is an engine fault.
    StartPass({10, 20});
    EXPECT_THROW(
        GroupAndMerge(LineDistance, LineKey, LineBox, LineMerge, CompareItems, 8, 8, INT32_MAX),
        EngineFault);
    EndGrouping();
}

TEST_F(GroupingTest, FilterAndCounts) {
    StartPass({0, 1, 2, 100, 101, 300});
    // With limit 5 the groups are {0,1,2}, {100,101} and {300}; IsLarge then keeps only the first.
    GroupAndMerge(LineDistance, LineKey, LineBox, LineMerge, nullptr, 8, 8, 5);
    EXPECT_EQ(CheckGroupCount(), 3);
    FilterGroups(IsLarge);
    EXPECT_EQ(CheckGroupCount(), 1);
    FilterGroups([](const GroupNode*) { return 0; });
    EXPECT_EQ(CheckGroupCount(), 0);
    // A live count the nodes don't bear out makes CheckGroupCount throw.
    Grouping.liveGroups = 5;
    EXPECT_THROW(CheckGroupCount(), EngineFault);
    EndGrouping();
}

TEST_F(GroupingTest, PassesAreExclusiveAndCallbacksRequired) {
    BeginGrouping();
    EXPECT_THROW(BeginGrouping(), EngineFault);
    // A null distance callback is refused, as is a zero in the fourth argument.
    EXPECT_THROW(BuildGroups(nullptr, LineKey, LineBox, 8, 8), EngineFault);
    EXPECT_THROW(BuildGroups(LineDistance, LineKey, LineBox, 0, 8), EngineFault);
    EndGrouping();
}

TEST_F(GroupingTest, OwnedItemsAreFreedAtTheEnd) {
    Extents.clear();
    BeginGrouping();
    for (int32_t i = 0; i < 3; ++i) {
        int32_t* record = static_cast<int32_t*>(NewGroupingItem(2000)); // heap blocks
        record[0] = i;
        Extents.push_back({i * 100, i * 100});
    }
    EXPECT_TRUE(Grouping.ownedItems);
    // Extents are 100 apart, above the limit of 1, so the three items stay separate.
    GroupAndMerge(LineDistance, LineKey, LineBox, LineMerge, nullptr, 8, 8, 1);
    EndGrouping(); // a leak checker sees the three blocks freed here
    EXPECT_FALSE(Grouping.ownedItems);
    EXPECT_EQ(Grouping.nodes, nullptr);
}

TEST_F(GroupingTest, ThousandsOfItemsGrowTheListAndMergeIntoClusters) {
    std::vector<int32_t> xs;
    for (int32_t cluster = 0; cluster < 60; ++cluster)
        for (int32_t k = 0; k < 100; ++k)
            xs.push_back(cluster * 1000 + k * 2);
    StartPass(xs);
    // 60 clusters of 100 items spaced 2 apart add 6000 items, and the list has grown to 10000
    // slots; clusters sit 802 apart, far past the limit of 10.
    EXPECT_EQ(Grouping.itemCapacity, 10000);
    GroupAndMerge(LineDistance, LineKey, LineBox, LineMerge, nullptr, 64, 8, 10);
    EXPECT_EQ(CheckGroupCount(), 60);
    for (const auto& g : LiveGroups())
        EXPECT_EQ(g.size(), 100u);
    EndGrouping();
}

} // namespace
