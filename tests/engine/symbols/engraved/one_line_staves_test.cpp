// One-line staves on a page engraved by LilyPond: a snare drum's stave above each piano system
// is found, while the long lines near the staves that are not staves (a sustain pedal bracket
// held across whole systems, an octave line, first- and second-time brackets) are not.
//
// The truth is measured on the image: every long horizontal line, the piano's staves as the
// lines that group into fives, and the snare's lines as the other long lines that start where
// the staves of the system start (LilyPond begins every stave of a system at one column, and
// the brackets and lines above and below them only after the clef).

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/symbols/stave_search_state.h"
#include "tests/engine/symbols/stave_engine_fixture.h"

using namespace stave_test;

namespace {

class OneLineStaveTest : public StaveEngineTest, public ::testing::WithParamInterface<int32_t> {};

bool InFiveLineStave(const MeasuredLine& line,
                     const std::vector<std::vector<MeasuredLine>>& staves) {
    for (const std::vector<MeasuredLine>& stave : staves)
        for (const MeasuredLine& l : stave)
            if (l.top == line.top)
                return true;
    return false;
}

} // namespace

TEST_P(OneLineStaveTest, FindsThePercussionStavesButNotPedalOctaveOrRepeatLines) {
    const int32_t dpi = GetParam();
    TestPage page;
    const std::string path = StavePagePath("lines_near_staves-" + std::to_string(dpi));
    if (!LoadPbmPage(path, page))
        GTEST_SKIP() << "no engraved page " << path << " (the build makes it with lilypond and gs)";

    const std::vector<MeasuredLine> lines = MeasureHorizontalLines(page, 0.3);
    const auto piano = GroupLinesIntoStaves(lines, 5);
    ASSERT_EQ(piano.size(), 8u) << "the measure itself";
    std::vector<MeasuredLine> snare;
    std::vector<MeasuredLine> others;
    for (const MeasuredLine& line : lines) {
        if (InFiveLineStave(line, piano))
            continue;
        const bool startsWithStaves =
            std::any_of(piano.begin(), piano.end(), [&](const std::vector<MeasuredLine>& stave) {
                return std::abs(stave[0].first - line.first) <= 2;
            });
        (startsWithStaves ? snare : others).push_back(line);
    }
    ASSERT_EQ(snare.size(), 4u) << "the measure itself";
    ASSERT_FALSE(others.empty()) << "the page has long lines that are not staves";

    ASSERT_EQ(Search(page), kStaveSearchFound) << GetStaveSearchToken();
    ASSERT_EQ(EngineStaveCount, 12);
    const double space = (piano[0][4].Centre() - piano[0][0].Centre()) / 4;
    int32_t oneLine = 0;
    for (int32_t i = 0; i < EngineStaveCount; ++i) {
        const EngineStave& s = EngineStaves[i];
        const int32_t mid = (s.firstColumn + s.endColumn) / 2;
        const double top = s.lines[0][mid] / 1024.0;
        if (s.lineCount == 5)
            continue;
        ASSERT_EQ(s.lineCount, 1) << "stave " << i;
        ASSERT_LT(oneLine, 4) << "stave " << i << " at row " << top;
        const MeasuredLine& truth = snare[oneLine++];
        EXPECT_NEAR(top, truth.Centre(), 1.0) << "stave " << i;
        EXPECT_NEAR(s.firstColumn, truth.first, space) << "stave " << i;
        // The snare belongs to the system of the piano staves below it.
        ASSERT_LT(i + 2, EngineStaveCount);
        EXPECT_EQ(EngineStaves[i + 1].lineCount, 5);
        EXPECT_EQ(s.system, EngineStaves[i + 1].system) << "stave " << i;
    }
    EXPECT_EQ(oneLine, 4);
}

INSTANTIATE_TEST_SUITE_P(LilyPond, OneLineStaveTest, ::testing::Values(200, 300, 400),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "dpi" + std::to_string(info.param);
                         });
