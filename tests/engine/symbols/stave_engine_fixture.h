#pragma once
// A test fixture that gives each test a fresh engine with a page installed, and releases the
// stave search and the engine afterwards.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_reset.h"
#include "engine/core/page_bitmap.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/stave_search.h"
#include "tests/engine/symbols/stave_test_pages.h"

class StaveEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ArenaCreate(); }
    void TearDown() override {
        ResetStaveSearch();
        ResetEngine();
    }

    void Install(const stave_test::TestPage& page) {
        ASSERT_EQ(SetPageBitmap(page.Rows(), page.width, page.height, 0), nullptr);
    }

    int32_t Search(const stave_test::TestPage& page) {
        Install(page);
        return RunStaveSearch(nullptr);
    }
};

// The folder of the pages that the build engraves and renders (empty when the build has none).
inline std::string StavePagePath(const std::string& name) {
#ifdef SG_STAVE_PAGES
    return std::string(SG_STAVE_PAGES) + "/" + name + ".pbm";
#else
    return name;
#endif
}
