// Assembling, adjusting and finishing staves, and the system steps, on tables and pages built
// by hand.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/vertical_segments.h"
#include "engine/symbols/stave_assembly.h"
#include "engine/symbols/stave_finish.h"
#include "engine/symbols/stave_systems.h"
#include "tests/engine/symbols/stave_engine_fixture.h"

using namespace stave_test;

namespace {

DrawnStave Drawn(double top, int32_t left, int32_t right, int32_t lines = 5) {
    DrawnStave s;
    s.lines = lines;
    s.top = top;
    s.space = 20;
    s.left = left;
    s.right = right;
    return s;
}

class StaveTableTest : public StaveEngineTest {
protected:
    // Draws the staves, installs the page and enters the staves in the table with their
    // measured rows.
    void DrawAndEnter(TestPage& page, const std::vector<DrawnStave>& staves) {
        for (const DrawnStave& s : staves)
            DrawStaveLines(page, s);
        Install(page);
        for (const DrawnStave& s : staves)
            AddStraightStave(s.lines, int32_t(s.LineCentre(0) * 1024), 20480, s.left, s.right);
    }
};

} // namespace

TEST_F(StaveTableTest, AStaveFromFragmentsMeetingAtTwoColumnsIsInterpolatedBetweenThem) {
    Install(BlankPage(400, 300));
    PageLineThickness = 3072;
    PageLineSpread = 600;
    StaveFragment a{}, b{};
    a.first = a.last = FiveLines(100, 100, 20);
    b.first = b.last = FiveLines(300, 110, 20);
    GroupNode nodes[2] = {{reinterpret_cast<intptr_t>(&a), &nodes[1], &nodes[1]},
                          {reinterpret_cast<intptr_t>(&b), nullptr, nullptr}};
    EngineStave& s = EngineStaves[0];
    AllocEngineStaveArrays(&s);
    BuildStaveFromGroup(&nodes[0], &s);
    EngineStaveCount = 1;
    EXPECT_EQ(s.lineCount, 5);
    EXPECT_EQ(s.firstColumn, 100);
    EXPECT_EQ(s.endColumn, 301);
    EXPECT_EQ(s.lineThickness, 3072);
    EXPECT_EQ(s.lineSpread, 1112);
    EXPECT_EQ(s.lines[0][100], 203 * 512);
    EXPECT_EQ(s.lines[0][200], (203 * 512 + 223 * 512) / 2);
    EXPECT_EQ(s.lines[4][300], (190 + 193) * 512);
    EXPECT_EQ(s.lines[0][99], kUnknownLineValue);
    EXPECT_EQ(s.lines[0][301], kUnknownLineValue);
    ComputeStaveSpaces(5);
    EXPECT_EQ(s.staveSpace, 20480);
}

TEST_F(StaveTableTest, OneLineStavesTakeTheMeanSpaceOfTheOthers) {
    Install(BlankPage(400, 600));
    AddStraightStave(1, 100 * 1024, 0, 0, 400);
    ComputeStaveSpaces(1);
    EXPECT_EQ(EngineStaves[0].staveSpace, 20480); // no stave of more lines: 20 pixels
    AddStraightStave(5, 200 * 1024, 16000, 0, 400);
    ComputeStaveSpaces(1);
    EXPECT_EQ(EngineStaves[0].staveSpace, (20480 + 16000) / 2);
}

TEST_F(StaveTableTest, SegmentsAreMatchedToTheLinesTheyCover) {
    TestPage page = BlankPage(300, 300);
    DrawStaveLines(page, Drawn(100, 0, 300));
    FillRect(page, 150, 60, 152, 200); // a stem through the stave: covers no line
    FillRect(page, 200, 96, 260, 108); // a thick blot on the top line: too tall
    Install(page);
    EngineStave& s = AddStraightStave(5, 101 * 1024 + 512, 20480, 20, 280);
    s.lineSpread = 512;
    MatchStaveSegments(&s, 5);
    EXPECT_EQ(s.segments[0][2 * 20], 100);
    EXPECT_EQ(s.segments[0][2 * 20 + 1], 103);
    EXPECT_EQ(s.segments[4][2 * 279 + 1], 183);
    EXPECT_EQ(s.segments[0][2 * 19], -1);   // outside the stave
    EXPECT_EQ(s.segments[2][2 * 150], -1);  // the stem
    EXPECT_EQ(s.segments[0][2 * 230], -1);  // the blot
    EXPECT_EQ(s.segments[1][2 * 230], 120); // the line below it
    EXPECT_EQ(s.weakFlag, 0);
    // A stave over the page's edge has lines without segments: weak.
    EngineStave& off = AddStraightStave(5, 230 * 1024, 20480, 20, 280);
    MatchStaveSegments(&off, 5);
    EXPECT_EQ(off.weakFlag, 1);
}

TEST_F(StaveTableTest, RefinementTrimsAndRemodelsTightStavesWhateverTheirStrays) {
    TestPage page = BlankPage(600, 300);
    DrawStaveLines(page, Drawn(100, 50, 550));
    Install(page);
    // Mode 1 keeps the range. The first trim visits nothing and takes a column off each end;
    // the second then visits the end columns: the left one stays, the right one goes.
    EngineStave& s = AddStraightStave(5, 101 * 1024 + 512, 20480, 50, 550);
    RefineStave(&s, 1, 0.5);
    EXPECT_EQ(s.firstColumn, 51);
    EXPECT_EQ(s.endColumn, 548);
    EXPECT_EQ(s.skew, 0);
    // Lines that stray in every other column: kept when 20 pixels apart, remodelled when 8.
    for (const int32_t spacing : {20, 8}) {
        EngineStave& t = AddStraightStave(5, 40 * 1024, spacing * 1024, 100, 500);
        for (int32_t c = 100; c < 500; c += 2)
            t.lines[2][c] += spacing * 1024 / 4;
        const int32_t before = t.lines[2][300];
        RefineStave(&t, 1, 0.5);
        if (spacing == 20)
            EXPECT_EQ(t.lines[2][300], before);
        else
            EXPECT_LT(std::abs(t.lines[2][300] - (40 + 2 * spacing) * 1024), spacing * 1024 / 4);
    }
}

TEST_F(StaveTableTest, PageStaveSizeWeighsFiveLineStavesMost) {
    Install(BlankPage(100, 100));
    EXPECT_EQ(EstimatePageStaveSize(), 25600); // no staves: 25 pixels
    AddStraightStave(5, 10 * 1024, 20480, 0, 100);
    EXPECT_EQ(EstimatePageStaveSize(), 20531);
    for (int32_t i = 0; i < 3; ++i)
        AddStraightStave(6, 10 * 1024, 30 * 1024, 0, 100);
    EXPECT_NEAR(EstimatePageStaveSize(), 20531, 200); // tablature weighs a tenth each
}

TEST_F(StaveTableTest, CloseStavesLoseTheWeakerOneUnlessTheyLieSideBySide) {
    struct Case {
        std::vector<DrawnStave> staves;
        std::vector<int32_t> kept; // first columns of the staves left
    };
    const Case cases[] = {
        // Two five-line staves over the same columns, 10 pixels apart: the fainter one goes.
        {{Drawn(100, 100, 1100), Drawn(110, 100, 700)}, {100}},
        // Side by side and close: two pieces of one stave stay.
        {{Drawn(100, 100, 600), Drawn(115, 650, 1150)}, {100, 650}},
        // Side by side but with different line counts: the weaker goes.
        {{Drawn(100, 100, 600), Drawn(115, 650, 1000, 4)}, {100}},
        // Two stave spaces apart or more: both stay.
        {{Drawn(100, 100, 1100), Drawn(222, 100, 1100)}, {100, 100}},
    };
    for (const Case& c : cases) {
        ResetStaveSearch();
        ResetEngine();
        ArenaCreate();
        TestPage page = BlankPage(1200, 400);
        DrawAndEnter(page, c.staves);
        TidyStaves();
        ASSERT_EQ(EngineStaveCount, int32_t(c.kept.size())) << c.staves[1].top;
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(EngineStaves[i].firstColumn, c.kept[i]) << c.staves[1].top;
    }
}

TEST_F(StaveTableTest, FinishedStavesMustBeInkedWideAndInCompany) {
    TestPage page = BlankPage(1400, 1200);
    std::vector<DrawnStave> staves = {Drawn(100, 100, 1300), Drawn(300, 100, 900),
                                      Drawn(500, 100, 1300, 1), Drawn(600, 400, 1300, 1),
                                      Drawn(800, 100, 1300)};
    DrawAndEnter(page, staves);
    // The second stave's middle line has a 30 % gap.
    for (int32_t c = 300; c < 540; ++c)
        for (int32_t r = 0; r < 1200; ++r)
            if (r >= 340 && r < 343)
                PageBits.rows[r * PageBits.wordsPerRow + (c >> 5)] &= ~(1u << (c & 31));
    PageStaveSpace = 20480;
    FilterFinishedStaves();
    // Left: the two full staves and the percussion line aligned with them; the gapped stave and
    // the unaligned line go.
    ASSERT_EQ(EngineStaveCount, 3);
    EXPECT_EQ(EngineStaves[0].firstColumn, 100);
    EXPECT_EQ(EngineStaves[1].lineCount, 1);
    EXPECT_EQ(EngineStaves[1].alignedStaves, 2);
    EXPECT_EQ(EngineStaves[2].firstColumn, 100);
}

TEST_F(StaveTableTest, AtMostSixtyFiveStavesAreKept) {
    TestPage page = BlankPage(800, 7200);
    std::vector<DrawnStave> staves;
    for (int32_t i = 0; i < 70; ++i)
        staves.push_back(Drawn(20 + 100 * i, 50, 750));
    DrawAndEnter(page, staves);
    PageStaveSpace = 20480;
    FilterFinishedStaves();
    EXPECT_EQ(EngineStaveCount, 65);
    // The first 65 down the page are kept, in page order; the last five go.
    EXPECT_NEAR(EngineStaves[0].lines[0][100] / 1024.0, 20 + 1.5, 0.01);
    EXPECT_NEAR(EngineStaves[64].lines[0][100] / 1024.0, 20 + 6400 + 1.5, 0.01);
}

TEST_F(StaveTableTest, SegmentsOnStaveLinesAreMarked) {
    TestPage page = BlankPage(300, 300);
    DrawStaveLines(page, Drawn(100, 0, 300));
    FillRect(page, 150, 100, 152, 190); // a stem from the top line down below the stave
    FillRect(page, 250, 40, 252, 183);  // a stem ending on the bottom line
    Install(page);
    EngineStave& s = AddStraightStave(5, 101 * 1024 + 512, 20480, 0, 300);
    s.lineSpread = 512;
    MarkSegmentsOnStaveLines();
    auto flags = [](int32_t column, int32_t top) {
        const int32_t i = FindSegmentAt(top, column);
        EXPECT_GE(i, 0);
        const VerticalSegment& v = VerticalSegments[i];
        return v.firstFlag * 100 + v.secondFlag * 10 + v.thirdFlag;
    };
    EXPECT_EQ(flags(10, 120), 111);  // a piece of a line starts, ends and lies on it
    EXPECT_EQ(flags(150, 100), 100); // the stem starts on the top line only
    EXPECT_EQ(flags(250, 40), 10);   // the other ends on the bottom line
}

TEST_F(StaveTableTest, SystemEndsAreAlignedAlongTheSkew) {
    Install(BlankPage(1200, 800));
    PageSkew = 0;
    AddStraightStave(5, 100 * 1024, 20480, 100, 1000);
    AddStraightStave(5, 300 * 1024, 20480, 110, 1010);
    AddStraightStave(5, 500 * 1024, 20480, 300, 900).system = 1;
    AlignSystemEnds();
    EXPECT_EQ(EngineStaves[0].firstColumn, 105);
    EXPECT_EQ(EngineStaves[1].firstColumn, 105);
    EXPECT_EQ(EngineStaves[0].endColumn, 1005);
    EXPECT_EQ(EngineStaves[1].lines[0][105], 300 * 1024); // the line reaches the new end
    EXPECT_EQ(EngineStaves[2].firstColumn, 300);
}
