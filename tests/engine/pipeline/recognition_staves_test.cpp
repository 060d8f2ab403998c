/*
 * Tests how the driver's stave records and line samples become engine staves. LoadDriverStaves
 * turns records into per-column line rows, scaled by 1024 as the assertions show.
 * SetupRecognitionStaves checks, loads, groups and refines a whole set and reports progress.
 * CheckDriverStaves refuses bad input before anything is written. SetUp draws the page,
 * initialises the engine and installs the page bitmap first, because loading reads measurements
 * taken from the page. staves_, the fixture's driver staves, holds four staves in two groups, as
 * the assertions show.
 */
#include "engine/pipeline/recognition_staves.h"

#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/stave_search_state.h"
#include "tests/engine/pipeline/engine_page_fixture.h"

#include <vector>

namespace {

using pipeline_test::DriverStaves;
using pipeline_test::EnginePageTest;

class RecognitionStavesTest : public EnginePageTest {
protected:
    void SetUp() override {
        EnginePageTest::SetUp();
        DrawPage();
        ASSERT_EQ(InitEngine(), 0);
        // SetPageBitmap answers null when it accepts the page; any other answer stops the test
        // here, before stave loading would run on no page.
        ASSERT_EQ(SetPageBitmap(page_.Rows(), page_.width, page_.height, 0), nullptr);
    }

    // One record over the columns with wavy lines: line j at top + 16 j + (s mod 3), so that
    // each column's sample can be told apart.
    static DriverStaves WavyStave(int32_t lines, int32_t left, int32_t right, int32_t top) {
        // Only the one record's left, right, top and line count are set; every other field stays
        // 0.
        DriverStaves staves;
        staves.records.assign(kStaveRecordFields, 0);
        staves.records[kRecordLeft] = int16_t(left);
        staves.records[kRecordRight] = int16_t(right);
        staves.records[kRecordTop] = int16_t(top);
        staves.records[kRecordLineCount] = int16_t(lines);
        for (int32_t j = 0; j < kDriverLinesPerStave; ++j)
            for (int32_t s = 0; s < kDriverLineSamples; ++s)
                staves.samples.push_back(int16_t(16 * j + s % 3));
        // A count of 1 matches the single record, so loaders read exactly this record and its
        // samples.
        staves.count = 1;
        return staves;
    }
};

TEST_F(RecognitionStavesTest, EachColumnTakesItsSample) {
    // Columns 100 to 1124 on a page 900 wide: cut at the page's width; one sample per column.
    DriverStaves staves = WavyStave(5, 100, 1124, 300);
    LoadDriverStaves(staves.records.data(), staves.samples.data(), 1);
    ASSERT_EQ(EngineStaveCount, 1);
    const EngineStave& s = EngineStaves[0];
    EXPECT_EQ(s.lineCount, 5);
    EXPECT_EQ(s.firstColumn, 100);
    // The record's right end of 1124 is cut to the page's width of 900.
    EXPECT_EQ(s.endColumn, 900);
    EXPECT_EQ(s.lineThickness, PageLineThickness);
    EXPECT_EQ(s.lineSpread, PageLineSpread + 512);
    EXPECT_NE(PageLineThickness, 0); // the page was measured first
    for (int32_t c : {100, 101, 102, 500, 899})
        for (int32_t j = 0; j < 5; ++j)
            EXPECT_EQ(s.lines[j][c], (300 + 16 * j + (c - 100) * 1024 / 800 % 3) * 1024)
                << c << " " << j;
    // A column left of the stave's first column holds no sample and keeps the unknown marker.
    EXPECT_EQ(s.lines[0][99], kUnknownLineValue);
}

TEST_F(RecognitionStavesTest, FewLinesAreCompleted) {
    DriverStaves three = WavyStave(3, 100, 612, 300);
    LoadDriverStaves(three.records.data(), three.samples.data(), 1);
    const EngineStave& s = EngineStaves[0];
    // Three given lines become five: the given lines take places 0, 2 and 4, and places 1 and 3
    // take the midpoints of their neighbours.
    ASSERT_EQ(s.lineCount, 5);
    // With the stave over columns 100 to 612, column 101 reads sample 1 * 1024 / 512 = 2.
    const int32_t c = 101; // samples 2, 18, 34 above the top row
    const int32_t given[] = {302 * 1024, 318 * 1024, 334 * 1024};
    EXPECT_EQ(s.lines[0][c], given[0]);
    EXPECT_EQ(s.lines[1][c], (given[0] + given[1]) / 2);
    EXPECT_EQ(s.lines[2][c], given[1]);
    EXPECT_EQ(s.lines[3][c], (given[1] + given[2]) / 2);
    EXPECT_EQ(s.lines[4][c], given[2]);

    // Loading again replaces the first load.
    DriverStaves two = WavyStave(2, 100, 612, 300);
    LoadDriverStaves(two.records.data(), two.samples.data(), 1);
    // Two given lines become three, with a midpoint inserted. The middle line at column 101 is
    // (302 + 318) * 1024 / 2 = 310 * 1024.
    ASSERT_EQ(EngineStaves[0].lineCount, 3);
    EXPECT_EQ(EngineStaves[0].lines[1][c], (given[0] + given[1]) / 2);
    EXPECT_EQ(EngineStaves[0].lines[2][c], given[1]);
}

TEST_F(RecognitionStavesTest, SetUpKeepsTheDriversStavesAndGroups) {
    ASSERT_EQ(SetupRecognitionStaves(staves_.records.data(), staves_.samples.data(), staves_.count),
              0);
    ASSERT_EQ(EngineStaveCount, 4);
    // The four records fall into two systems, split between stave 1 and stave 2 by their group
    // fields.
    EXPECT_EQ(CountEngineSystems(), 2);
    EXPECT_EQ(EngineStaves[1].system, 0);
    EXPECT_EQ(EngineStaves[2].system, 1);
    // The drawn space is 16 pixels; the refined staves keep it.
    EXPECT_NEAR(PageStaveSpace, 16 * 1024, 512);
    EXPECT_NEAR(MaxStaveSpace, 16 * 1024, 512);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(GetEngineStaveLineY(i, 0, 400), staves_.Record(i)[kRecordTop], 1) << i;
    // The setup reports its progress steps through the recorded UI in this order.
    EXPECT_EQ(TheRecordedUi().progress, (std::vector<int32_t>{30, 50, 60, 70, 80, 90, 100}));
}

TEST_F(RecognitionStavesTest, StavesOfOneGroupFormOneSystemWithoutABarline) {
    // With every record in group 0, all four staves fall into the single system 0.
    for (int32_t i = 0; i < staves_.count; ++i)
        staves_.Record(i)[kRecordGroup] = 0;
    ASSERT_EQ(SetupRecognitionStaves(staves_.records.data(), staves_.samples.data(), staves_.count),
              0);
    EXPECT_EQ(CountEngineSystems(), 1);
    EXPECT_EQ(CountEngineSystemStaves(0), 4);
}

TEST_F(RecognitionStavesTest, BadRecordsAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        void (*spoil)(DriverStaves& staves);
        // The sentinel -2 can never be a tested count, so it safely stands for the staves' own
        // count.
        int32_t count; // -2: the staves' own count
    };
    const Case cases[] = {
        {"no lines", [](DriverStaves& s) { s.Record(1)[kRecordLineCount] = 0; }, -2},
        {"seven lines", [](DriverStaves& s) { s.Record(1)[kRecordLineCount] = 7; }, -2},
        {"negative line count", [](DriverStaves& s) { s.Record(3)[kRecordLineCount] = -5; }, -2},
        {"right of the page", [](DriverStaves& s) { s.Record(0)[kRecordLeft] = 950; }, -2},
        {"left end past right end", [](DriverStaves& s) { s.Record(2)[kRecordLeft] = 850; }, -2},
        {"empty column range", [](DriverStaves& s) { s.Record(0)[kRecordRight] = -20; }, -2},
        {"top above the page", [](DriverStaves& s) { s.Record(0)[kRecordTop] = -3; }, -2},
        {"top below the page", [](DriverStaves& s) { s.Record(3)[kRecordTop] = 32000; }, -2},
        {"a line below the page",
         [](DriverStaves& s) { s.samples[(3 * 6 + 4) * 1024 + 1023] = 400; }, -2},
        {"a line above the page", [](DriverStaves& s) { s.samples[(0 * 6 + 0) * 1024] = -62; }, -2},
        {"too many staves", [](DriverStaves&) {}, kMaxDriverStaves + 1},
        {"negative count", [](DriverStaves&) {}, -1},
    };
    for (const Case& c : cases) {
        // Each case spoils a copy, so staves_ stays sound for the next case and for the checks
        // after the loop.
        DriverStaves staves = staves_;
        c.spoil(staves);
        const int32_t count = c.count == -2 ? staves.count : c.count;
        // Room for the largest count, so a bad count is not read past the vectors.
        staves.records.resize(size_t(kMaxDriverStaves + 1) * kStaveRecordFields);
        staves.samples.resize(size_t(kMaxDriverStaves + 1) * 6 * 1024);
        TheRecordedUi().progress.clear();
        TheRecordedUi().posts.clear();
        const ErrorToken refused =
            CheckDriverStaves(staves.records.data(), staves.samples.data(), count);
        ASSERT_NE(refused, nullptr) << c.name;
        EXPECT_STREQ(refused, kTokenBadStaveRecord);
        // Setup gives 1 for the refused set and must leave the engine empty, with no progress and
        // no fault post.
        EXPECT_EQ(SetupRecognitionStaves(staves.records.data(), staves.samples.data(), count), 1)
            << c.name;
        EXPECT_EQ(EngineStaveCount, 0) << c.name;
        EXPECT_TRUE(TheRecordedUi().progress.empty()) << c.name;
        EXPECT_TRUE(TheRecordedUi().posts.empty()) << c.name; // refused, not a fault
    }
    // A null records or samples pointer is refused when a record is expected, while null pointers
    // with count 0 are accepted.
    EXPECT_NE(CheckDriverStaves(nullptr, staves_.samples.data(), 1), nullptr);
    EXPECT_NE(CheckDriverStaves(staves_.records.data(), nullptr, 1), nullptr);
    EXPECT_EQ(CheckDriverStaves(nullptr, nullptr, 0), nullptr);
    // A stave at the page's bottom edge and one cut at its right edge are sound.
    staves_.Record(0)[kRecordRight] = 2000;
    // A right end of 2000, far past the page's right edge, still passes the check; loading cuts
    // it.
    EXPECT_EQ(CheckDriverStaves(staves_.records.data(), staves_.samples.data(), staves_.count),
              nullptr);
}

} // namespace
