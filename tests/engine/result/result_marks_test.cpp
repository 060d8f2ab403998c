#include "engine/core/engine_fault.h"
#include "engine/result/result_builder.h"
#include "tests/engine/result/result_test_staves.h"

#include <string>

namespace {

using result_test::kSpace;
using result_test::ResultPageTest;

class MarksTest : public ResultPageTest {
protected:
    void SetUp() override {
        ResultPageTest::SetUp();
        MakeResult();
    }
    ResultSystem& System(int32_t s) { return PageResult.pages.items[0].systems.items[s]; }
    ResultStave& Stave(int32_t s, int32_t j) { return System(s).staves.items[j]; }
};

TEST_F(MarksTest, SlursShorterThanTheLimitAreDropped) {
    // Columns 10 pixels apart are 8 result units: dropped; 12 pixels give 10: kept.
    AddResultSlur(1, 0, 190, 300, 190, 310);
    EXPECT_EQ(System(0).slurs.count, 0);
    AddResultSlur(1, 0, 190, 300, 190, 312);
    ASSERT_EQ(System(0).slurs.count, 1);
    const ResultSlur& slur = System(0).slurs.items[0];
    // Row 190 lies half a space (8 units, rounded towards the line) above stave 1's top line,
    // which is 100 pixels (80 units) below the system's top line: 80 - 8.
    EXPECT_EQ(slur.leftpt.row, 72);
    EXPECT_EQ(slur.leftpt.column, 160);
    EXPECT_EQ(slur.rightpt.column, 170);
    EXPECT_EQ(slur.firstRow, 190);
    EXPECT_EQ(slur.secondColumn, 312);
    EXPECT_EQ(slur.linkWords[0], -1);
    EXPECT_EQ(slur.linkWords[1], 0);
    EXPECT_EQ(slur.linkWords[9], -1);
    // A slur of a stave of the second system goes to that system.
    AddResultSlur(2, 20, 390, 300, 390, 400);
    EXPECT_EQ(System(1).slurs.count, 1);
}

TEST_F(MarksTest, SlurRadiusIsAtLeastHalfTheEndsDistance) {
    const struct {
        int32_t pixels;  // radius given
        int32_t columns; // second end's column offset, pixels
        int32_t units;   // radius kept
    } cases[] = {
        {0, 25, -10},    // ends 20 units apart: (20 + 1) / 2
        {2, 25, 10},     // a positive radius widens upwards
        {-100, 25, -80}, // already wide enough
        {100, 25, 80},
    };
    for (const auto& c : cases) {
        const int32_t before = System(0).slurs.count;
        AddResultSlur(0, c.pixels, 90, 200, 90, 200 + c.columns);
        ASSERT_EQ(System(0).slurs.count, before + 1);
        const ResultSlur& slur = System(0).slurs.items[before];
        EXPECT_EQ(slur.radius, c.units) << c.pixels;
        EXPECT_EQ(slur.pixelRadius, c.pixels);
    }
}

TEST_F(MarksTest, SlurListGrowsInSteps) {
    for (int32_t i = 0; i < 45; ++i)
        AddResultSlur(0, 10, 90, 200 + i, 90, 300 + i);
    EXPECT_EQ(System(0).slurs.count, 45);
    EXPECT_EQ(System(0).slurs.capacity, 60);
    EXPECT_EQ(System(0).slurs.items[44].firstColumn, 244);
}

TEST_F(MarksTest, DynamicsAndFlowControlsKeepTheirBoxes) {
    AddResultDynamic(3, kDyn_mf, 200, 190, 230, 211);
    AddFlowControlEntry(3, kFlowSegno, 90, 450, 110, 470);
    AddFloatingSymbolEntry(3, kPedalEngage, 300, 600, 320, 620);
    const ResultStave& stave = Stave(1, 1);
    ASSERT_EQ(stave.dynamics.count, 1);
    const ResultDynamic& d = stave.dynamics.items[0];
    EXPECT_EQ(d.type, kDyn_mf);
    // The box's middle (row 200, column 215) on stave 3 (top line at row 500, first column 100):
    // 300 pixels above the top line is 15 spaces of 16 units; 115 pixels right is 92 units.
    EXPECT_EQ(d.r, -240);
    EXPECT_EQ(d.c, 92);
    EXPECT_EQ(d.c0, 80);
    EXPECT_EQ(d.c1, 104);
    EXPECT_EQ(d.boxBottom, 211);
    EXPECT_EQ(d.linkWords[3], -1);
    ASSERT_EQ(stave.flowcontrols.count, 1);
    EXPECT_EQ(stave.flowcontrols.items[0].c0, 0); // left of the stave
    ASSERT_EQ(stave.floatingsymbols.count, 1);
    // Row 610 is 1.5 spaces (24 units) below the bottom line, which lies 4 spaces (64) down.
    EXPECT_EQ(stave.floatingsymbols.items[0].r, 64 + 24);
    EXPECT_EQ(Stave(0, 0).dynamics.count, 0);
}

TEST_F(MarksTest, TextsKeepColumnsLeftOfTheStave) {
    const std::string longText(150, 'x');
    AddResultText(0, 30 * 1024, 2, 7, longText.c_str(), 95, 40, 95, 90);
    const ResultText& text = Stave(0, 0).texts.items[0];
    EXPECT_EQ(text.c0, -48);
    EXPECT_EQ(text.c1, -48);
    EXPECT_EQ(text.abot, -4);   // 5 pixels above the top line, a quarter space
    EXPECT_EQ(text.height, 24); // 30 pixels in sixteenths of a 20-pixel space
    EXPECT_EQ(text.style, 2);
    EXPECT_EQ(text.type, 7);
    EXPECT_EQ(std::string(text.text), std::string(kResultTextStoredChars, 'x'));
    EXPECT_EQ(text.endColumn, 90);
}

TEST_F(MarksTest, LyricSyllablesKeepTheirHyphens) {
    EXPECT_EQ(AddResultLyricLine(1, 20 * 1024, 3, 250, 150, 252, 650), 1);
    EXPECT_EQ(AddResultLyricLine(1, 20 * 1024, 3, 270, 150, 272, 650), 2);
    const std::string thirty(30, 'a');
    const std::string thirtyOne(31, 'b');
    const std::string longer(40, 'c');
    AddResultLyricElement(1, 0, 150, 180, "Glo", 1, 165, 150, 240, 180, 255);
    AddResultLyricElement(1, 0, 190, 220, "ri", 0, 205, 190, 240, 220, 255);
    AddResultLyricElement(1, 0, 230, 260, thirty.c_str(), 1, 245, 230, 240, 260, 255);
    AddResultLyricElement(1, 0, 270, 300, thirtyOne.c_str(), 1, 285, 270, 240, 300, 255);
    AddResultLyricElement(1, 1, 270, 300, longer.c_str(), 0, 285, 270, 240, 300, 255);
    const ResultLyricLine& line = Stave(0, 1).lyriclines.items[0];
    // Row 251 is 29 pixels (23.2 units) above stave 1's bottom line at 64 units.
    EXPECT_EQ(line.abot, 64 - 23);
    EXPECT_EQ(line.height, 16);
    EXPECT_EQ(line.style, 3);
    ASSERT_EQ(line.elements.count, 4);
    EXPECT_STREQ(line.elements.items[0].text, "Glo-");
    EXPECT_STREQ(line.elements.items[1].text, "ri");
    EXPECT_EQ(std::string(line.elements.items[2].text), thirty + "-");
    EXPECT_EQ(std::string(line.elements.items[3].text), thirtyOne); // no room for the hyphen
    EXPECT_EQ(line.elements.items[0].midc, 52);
    EXPECT_EQ(line.elements.items[0].boxTop, 240);
    EXPECT_EQ(std::string(Stave(0, 1).lyriclines.items[1].elements.items[0].text),
              std::string(31, 'c'));
    EXPECT_THROW(AddResultLyricElement(1, 2, 0, 0, "x", 0, 0, 0, 0, 0, 0), EngineFault);
}

TEST_F(MarksTest, MarksOfAnUnknownStaveAreFaults) {
    EXPECT_THROW(AddResultDynamic(4, kDyn_p, 0, 0, 1, 1), EngineFault);
    EXPECT_THROW(AddResultSlur(-1, 0, 0, 0, 0, 100), EngineFault);
    EXPECT_THROW(AddResultText(7, 1024, 0, 0, "x", 0, 0, 0, 0), EngineFault);
}

} // namespace
