// Stave-line removal: on drawn staves (a thin line is cleared, a stroke crossing it is kept) and
// on the engraved page, where the line pixels away from every symbol must go and every stem,
// barline and notehead must stay one piece.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/pixel_queries.h"
#include "engine/symbols/stave_line_removal.h"
#include "engine/symbols/stave_search_state.h"
#include "tests/engine/symbols/objects/objects_fixture.h"

using namespace stave_test;
using namespace objects_test;

namespace {

// The 8-connected pieces of the page's black pixels inside a box.
int32_t CountPiecesInBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, PageBits.width);
    y1 = std::min(y1, PageBits.height);
    const int32_t w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return 0;
    std::vector<uint8_t> seen(size_t(w) * h, 0);
    std::vector<int32_t> stack;
    int32_t pieces = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (seen[size_t(y) * w + x] || !PagePixel(y0 + y, x0 + x))
                continue;
            ++pieces;
            stack.push_back(y * w + x);
            seen[size_t(y) * w + x] = 1;
            while (!stack.empty()) {
                const int32_t p = stack.back();
                stack.pop_back();
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t nx = p % w + dx, ny = p / w + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[size_t(ny) * w + nx] ||
                            !PagePixel(y0 + ny, x0 + nx))
                            continue;
                        seen[size_t(ny) * w + nx] = 1;
                        stack.push_back(ny * w + nx);
                    }
            }
        }
    return pieces;
}

class DrawnRemovalTest : public ObjectsEngineTest {};

} // namespace

TEST_F(DrawnRemovalTest, ClearsAThinLineAndKeepsAStrokeCrossingIt) {
    TestPage drawn = BlankPage(400, 200);
    DrawnStave s;
    s.top = 60;
    s.space = 20;
    s.thickness = 1;
    s.left = 20;
    s.right = 380;
    DrawStaveLines(drawn, s);
    FillRect(drawn, 200, 30, 203, 170); // a stroke through every line
    Install(drawn);
    AddStraightStave(5, 60 * 1024 + 512, 20 * 1024, 20, 380);
    EngineStaves[0].lineThickness = 1024;
    PageLineThickness = 1024;
    PageStaveSpace = 20 * 1024;

    RemoveStaveLines();

    int32_t left = 0;
    for (int32_t k = 0; k < 5; ++k)
        for (int32_t x = 20; x < 380; ++x)
            if (x < 190 || x > 212)
                left += PagePixel(60 + 20 * k, x);
    EXPECT_EQ(left, 0) << "line pixels away from the stroke";
    int32_t stroke = 0;
    for (int32_t y = 30; y < 170; ++y)
        for (int32_t x = 200; x < 203; ++x)
            stroke += PagePixel(y, x);
    EXPECT_EQ(stroke, 3 * 140) << "the stroke keeps every pixel";
}

TEST_P(EngravedObjectsTest, StaveLineRemovalClearsTheLinesAndKeepsSymbolsWhole) {
    PREPARE_ENGRAVED_PAGE();
    RemoveStaveLines();

    // Rows of the drawn lines: those whose centre lies within the stroke, widened by half a
    // pixel for the rendering.
    std::vector<uint8_t> lineRow(page.height, 0);
    std::vector<std::pair<int32_t, int32_t>> lineColumns(page.height, {0, 0});
    for (const TruthItem* line : truth.Of("StaffSymbol"))
        for (int32_t y = int32_t(line->v[1] - line->v[4] / 2 - 1);
             y <= int32_t(line->v[1] + line->v[4] / 2 + 1); ++y)
            if (std::fabs(y + 0.5 - line->v[1]) <= line->v[4] / 2 + 0.5) {
                lineRow[y] = 1;
                lineColumns[y] = {int32_t(line->Left()) + 1, int32_t(line->Right()) - 1};
            }
    // Symbol pixels: black pixels of the engraved page off the line rows; their summed area.
    const int32_t w = page.width, h = page.height;
    std::vector<int32_t> area(size_t(w + 1) * (h + 1), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            area[size_t(y + 1) * (w + 1) + x + 1] =
                (page.Black(x, y) && !lineRow[y] ? 1 : 0) + area[size_t(y) * (w + 1) + x + 1] +
                area[size_t(y + 1) * (w + 1) + x] - area[size_t(y) * (w + 1) + x];
    auto symbolsNear = [&](int32_t x, int32_t y, int32_t r) {
        const int32_t ax = std::max(x - r, 0), ay = std::max(y - r, 0);
        const int32_t bx = std::min(x + r + 1, w), by = std::min(y + r + 1, h);
        return area[size_t(by) * (w + 1) + bx] - area[size_t(ay) * (w + 1) + bx] -
               area[size_t(by) * (w + 1) + ax] + area[size_t(ay) * (w + 1) + ax];
    };
    const int32_t half = int32_t(std::ceil(Space() / 2));
    int64_t far = 0, cleared = 0;
    for (int32_t y = 0; y < h; ++y) {
        if (!lineRow[y])
            continue;
        for (int32_t x = lineColumns[y].first; x < lineColumns[y].second; ++x) {
            if (!page.Black(x, y) || symbolsNear(x, y, half) != 0)
                continue;
            ++far;
            cleared += PagePixel(y, x) == 0 ? 1 : 0;
        }
    }
    ASSERT_GT(far, 10000);
    EXPECT_GE(double(cleared) / double(far), 0.98) << cleared << " of " << far;

    // A hollow head in a space has its thin top and bottom along the lines themselves: those
    // rows go with the lines, leaving its two sides.
    for (const char* grob : {"Stem", "BarLine", "NoteHead"})
        for (const TruthItem* item : truth.Of(grob)) {
            if (item->primitive != "rect" && item->primitive != "shape")
                continue;
            const bool hollowInSpace = item->log >= 0 && item->log <= 1 && item->pos % 2 != 0;
            const int32_t pieces = CountPiecesInBox(
                int32_t(std::floor(item->Left())), int32_t(std::floor(item->Top())),
                int32_t(std::ceil(item->Right())), int32_t(std::ceil(item->Bottom())));
            EXPECT_TRUE(pieces == 1 || (hollowInSpace && pieces == 2))
                << pieces << " pieces of " << grob << " (log " << item->log << ", position "
                << item->pos << ") at (" << item->CentreX() << ", " << item->CentreY() << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, EngravedObjectsTest, ::testing::Values(200, 300, 400),
                         DpiName);
