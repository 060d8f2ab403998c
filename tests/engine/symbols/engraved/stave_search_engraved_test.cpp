// The stave search on pages engraved by LilyPond (rendered by the build at 200, 300 and 400
// dpi), against the stave lines measured independently on the same image from its row profile.
// Rotated pages are turned here after the measure, so their lines are known along the whole
// width; noisy pages get speckles that the measure never sees.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/symbols/stave_search_state.h"
#include "tests/engine/symbols/stave_engine_fixture.h"

using namespace stave_test;

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

struct EngravedCase {
    const char* score;
    int32_t dpi;
    int32_t staves;
    int32_t stavesPerSystem;
    double degrees = 0;      // clockwise turn of the page
    double noise = 0;        // share of pixels flipped
    bool everyBuild = false; // also under the sanitizers, which search many times slower
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string CaseName(const ::testing::TestParamInfo<EngravedCase>& info) {
    std::string name = std::string(info.param.score) + "_" + std::to_string(info.param.dpi);
    if (info.param.degrees != 0)
        name += std::string("_turned") + (info.param.degrees < 0 ? "Back" : "");
    if (info.param.noise != 0)
        name += "_noisy";
    return name;
}

class EngravedPageTest : public StaveEngineTest,
                         public ::testing::WithParamInterface<EngravedCase> {};

} // namespace

TEST_P(EngravedPageTest, FindsEveryStaveWithItsLinesSpaceSkewAndSystems) {
    const EngravedCase& p = GetParam();
    if (kSanitized && !p.everyBuild)
        GTEST_SKIP() << "searched in the plain build only";
    const std::string path = StavePagePath(std::string(p.score) + "-" + std::to_string(p.dpi));
    TestPage page;
    if (!LoadPbmPage(path, page))
        GTEST_SKIP() << "no engraved page " << path << " (the build makes it with lilypond and gs)";

    const auto truth = GroupLinesIntoStaves(MeasureHorizontalLines(page), 5);
    ASSERT_EQ(int32_t(truth.size()), p.staves) << "the measure itself";
    const double angle = p.degrees * kDegree;
    if (angle != 0)
        page = RotatePage(page, angle);
    if (p.noise != 0)
        AddSpeckleNoise(page, 12345, p.noise);

    ASSERT_EQ(Search(page), kStaveSearchFound) << GetStaveSearchToken();
    ASSERT_EQ(EngineStaveCount, p.staves);
    const double space = (truth[0][4].Centre() - truth[0][0].Centre()) / 4;
    for (int32_t i = 0; i < EngineStaveCount; ++i) {
        const EngineStave& s = EngineStaves[i];
        const std::vector<MeasuredLine>& lines = truth[i];
        ASSERT_EQ(s.lineCount, 5) << "stave " << i;
        EXPECT_NEAR(s.staveSpace / 1024.0, space, 0.15) << "stave " << i;
        const double centre = lines[2].Centre();
        EXPECT_NEAR(s.firstColumn, RotatedColumn(page, angle, centre, lines[0].first), space)
            << "stave " << i;
        EXPECT_NEAR(s.endColumn, RotatedColumn(page, angle, centre, lines[0].last + 1), space)
            << "stave " << i;
        EXPECT_NEAR(s.skew, std::tan(angle) * 1024, 1.5) << "stave " << i;
        EXPECT_EQ(s.system, i / p.stavesPerSystem) << "stave " << i;
        // Every line within a pixel of where it was drawn, along the whole stave.
        for (int32_t j = 0; j < 5; ++j) {
            int32_t worstColumn = -1;
            double worst = 0;
            for (int32_t c = s.firstColumn; c < s.endColumn; ++c) {
                const double drawn = RotatedRow(page, angle, lines[j].Centre(), c);
                const double miss = std::fabs(s.lines[j][c] / 1024.0 - drawn);
                if (miss > worst) {
                    worst = miss;
                    worstColumn = c;
                }
            }
            EXPECT_LE(worst, 1.0) << "stave " << i << " line " << j << " column " << worstColumn;
        }
    }
    // The page's size comes from a histogram of whole-pixel spaces.
    EXPECT_NEAR(PageStaveSpace / 1024.0, space, 0.55);
    EXPECT_NEAR(PageSkew, std::tan(angle) * 1024, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    LilyPond, EngravedPageTest,
    ::testing::Values(
        EngravedCase{"single_staff", 200, 8, 1},
        EngravedCase{"single_staff", 300, 8, 1, 0, 0, true},
        EngravedCase{"single_staff", 400, 8, 1}, EngravedCase{"grand_staff", 200, 12, 2},
        EngravedCase{"grand_staff", 300, 12, 2},
        EngravedCase{"grand_staff", 400, 12, 2, 0, 0, true},
        EngravedCase{"quartet", 200, 12, 4, 0, 0, true}, EngravedCase{"quartet", 300, 12, 4},
        EngravedCase{"quartet", 400, 12, 4}, EngravedCase{"grand_staff", 200, 12, 2, 0.6},
        EngravedCase{"grand_staff", 300, 12, 2, 0.6}, EngravedCase{"grand_staff", 400, 12, 2, 0.6},
        EngravedCase{"single_staff", 300, 8, 1, -0.9},
        EngravedCase{"quartet", 200, 12, 4, 0, 0.003},
        EngravedCase{"quartet", 300, 12, 4, 0, 0.003},
        EngravedCase{"quartet", 400, 12, 4, 0, 0.003},
        EngravedCase{"single_staff", 300, 8, 1, 0.4, 0.003, true}),
    CaseName);
