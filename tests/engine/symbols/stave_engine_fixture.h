#pragma once
// A test fixture that gives each test a fresh engine with a page installed, and releases the
// stave search and the engine afterwards.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_reset.h"
#include "engine/core/engine_state.h"
#include "engine/core/page_bitmap.h"
#include "engine/symbols/engine_staves.h"
#include "engine/pipeline/stave_search_entry.h"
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

    // Appends a stave with straight lines to the table: line k at top1024 + k x space1024 (plus
    // slope1024 per column from the first column) over the columns first .. end - 1; -1
    // elsewhere. A page must be installed.
    EngineStave& AddStraightStave(int32_t lines, int32_t top1024, int32_t space1024, int32_t first,
                                  int32_t end, int32_t slope1024 = 0) {
        EngineStave& s = EngineStaves[EngineStaveCount++];
        AllocEngineStaveArrays(&s);
        s.lineCount = lines;
        s.staveSpace = space1024;
        s.firstColumn = first;
        s.endColumn = end;
        s.skew = slope1024;
        s.lineThickness = 3072;
        s.lineSpread = 512;
        for (int32_t j = 0; j < kMaxStaveLines; ++j)
            for (int32_t c = 0; c < PageBits.width; ++c)
                s.lines[j][c] = c >= first && c < end
                                    ? top1024 + j * space1024 + (c - first) * slope1024
                                    : kUnknownLineValue;
        for (int32_t j = 0; j < kMaxStaveLines; ++j)
            for (int32_t c = 0; c < 2 * PageBits.width; ++c)
                s.segments[j][c] = -1;
        return s;
    }
};

// A five-line candidate with 3-pixel lines from row top, spacing apart.
inline StaveCandidate FiveLines(int32_t column, int32_t top, int32_t spacing) {
    StaveCandidate c{};
    c.lineCount = 5;
    c.column = column;
    for (int32_t k = 0; k < 5; ++k)
        c.lines[k] = {top + k * spacing, top + k * spacing + 3, 0};
    return c;
}

// The folder of the pages that the build engraves and renders (empty when the build has none).
inline std::string StavePagePath(const std::string& name) {
#ifdef SG_STAVE_PAGES
    return std::string(SG_STAVE_PAGES) + "/" + name + ".pbm";
#else
    return name;
#endif
}
