// The engine's staves: accessors, pitch positions, line-array operations, systems, and the
// stave column trend.

#include <gtest/gtest.h>

#include "engine/core/engine_fault.h"
#include "engine/symbols/stave_scaling.h"
#include "tests/engine/symbols/stave_engine_fixture.h"

using namespace stave_test;

namespace {

// Each test starts on a blank 1000 by 800 page, installed after the base SetUp, so the staves it
// adds have a page to lie on.
class EngineStavesTest : public StaveEngineTest {
protected:
    void SetUp() override {
        StaveEngineTest::SetUp();
        Install(BlankPage(1000, 800));
    }
};

// Reports whether f threw an EngineFault; any other exception still escapes to the test.
template <class F> bool Faults(F f) {
    try {
        f();
    } catch (const EngineFault&) {
        return true;
    }
    return false;
}

} // namespace

TEST_F(EngineStavesTest, LineRowsAreHeldWithinTheStaveAndIndicesAreChecked) {
    EngineStave& s = AddStraightStave(5, 100 * 1024 + 512, 20 * 1024, 100, 900, 10);
    // The top is 100.5 rows and the shift truncates, so column 100 reads 100.
    EXPECT_EQ(GetEngineStaveLineY(0, 0, 100), 100);
    EXPECT_EQ(GetEngineStaveLineY(0, 0, 20), 100); // left of the stave: its first
    EXPECT_EQ(GetEngineStaveLineY(0, 4, 950), (s.lines[4][899]) >> 10); // beyond: the last
    EXPECT_EQ(GetEngineStaveLineY(0, 2, 500), (100 * 1024 + 512 + 40960 + 4000) >> 10);
    EXPECT_EQ(GetEngineStaveCentreY(0, 100), 140);
    EXPECT_TRUE(Faults([] { GetEngineStaveLineY(1, 0, 100); })); // no stave 1
    EXPECT_TRUE(Faults([] { GetEngineStaveLineY(-1, 0, 100); }));
    EXPECT_TRUE(Faults([] { GetEngineStaveLineY(0, 5, 100); })); // five lines: 0..4
    EXPECT_FALSE(Faults([] { GetEngineStaveLineY(0, 4, 100); }));
}

TEST_F(EngineStavesTest, NearestStaveTakesTheLowerOneMidwayAndTheFirstAboveAll) {
    AddStraightStave(5, 100 * 1024, 20 * 1024, 0, 1000); // centre row 140
    AddStraightStave(5, 300 * 1024, 20 * 1024, 0, 1000); // centre row 340
    // The centres lie at rows 140 and 340, and a stave counts as above only when its centre is
    // strictly above the row, so row 140 finds none and row 141 finds stave 0.
    EXPECT_EQ(FindEngineStaveAbove(140, 500), -1);
    EXPECT_EQ(FindEngineStaveAbove(141, 500), 0);
    EXPECT_EQ(FindNearestEngineStave(50, 500), 0);
    // Rows up to 239 are nearer 140; row 240 is equally far from both centres and goes to stave 1.
    EXPECT_EQ(FindNearestEngineStave(239, 500), 0);
    EXPECT_EQ(FindNearestEngineStave(240, 500), 1); // midway
    EXPECT_EQ(FindNearestEngineStave(700, 500), 1);
}

TEST_F(EngineStavesTest, PitchPositionsAreHalfSpacesDownwards) {
    AddStraightStave(5, 100 * 1024, 20480, 0, 1000);
    AddStraightStave(1, 400 * 1024, 20480, 0, 1000);
    const int32_t top = 100 * 1024;
    EXPECT_EQ(GetEnginePitchY(0, -6, 10), top - 20480);
    EXPECT_EQ(GetEnginePitchY(0, -4, 10), top);
    EXPECT_EQ(GetEnginePitchY(0, 1, 10), (top + 2 * 20480 + top + 3 * 20480) / 2);
    EXPECT_EQ(GetEnginePitchY(0, 4, 10), top + 4 * 20480);
    EXPECT_EQ(GetEnginePitchY(0, 7, 10), top + 4 * 20480 + 3 * 10240);
    // A one-line stave: its line is position 0.
    EXPECT_EQ(GetEnginePitchY(1, 0, 10), 400 * 1024);
    EXPECT_EQ(GetEnginePitchY(1, -1, 10), 400 * 1024 - 10240);
    EXPECT_EQ(GetEnginePitchY(1, 2, 10), 400 * 1024 + 20480);

    // Five rows below the top line: one step down, 5 pixels short of it.
    const StavePlace p = LocateOnEngineStave(105, 10, 0);
    EXPECT_EQ(p.position, -3);
    EXPECT_EQ(p.remainder, -5);
    EXPECT_EQ(LocateOnEngineStave(100, 10, 0).position, -4);
    EXPECT_EQ(LocateOnEngineStave(80, 10, 0).position, -6);
    // Row 184 is 4 pixels below the bottom line at 180 and rounds to position 4; row 214, 3.4 half
    // spaces below, gives 7, and 215, exactly 3.5, goes to 8.
    EXPECT_EQ(LocateOnEngineStave(184, 10, 0).position, 4);
    EXPECT_EQ(LocateOnEngineStave(214, 10, 0).position, 7);
    EXPECT_EQ(LocateOnEngineStave(215, 10, 0).position, 8); // halves away from the line
    // The one-line stave's line is at row 400, so ten rows above is one half space up, position
    // -1.
    EXPECT_EQ(GetPositionOnEngineStave(390, 10, 1), -1);
}

TEST_F(EngineStavesTest, GapsAreInterpolatedAndEndsExtendedAlongTheSkew) {
    EngineStave& s = AddStraightStave(1, 0, 20480, 0, 1000);
    // Only columns 10 and 14 are known; the three columns between them take evenly spaced values
    // 1024 apart.
    std::fill_n(s.lines[0], 1000, kUnknownLineValue);
    s.lines[0][10] = 0;
    s.lines[0][14] = 4096;
    InterpolateStaveLineGaps(&s);
    EXPECT_EQ(s.lines[0][11], 1024);
    EXPECT_EQ(s.lines[0][12], 2048);
    EXPECT_EQ(s.lines[0][13], 3072);
    EXPECT_EQ(s.lines[0][9], kUnknownLineValue); // unknown ends stay unknown
    EXPECT_EQ(s.lines[0][15], kUnknownLineValue);

    s.firstColumn = 5;
    s.endColumn = 20;
    s.skew = -512;
    // Unknown columns inside the first and end columns are filled from the nearest known one along
    // the skew: column 9 is one step left of 0, giving 512, column 5 gives 5 × 512 = 2560, and to
    // the right 4096 falls by 512 a column.
    ExtendStaveLineEnds(&s);
    EXPECT_EQ(s.lines[0][9], 512);
    EXPECT_EQ(s.lines[0][5], 2560);
    EXPECT_EQ(s.lines[0][15], 4096 - 512);
    EXPECT_EQ(s.lines[0][19], 4096 - 5 * 512);
    s.skew = -4096; // clamped at the page top
    ExtendStaveLineEnds(&s);
    EXPECT_EQ(s.lines[0][19], 4096 - 5 * 512); // known now, unchanged
    // Column 4 is left of firstColumn 5, so it is never filled.
    EXPECT_EQ(s.lines[0][4], kUnknownLineValue);
}

TEST_F(EngineStavesTest, SystemsAreCountedAndRemovedStavesMoveUp) {
    for (int32_t i = 0; i < 5; ++i)
        AddStraightStave(5, (50 + 150 * i) * 1024, 20480, 10 * i, 900).system = i / 2;
    EXPECT_EQ(CountEngineSystems(), 3);
    EXPECT_EQ(CountEngineSystemStaves(0), 2);
    EXPECT_EQ(CountEngineSystemStaves(2), 1);
    EXPECT_TRUE(Faults([] { CountEngineSystemStaves(3); }));
    // The second stave of system 1 is stave 3, and stave 3 is place 1 within its system.
    EXPECT_EQ(GetSystemStave(1, 1), 3);
    EXPECT_EQ(GetSystemStave(7, 0), 5); // no such system: past the table
    EXPECT_EQ(GetEngineStaveInSystem(3), 1);
    const StaveCorners c = GetEngineSystemCorners(1);
    // System 1 spans staves 2 and 3: the top left is stave 2's top row 350 at its first column 20,
    // and the bottom left is stave 3's bottom line, 500 + 4 × 20, at its first column 30.
    EXPECT_EQ(c.topLeft.y, 350);
    EXPECT_EQ(c.topLeft.x, 20);
    EXPECT_EQ(c.bottomLeft.y, 500 + 80);
    EXPECT_EQ(c.bottomLeft.x, 30);
    EXPECT_EQ(c.topRight.x, 900);

    int32_t* movedLines = EngineStaves[2].lines[0];
    // Removing stave 1 shifts each later stave down a place with its line arrays, so stave 2's
    // array and first column 20 now sit at index 1.
    RemoveEngineStave(1);
    EXPECT_EQ(EngineStaveCount, 4);
    EXPECT_EQ(EngineStaves[1].lines[0], movedLines);
    EXPECT_EQ(EngineStaves[1].firstColumn, 20);
    EXPECT_EQ(EngineStaves[4].lines[0], nullptr); // the old last place is cleared
}

TEST_F(EngineStavesTest, ColumnTrendFollowsStavesThatWidenOrNarrowDownThePage) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> columns;
        int32_t trend;
        int32_t first, end;
    };
    // A trend needs a change of at least this quarter space on a side, and the expected extents
    // are the widest first and end columns. A widening followed by a narrowing gives no trend.
    PageStaveSpace = 20480; // a quarter space: 5 pixels
    const Case cases[] = {
        {{{100, 900}, {100, 900}}, 0, 100, 900},
        {{{100, 900}, {90, 910}, {80, 920}}, 1, 80, 920},
        {{{80, 920}, {90, 910}, {100, 900}}, -1, 80, 920},
        {{{100, 900}, {99, 901}}, 0, 100, 900}, // a pixel each side is no trend
        {{{100, 900}, {99, 910}}, 1, 99, 910},  // one side by a quarter space is
        {{{100, 900}, {90, 910}, {95, 905}}, 0, 90, 910},
    };
    for (const Case& c : cases) {
        ResetStaveSearch();
        PageStaveSpace = 20480;
        // Each case starts from no staves, sets the space again after the reset, and places its
        // staves 150 rows apart from row 50.
        int32_t row = 50;
        for (const auto& [first, end] : c.columns) {
            AddStraightStave(5, row * 1024, 20480, first, end);
            row += 150;
        }
        CheckStaveColumns();
        // The message names the failing case by its stave count and the second stave's first
        // column.
        EXPECT_EQ(StaveColumnTrend, c.trend) << c.columns.size() << " " << c.columns[1].first;
        EXPECT_EQ(TrendFirstColumn, c.first);
        EXPECT_EQ(TrendEndColumn, c.end);
    }
}
