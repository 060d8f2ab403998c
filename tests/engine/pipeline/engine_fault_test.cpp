/*
 * Checks RunEngineStage, which runs a callable and turns an EngineFault or memory failure into an
 * error token. On a fault it posts one PM_ENGINEFAULT, sets the registered running and page flags
 * to 0 and frees what the page held, and the engine can still read a next page. The fixture
 * registers its own two flags, set to 1, so the tests can see them cleared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/blobs.h"
#include "engine/core/engine_fault.h"
#include "engine/core/object_index.h"
#include "engine/core/vertical_segments.h"
#include "engine/pipeline/engine_entry.h"
#include "tests/engine/core/engine_test_page.h"
#include "platform/headless/recorded_ui.h"

namespace {

class EngineFaultTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The recorded posts start empty so each test counts only its own.
        ResetRecordedUi();
        running = 1;
        pageActive = 1;
        RegisterRecognitionFlags(&running, &pageActive);
    }
    void TearDown() override {
        // The engine holds pointers to this fixture's flags, so they are unregistered before the
        // fixture goes away.
        RegisterRecognitionFlags(nullptr, nullptr);
        EngineTest::TearDown();
    }
    std::atomic<int32_t> running = 0;
    std::atomic<int32_t> pageActive = 0;
};

// A page with some state in every core module, then an index one past the end.
void FaultingStage() {
    std::vector<std::string> picture = {"......", ".##...", ".##.#.", "....#.", "......"};
    InstallPicture(picture);
    ExtractPageBlobs();
    BuildObjectIndex();
    AddToObjectIndex(0, 0, 1, 1);
    SavePageBitmap();
    // Using the blob count as the index equals the size, one past the last valid index, so this
    // check throws.
    CheckEngineIndex(GetBlobCount(), GetBlobCount());
}

TEST_F(EngineFaultTest, IndexChecksAcceptTheArrayAndRejectEverythingElse) {
    // An index is valid from 0 to size - 1.
    EXPECT_NO_THROW(CheckEngineIndex(9, 10));
    EXPECT_NO_THROW(CheckEngineIndex(0, 10));
    EXPECT_THROW(CheckEngineIndex(10, 10), EngineFault);
    EXPECT_THROW(CheckEngineIndex(-1, 10), EngineFault);
    EXPECT_THROW(CheckEnginePointer(static_cast<int*>(nullptr)), EngineFault);
}

TEST_F(EngineFaultTest, AStageThatFinishesReturnsNoTokenAndReportsNothing) {
    int32_t ran = 0;
    EXPECT_EQ(RunEngineStage([&] { ran = 1; }), nullptr);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(TheRecordedUi().posts.empty());
    // A stage that finishes leaves the running flag at 1.
    EXPECT_EQ(running, 1);
}

TEST_F(EngineFaultTest, AFaultUnwindsWithItsTokenReportsOnceAndReleasesThePage) {
    ErrorToken token = RunEngineStage(FaultingStage);
    EXPECT_STREQ(token, "Xftlinterr");
    EXPECT_EQ(running, 0);
    EXPECT_EQ(pageActive, 0);
    ASSERT_EQ(TheRecordedUi().posts.size(), 1u);
    EXPECT_EQ(TheRecordedUi().posts[0].message, PM_ENGINEFAULT);
    // The fault post carries 0 in both parameters.
    EXPECT_EQ(TheRecordedUi().posts[0].wParam, 0u);
    EXPECT_EQ(TheRecordedUi().posts[0].lParam, 0);
    // Everything the page held is gone.
    EXPECT_EQ(PageSprite, nullptr);
    EXPECT_EQ(SavedPageSprite, nullptr);
    EXPECT_EQ(PageBits.rows, nullptr);
    EXPECT_EQ(BlobList.blobs, nullptr);
    EXPECT_EQ(ObjectIndex.entries, nullptr);
    EXPECT_EQ(ObjectIndex.grid, nullptr);
    EXPECT_EQ(VerticalSegments, nullptr);
    EXPECT_EQ(EngineArena.start, nullptr);
}

TEST_F(EngineFaultTest, TheEngineReadsTheNextPageAfterAFault) {
    ASSERT_NE(RunEngineStage(FaultingStage), nullptr);
    // After a fault the arena is gone, so a new one is created before the next page; its two
    // separate 2×2 blocks give two blobs.
    ASSERT_EQ(ArenaCreate(), 1);
    int32_t blobs = -1;
    EXPECT_EQ(
        RunEngineStage([&] {
            InstallPicture({"......", ".##...", ".##...", "......", "...##.", "...##.", "......"});
            ExtractPageBlobs();
            blobs = GetBlobCount();
            BuildObjectIndex();
        }),
        nullptr);
    EXPECT_EQ(blobs, 2);
}

TEST_F(EngineFaultTest, MemoryFaultsCarryTheirTokens) {
    EXPECT_STREQ(RunEngineStage([] { FailHeap(); }), "Xheapmem");
    EXPECT_STREQ(RunEngineStage([] { FailSmallHeap(); }), "Xsheapmem");
    // A std::bad_alloc from the stage gets the same token as a failed heap, and each of the three
    // faults posts once.
    EXPECT_STREQ(RunEngineStage([] { throw std::bad_alloc(); }), "Xheapmem");
    EXPECT_EQ(TheRecordedUi().posts.size(), 3u);
}

TEST_F(EngineFaultTest, AFaultOnAnotherThreadEndsOnlyTheStage) {
    ErrorToken token = nullptr;
    bool after = false;
    std::thread worker([&] {
        token = RunEngineStage(FaultingStage);
        after = true; // the thread goes on after its stage faulted
    });
    worker.join();
    // The fault is caught on the worker's own thread, which gets the token, while the flags and
    // the post are shared with the test's thread.
    EXPECT_STREQ(token, "Xftlinterr");
    EXPECT_TRUE(after);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(TheRecordedUi().posts.size(), 1u);
}

} // namespace
