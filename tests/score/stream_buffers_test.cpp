#include "platform/heap_blocks.h"
#include "score/page_offsets.h"
#include "score/stream_buffers.h"
#include "score_fixture.h"

#include <cstdlib>
#include <cstring>

using StreamBuffers = ScoreModelTest;

TEST_F(StreamBuffers, ReserveGrowsInThirtyTwoByteSteps) {
    EXPECT_TRUE(ReserveScoreStream(3, 0));
    EXPECT_EQ(ScoreStreams[3], nullptr); // nothing asked, nothing allocated
    EXPECT_TRUE(ReserveScoreStream(3, 32));
    EXPECT_EQ(ScoreStreamCapacities[3], 64);
    ScoreStreamLengths[3] = 60;
    EXPECT_TRUE(ReserveScoreStream(3, 4)); // fits
    EXPECT_EQ(ScoreStreamCapacities[3], 64);
    EXPECT_TRUE(ReserveScoreStream(3, 40)); // 36 missing: 32 + 32 more
    EXPECT_EQ(ScoreStreamCapacities[3], 128);
    EXPECT_TRUE(ReservePageStream(0, 5));
    EXPECT_EQ(PageStreamCapacities[0], 32);
}

TEST_F(StreamBuffers, PrepareForNewPageDropsTheEndMarkerAndRecordsTheStarts) {
    SetScoreStream(1, {0x80, 0x88, 0x90});
    SetScoreStream(2, {0x80, 0x88});
    ScorePageCount = 2; // the caller has counted the new page
    ASSERT_TRUE(PrepareStreamsForNewPage());
    EXPECT_EQ(ScoreStreamBytes(1), (Bytes{0x80, 0x88}));
    EXPECT_EQ(PageStaffOffsets[2][1], 2);
    EXPECT_EQ(PageStaffOffsets[2][2], 2);
    EXPECT_EQ(PageStaffOffsets[2][5], 0);
    EXPECT_GE(ScoreStreamCapacities[5], kStreamHeadroom);
}

TEST_F(StreamBuffers, RebuildPageOffsetsFromTheMarkers) {
    struct Case {
        Bytes stream;
        int32_t pages;
        std::vector<int32_t> starts;
    };
    const Case cases[] = {
        {{0x80, 0x88, 0x90}, 1, {0}},                         // one empty page
        {{0x80, 0x80, 0x88, 0x80, 0x88, 0x90}, 2, {0, 3}},    // two pages
        {{0x1A, 0x80, 0x88, 0x90}, 1, {0}},                   // end marker after the page end
        {{0x80, 0x88, 0x80, 0x88, 0x80, 0x88}, 3, {0, 2, 4}}, // no end marker
    };
    for (const Case& c : cases) {
        ResetScoreModel();
        SetScoreStream(1, c.stream);
        ASSERT_TRUE(RebuildPageOffsets());
        EXPECT_EQ(ScorePageCount, c.pages);
        for (size_t p = 0; p < c.starts.size(); ++p)
            EXPECT_EQ(PageStaffOffsets[p + 1][1], c.starts[p]) << "page " << p + 1;
    }
}

TEST_F(StreamBuffers, RebuildPageOffsetsRefusesMoreThanFourHundredPages) {
    Bytes stream;
    for (int page = 0; page < kMaxScorePages; ++page)
        stream.insert(stream.end(), {0x80, 0x88});
    stream.push_back(0x90);
    SetScoreStream(1, stream);
    ASSERT_TRUE(RebuildPageOffsets());
    EXPECT_EQ(ScorePageCount, kMaxScorePages);
    stream.pop_back();
    stream.insert(stream.end(), {0x80, 0x88, 0x90});
    SetScoreStream(1, stream);
    EXPECT_FALSE(RebuildPageOffsets());
    EXPECT_TRUE(MessageShown(25010));
}

TEST_F(StreamBuffers, OutOfMemoryNamesTheMissingAmount) {
    ReportStreamMemoryShortage(128);
    ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
    EXPECT_NE(TheRecordedUi().boxes[0].text.find(u"128"), std::u16string::npos);
    EXPECT_TRUE(MessageShown(10060));
}

// Once the heap checks as damaged no stream grows, and the user is told why. The damage stays
// for the life of the process, so the check runs in a child of its own.
TEST_F(StreamBuffers, ADamagedHeapStopsEveryGrowth) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto damageAndReserve = [] {
        void* block = nullptr;
        if (!Heap_AllocBlock(block, 16))
            std::_Exit(2);
        std::memset(static_cast<char*>(block) - sizeof(uint64_t), 0, sizeof(uint64_t));
        Heap_SizeOf(block); // finds the broken header
        const bool refused = !ReserveScoreStream(3, 32) && ScoreStreams[3] == nullptr;
        const bool told = TheRecordedUi().boxes.size() == 1 && MessageShown(10061);
        std::_Exit(refused && told ? 0 : 1);
    };
    EXPECT_EXIT(damageAndReserve(), ::testing::ExitedWithCode(0), "");
    // This process's heap is sound: growth goes on.
    EXPECT_TRUE(ReserveScoreStream(3, 32));
}
