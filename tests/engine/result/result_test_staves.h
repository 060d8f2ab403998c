#pragma once
// Engine staves laid out by hand for the page-result tests: straight, level staves with exactly
// known lines on a blank page, so every frame conversion can be worked out on paper.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/engine_reset.h"
#include "engine/core/engine_state.h"
#include "engine/core/page_bitmap.h"
#include "engine/result/result_builder.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/stave_search_state.h"
#include "platform/headless/recorded_ui.h"

namespace result_test {

// The page stave space of every test page: 20 pixels.
inline constexpr int32_t kSpace = 20;

struct TestStave {
    int32_t first;  // first column
    int32_t end;    // column after the stave
    int32_t top;    // row of the top line
    int32_t space;  // pixels between lines
    int32_t lines;  // line count
    int32_t system; // system number
    int32_t join;   // join flag
};

class ResultPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRecordedUi();
        FreePageResult();
        ResetStaveSearch();
        ResetEngine();
    }
    void TearDown() override {
        FreePageResult();
        ResetStaveSearch();
        ResetEngine();
    }

    // Installs a blank page and the staves; PageStaveSpace 20 pixels, no skew.
    void MakePage(int32_t width, int32_t height, const std::vector<TestStave>& staves) {
        page_.assign(size_t((width + 31) / 32) * height, 0);
        ASSERT_EQ(SetPageBitmap(page_.data(), width, height, 0), nullptr);
        PageStaveSpace = kSpace * 1024;
        PageSkew = 0;
        EngineStaveCount = 0;
        for (const TestStave& t : staves) {
            EngineStave& s = EngineStaves[EngineStaveCount++];
            s = {};
            AllocEngineStaveArrays(&s);
            s.lineCount = t.lines;
            s.firstColumn = t.first;
            s.endColumn = t.end;
            s.staveSpace = t.space * 1024;
            s.system = t.system;
            s.joinFlag = t.join;
            for (int32_t j = 0; j < t.lines; ++j)
                for (int32_t c = 0; c < width; ++c)
                    s.lines[j][c] = (t.top + j * t.space) * 1024;
        }
    }

    // Two systems of two five-line staves each, 100 pixels apart, columns 100 to 900.
    void MakeTwoSystems() {
        MakePage(1000, 1000,
                 {{100, 900, 100, kSpace, 5, 0, 0},
                  {100, 900, 200, kSpace, 5, 0, 0},
                  {100, 900, 400, kSpace, 5, 1, 0},
                  {100, 900, 500, kSpace, 5, 1, 0}});
    }

    // A laid-out result on MakeTwoSystems.
    void MakeResult() {
        MakeTwoSystems();
        CreatePageResult();
        AddResultPage("unknown");
    }

    std::vector<uint32_t> page_;
};

} // namespace result_test
