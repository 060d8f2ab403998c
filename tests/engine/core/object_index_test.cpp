/*
 * Checks the object index, which stores one point per end of an object under a kind and an object
 * number. SetUp installs an empty 300-row, 400-column page and builds the index; each test then
 * adds, removes and queries points. Query wraps QueryObjectIndex, copies its n results, frees the
 * returned list with ArenaFreeArray and sorts the numbers so tests can compare exact vectors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine_fault.h"
#include "engine/core/object_index.h"
#include "engine_test_page.h"

namespace {

class ObjectIndexTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallPicture(std::vector<std::string>(300, std::string(400, '.')));
        BuildObjectIndex();
    }

    std::vector<int32_t> Query(int32_t kind, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t* list = nullptr;
        int32_t n = QueryObjectIndex(kind, &list, x0, y0, x1, y1);
        // The list is allocated by the query and must be released by the caller, which the next
        // line does.
        std::vector<int32_t> out(list, list + n);
        ArenaFreeArray(list);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ObjectIndexTest, QueriesFindEndsOfOneKindInsideTheRectangle) {
    // The third argument is bounded by the 300 page rows and the fourth by the 400 columns, as the
    // fault test shows.
    AddToObjectIndex(kIndexNoteheadLeft, 0, 10, 10);
    AddToObjectIndex(kIndexNoteheadRight, 0, 10, 20);
    AddToObjectIndex(kIndexNoteheadLeft, 1, 50, 50);
    AddToObjectIndex(kIndexNoteheadRight, 1, 50, 60);
    EXPECT_EQ(Query(kIndexNoteheadLeft, 0, 0, 400, 300), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Query(kIndexNoteheadRight, 0, 0, 30, 30), (std::vector<int32_t>{0}));
    // A point exactly on x1 or y1 lies outside.
    EXPECT_EQ(Query(kIndexNoteheadLeft, 0, 0, 50, 100), (std::vector<int32_t>{0}));
    EXPECT_EQ(Query(kIndexNoteheadLeft, 0, 0, 100, 50), (std::vector<int32_t>{0}));
    // A rectangle beyond the page is clamped to it.
    EXPECT_EQ(Query(kIndexNoteheadLeft, -100, -100, 1000, 1000),
              Query(kIndexNoteheadLeft, 0, 0, 400, 300));
    // A kind with no entries yields an empty result.
    EXPECT_EQ(Query(kIndexBandFirst, 0, 0, 400, 300), (std::vector<int32_t>{}));
}

TEST_F(ObjectIndexTest, GrowsAndKeepsEveryEntryFindable) {
    for (int32_t i = 0; i < 2001; ++i) {
        AddToObjectIndex(kIndexBandFirst, i, i % 300, (i * 7) % 400);
        AddToObjectIndex(kIndexBandSecond, i, (i + 5) % 300, (i * 7 + 3) % 400);
    }
    // 2001 adds of each of two kinds give 4002 entries in a list grown to 6000 slots.
    EXPECT_EQ(ObjectIndex.count, 4002);
    EXPECT_EQ(ObjectIndex.capacity, 6000);
    std::vector<int32_t> bands = Query(kIndexBandFirst, 0, 0, 400, 300);
    ASSERT_EQ(bands.size(), 2001u);
    for (int32_t i = 0; i < 2001; ++i)
        ASSERT_EQ(bands[i], i);
}

TEST_F(ObjectIndexTest, RemovalTakesBothEndsOutOnceAndKeepsTheCount) {
    AddToObjectIndex(kIndexBarlineUpper, 3, 40, 40);
    AddToObjectIndex(kIndexBarlineLower, 3, 90, 40);
    AddToObjectIndex(kIndexBarlineUpper, 4, 40, 80);
    AddToObjectIndex(kIndexBarlineLower, 4, 90, 80);
    RemoveFromObjectIndex(kIndexBarlineUpper, 3);
    RemoveFromObjectIndex(kIndexBarlineLower, 3);
    // A second removal of the same end and a removal of an unknown number change nothing.
    RemoveFromObjectIndex(kIndexBarlineLower, 3);
    RemoveFromObjectIndex(kIndexBarlineLower, 77); // unknown: nothing happens
    EXPECT_EQ(ObjectIndex.count, 4);
    // Removal marks the entry's y instead of shrinking the list, so the count stays 4.
    EXPECT_EQ(ObjectIndex.entries[0].y, kObjectIndexRemoved);
    EXPECT_EQ(Query(kIndexBarlineUpper, 0, 0, 400, 300), (std::vector<int32_t>{4}));
    EXPECT_EQ(Query(kIndexBarlineLower, 0, 0, 400, 300), (std::vector<int32_t>{4}));
    // An add drops the sorted view; a later removal sorts again and still finds its entry.
    EXPECT_NE(ObjectIndex.sortedView, nullptr);
    AddToObjectIndex(kIndexBarlineUpper, 5, 40, 120);
    EXPECT_EQ(ObjectIndex.sortedView, nullptr);
    RemoveFromObjectIndex(kIndexBarlineUpper, 4);
    EXPECT_EQ(Query(kIndexBarlineUpper, 0, 0, 400, 300), (std::vector<int32_t>{5}));
}

TEST_F(ObjectIndexTest, PointsOffThePageAndSecondBuildsAreFaults) {
    // Row 300 is one past the last page row, and column -1 is before the first.
    EXPECT_THROW(AddToObjectIndex(kIndexRunFirst, 0, 300, 10), EngineFault);
    EXPECT_THROW(AddToObjectIndex(kIndexRunFirst, 0, 10, -1), EngineFault);
    EXPECT_THROW(BuildObjectIndex(), EngineFault);
    EXPECT_EQ(Query(kIndexRunFirst, 0, 0, 400, 300), (std::vector<int32_t>{}));
    // Only after freeing may the index be built again, and it comes back empty.
    FreeObjectIndex();
    BuildObjectIndex();
    EXPECT_EQ(ObjectIndex.count, 0);
}

} // namespace
