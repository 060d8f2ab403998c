// The page scale and stave metrics of a page, checked against values worked out by hand.

#include "score/score_record.h"
#include "score/score_state.h"
#include "score_fixture.h"

#include <initializer_list>
#include <memory>

namespace {

struct Row {
    int16_t left, top, right, bottom, lines, kind;
    double spacing;
};

std::unique_ptr<ScoreRecord> RecordWith(int32_t dpi, std::initializer_list<Row> rows) {
    auto record = std::make_unique<ScoreRecord>();
    record->resolution = dpi;
    for (const Row& r : rows) {
        StaffLayoutRow& row = record->rows[record->staveCount++];
        row.left = r.left;
        row.top = r.top;
        row.right = r.right;
        row.bottom = r.bottom;
        row.lineCount = r.lines;
        row.kind = r.kind;
        row.lineSpacing = r.spacing;
    }
    return record;
}

using PageScale = ScoreModelTest;

// 300 dpi (unit 3): five-line staves 80, 60 (an ossia) and 84 pixels high, and a six-line
// tablature stave 100 high.
TEST_F(PageScale, StaveMetricsOfAPageWithOssiaAndTablature) {
    auto record = RecordWith(300, {{100, 200, 2300, 280, 5, 0, 0},
                                   {150, 400, 2000, 460, 5, 0, 0},
                                   {100, 600, 2300, 684, 5, 0, 0},
                                   {100, 900, 2300, 1000, 6, 1, 0}});
    SetPageScale(*record);
    EXPECT_DOUBLE_EQ(PageScaleTo02mm, 127.0 / 300);
    EXPECT_DOUBLE_EQ(PageScaleTo01mm, 254.0 / 300);
    EXPECT_DOUBLE_EQ(PageScaleTo05mm, 50.8 / 300);
    // Five lines: the smallest is 60, so g = 60 x 4 / 3 - 2 x 3 = 74; the last stave at least
    // that high is 84, giving min(84 - 3, 74). Six lines: nothing reaches 100 x 4 / 3 - 6 = 127,
    // so 100 - 3. No stave of other line counts: 0.
    const int32_t expected[7] = {0, 0, 0, 0, 0, 74, 97};
    for (int32_t lines = 0; lines < 7; ++lines)
        EXPECT_EQ(MinStaveHeightByLines[lines], expected[lines]) << lines << " lines";
    // The average of the five-line staves that reach 74 (80 and 84) is 82 pixels: 69.4 in 0.1 mm.
    EXPECT_EQ(AverageStaveHeight, 69);
    // The widest stave is 2200 pixels: 1862.7 in 0.1 mm.
    EXPECT_EQ(MaxStaveWidth, 1862);
}

TEST_F(PageScale, AverageStaveHeightWithoutStavesOfFourToSixLines) {
    const struct {
        const char* what;
        int32_t dpi;
        Row row;
        int32_t average;
    } cases[] = {
        // A one-line percussion stave with a stored spacing of 20: 4 x 20 = 80 pixels.
        {"stored spacing", 300, {100, 200, 2300, 200, 1, 2, 20}, 67},
        // Two lines 40 apart: the spacing is half the height.
        {"two lines", 300, {100, 200, 2300, 240, 2, 2, 0}, 67},
        // Nothing to measure: dpi / 12 = 25 pixels.
        {"nothing", 300, {100, 200, 2300, 200, 1, 2, 0}, 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetPageScale(*RecordWith(c.dpi, {c.row}));
        EXPECT_EQ(AverageStaveHeight, c.average);
    }
}

TEST_F(PageScale, LowResolutionsAndHugeStaves) {
    // 50 dpi: unit 1 (50 / 100 would give 0), so a lone 20-pixel stave allows 19.
    SetPageScale(*RecordWith(50, {{10, 20, 400, 40, 5, 0, 0}}));
    EXPECT_EQ(MinStaveHeightByLines[5], 19);
    EXPECT_EQ(AverageStaveHeight, 20 * 254 / 50);
    // 120 pixels at 100 dpi would be 304.8 in 0.1 mm: the stored height stops at 255.
    SetPageScale(*RecordWith(100, {{10, 20, 800, 140, 5, 0, 0}}));
    EXPECT_EQ(AverageStaveHeight, 255);
}

} // namespace
