// Short horizontal lines beyond five-line staves: drawn ledger lines at known places, and every
// ledger line of the engraved page found at its stave, position and row.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/object_index.h"
#include "engine/symbols/short_lines.h"
#include "engine/symbols/stave_search_state.h"
#include "tests/engine/symbols/objects/objects_fixture.h"

using namespace stave_test;
using namespace objects_test;

namespace {

// A short line drawn beside the stave: its offset in spaces from the outer line, its left column
// and length in pixels, and its height in rows, three unless given.
struct DrawnLine {
    int32_t spaces; // spaces beyond the outer line, negative above
    int32_t left;
    int32_t length;
    int32_t rows = 3;
};

// One drawn case: the stave's line count, the short lines drawn beside it, and the positions the
// search must report; an empty list means nothing is to be found.
struct ShortLineCase {
    const char* name;
    int32_t staveLines;
    std::vector<DrawnLine> drawn;
    std::vector<int32_t> positions; // of the objects found, in list order
};

class DrawnShortLineTest : public ObjectsEngineTest,
                           public ::testing::WithParamInterface<ShortLineCase> {};

} // namespace

TEST_P(DrawnShortLineTest, FindsTheLinesAtTheirPositions) {
    const ShortLineCase& c = GetParam();
    const int32_t top = 200, space = 20;
    TestPage drawn = BlankPage(600, 400);
    DrawnStave s;
    s.lines = c.staveLines;
    s.top = top - 1;
    s.space = space;
    s.left = 20;
    s.right = 580;
    DrawStaveLines(drawn, s);
    const int32_t bottom = top + (c.staveLines - 1) * space;
    for (const DrawnLine& d : c.drawn) {
        // With top 200, space 20 and five lines the bottom line is at 280, so spaces -1 centres a
        // line at row 180 and spaces 2 at row 320.
        const int32_t centre = d.spaces < 0 ? top + d.spaces * space : bottom + d.spaces * space;
        FillRect(drawn, d.left, centre - d.rows / 2, d.left + d.length,
                 centre - d.rows / 2 + d.rows);
    }
    Install(drawn);
    // The stave enters the table in 1/1024-pixel units: top * 1024 + 512 is row 200.5 and the
    // space of 20 pixels is 20480.
    AddStraightStave(c.staveLines, top * 1024 + 512, space * 1024, 20, 580);
    PageStaveSpace = space * 1024;
    // The object index is built after the page is installed and before the search for short lines.
    BuildObjectIndex();

    FindShortHorizontalLines();

    ASSERT_EQ(GetShortLineCount(), int32_t(c.positions.size()));
    for (int32_t i = 0; i < GetShortLineCount(); ++i) {
        int32_t row = 0, stave = 0, position = 0;
        GetShortLineInfo(i, &row, &stave, &position);
        EXPECT_EQ(position, c.positions[i]) << "object " << i;
        EXPECT_EQ(stave, 0);
        // Positions count half spaces from the middle line, with the outer lines at -4 and 4:
        // position -6 gives (-6 + 4) / 2 = -1 space, so row 200 - 20 = 180.
        const int32_t spaces = position < 0 ? (position + 4) / 2 : (position - 4) / 2;
        EXPECT_NEAR(row, (position < 0 ? top : bottom) + spaces * space, 1) << "object " << i;
    }
}

// The last three cases expect no objects: a line of 15 pixels is shorter than the 20-pixel space,
// a second space has no line in the first, and the stave has six lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawnShortLineTest,
    ::testing::Values(ShortLineCase{"OneAbove", 5, {{-1, 200, 40}}, {-6}},
                      ShortLineCase{"TwoAboveStacked", 5, {{-1, 200, 40}, {-2, 200, 40}}, {-6, -8}},
                      ShortLineCase{
                          "ThreeBelow", 5, {{1, 300, 44}, {2, 300, 44}, {3, 300, 44}}, {6, 8, 10}},
                      ShortLineCase{"TwoRowsThick", 5, {{-1, 200, 40, 2}}, {-6}},
                      ShortLineCase{"ShorterThanASpace", 5, {{-1, 200, 15}}, {}},
                      ShortLineCase{"SecondWithoutFirst", 5, {{-2, 200, 40}}, {}},
                      ShortLineCase{"SixLineStave", 6, {{-1, 200, 40}, {1, 200, 40}}, {}}),
    [](const ::testing::TestParamInfo<ShortLineCase>& info) { return info.param.name; });

TEST_F(ObjectsEngineTest, ShortLinesEndAtTheSixthSpace) {
    TestPage drawn = BlankPage(300, 500);
    DrawnStave s;
    s.top = 199;
    s.left = 10;
    s.right = 290;
    DrawStaveLines(drawn, s);
    for (int32_t k = 1; k <= 8; ++k)
        FillRect(drawn, 100, 199 + 80 + 20 * k, 140, 202 + 80 + 20 * k);
    Install(drawn);
    AddStraightStave(5, 200 * 1024 + 512, 20 * 1024, 10, 290);
    PageStaveSpace = 20 * 1024;
    BuildObjectIndex();

    FindShortHorizontalLines();

    // Eight lines are drawn one space apart below the bottom line, but only six are found; the
    // sixth has position 16, which is (16 - 4) / 2 = 6 spaces below.
    ASSERT_EQ(GetShortLineCount(), 6);
    int32_t row = 0, stave = 0, position = 0;
    GetShortLineInfo(5, &row, &stave, &position);
    EXPECT_EQ(position, 16);
}

// The row is the line's middle within a pixel; where an accidental touches one end of a thin
// line (at 200 dpi) the end's pieces may pull it a pixel further.
TEST_P(EngravedObjectsTest, EveryLedgerLineIsAShortLineAtItsStaveAndPosition) {
    PREPARE_ENGRAVED_PAGE();
    FindShortHorizontalLines();

    int32_t ledgers = 0, withinOne = 0;
    for (const TruthItem* ledger : truth.Of("LedgerLineSpanner")) {
        ++ledgers;
        const double y = ledger->CentreY();
        const int32_t t = truth.LedgerStave(y);
        ASSERT_GE(t, 0) << "a ledger line beyond every stave";
        const int32_t position = truth.staves[t].PositionOf(y);
        int32_t nearest = INT32_MAX;
        for (int32_t i = 0; i < GetShortLineCount(); ++i) {
            int32_t row = 0, stave = 0, p = 0;
            GetShortLineInfo(i, &row, &stave, &p);
            // An object matches a ledger line only on the same engine stave and position and with
            // columns overlapping the line's extent.
            if (stave == engineStave[t] && p == position &&
                GetShortLineFirstColumn(i) < ledger->Right() &&
                GetShortLineEndColumn(i) > ledger->Left())
                nearest = std::min(nearest, std::abs(row - int32_t(std::floor(y))));
        }
        EXPECT_LE(nearest, 2) << "ledger line at (" << ledger->CentreX() << ", " << y
                              << "), position " << position << ", stave " << engineStave[t];
        withinOne += nearest <= 1 ? 1 : 0;
    }
    EXPECT_GT(ledgers, 50);
    // Almost every ledger line must lie within a pixel: with 80 ledger lines at least 78.
    EXPECT_GE(withinOne, ledgers - ledgers / 40);
    // Objects at most twice the ledger lines bound the stray lines found beyond them.
    EXPECT_LE(GetShortLineCount(), 2 * ledgers) << "objects beyond the ledger lines";
}
