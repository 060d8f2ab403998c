// The stave search on pages drawn here, whose line rows are known exactly: staves of every
// line count, systems joined by barlines, rotated pages, and pages the search must refuse.

#include <cmath>
#include <vector>

#include "engine/core/directional_features.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/symbols/glyph_classes.h"
#include "engine/symbols/stave_search_state.h"
#include "platform/headless/recorded_ui.h"
#include "platform/private_messages.h"
#include "tests/engine/symbols/stave_engine_fixture.h"

using namespace stave_test;

namespace {

DrawnStave StaveAt(double top, int32_t left, int32_t right, int32_t lines = 5,
                   double space = 20.8) {
    DrawnStave s;
    s.lines = lines;
    s.top = top;
    s.space = space;
    s.left = left;
    s.right = right;
    return s;
}

// Every line of every stave within a pixel of its drawn centre over the stave's columns.
void ExpectLinesOnDrawnStaves(const std::vector<DrawnStave>& drawn) {
    ASSERT_EQ(EngineStaveCount, int32_t(drawn.size()));
    for (int32_t i = 0; i < EngineStaveCount; ++i) {
        const EngineStave& s = EngineStaves[i];
        ASSERT_EQ(s.lineCount, drawn[i].lines) << "stave " << i;
        EXPECT_NEAR(s.firstColumn, drawn[i].left, 3) << "stave " << i;
        EXPECT_NEAR(s.endColumn, drawn[i].right, 3) << "stave " << i;
        if (drawn[i].lines > 1) {
            EXPECT_NEAR(s.staveSpace / 1024.0, drawn[i].DrawnSpace(), 0.05) << "stave " << i;
        }
        for (int32_t j = 0; j < s.lineCount; ++j)
            for (int32_t c = s.firstColumn; c < s.endColumn; ++c)
                ASSERT_NEAR(s.lines[j][c] / 1024.0, drawn[i].LineCentre(j), 1.0)
                    << "stave " << i << " line " << j << " column " << c;
    }
}

} // namespace

TEST_F(StaveEngineTest, FindsTheStavesOfADrawnPage) {
    TestPage page = BlankPage(2480, 3508);
    std::vector<DrawnStave> drawn;
    for (int32_t i = 0; i < 8; ++i) {
        drawn.push_back(StaveAt(250 + i * 12 * 20.8 + 0.3 * i, 200, page.width - 200));
        DrawStaveLines(page, drawn.back());
        DrawNotes(page, drawn.back(), 17 + i);
    }
    ASSERT_EQ(Search(page), kStaveSearchFound) << GetStaveSearchToken();
    ExpectLinesOnDrawnStaves(drawn);
    EXPECT_NEAR(PageStaveSpace / 1024.0, 20.8, 0.55);
    EXPECT_EQ(PageSkew, 0);
    EXPECT_EQ(GetStaveSearchToken(), nullptr);
}

TEST_F(StaveEngineTest, FindsStavesOfSixFiveAndOneLines) {
    // Guitar tablature under a melody, and a percussion line aligned with the staves.
    TestPage page = BlankPage(1800, 1400);
    std::vector<DrawnStave> drawn = {
        StaveAt(150, 150, 1650, 5, 16),  StaveAt(300, 150, 1650, 6, 22),
        StaveAt(600, 150, 1650, 5, 16),  StaveAt(800, 150, 1650, 1, 16),
        StaveAt(1000, 150, 1650, 5, 16),
    };
    for (size_t i = 0; i < drawn.size(); ++i) {
        DrawStaveLines(page, drawn[i]);
        if (drawn[i].lines == 5)
            DrawNotes(page, drawn[i], 3 + int32_t(i));
    }
    ASSERT_EQ(Search(page), kStaveSearchFound) << GetStaveSearchToken();
    ExpectLinesOnDrawnStaves(drawn);
}

TEST_F(StaveEngineTest, BarlinesJoinStavesIntoSystems) {
    // Pairs of staves: joined by barlines through the pair (two, or one at the start), or not.
    struct Case {
        std::vector<double> barlines; // columns of the barlines through both staves
        int32_t lowerLeft;            // first column of the lower stave
        bool joined;
    };
    const Case cases[] = {
        {{150, 700, 1300}, 150, true},
        {{152}, 150, true},       // one barline at the very start
        {{800}, 150, false},      // one barline further right
        {{800, 1200}, 150, true}, // two barlines further right
        {{}, 150, false},
        {{1000, 1300}, 620, false}, // first columns more than 20 spaces apart
    };
    for (const Case& c : cases) {
        ResetStaveSearch();
        ResetEngine();
        ArenaCreate();
        TestPage page = BlankPage(1600, 700);
        const DrawnStave upper = StaveAt(150, 150, 1500), lower = StaveAt(350, c.lowerLeft, 1500);
        DrawStaveLines(page, upper);
        DrawStaveLines(page, lower);
        DrawNotes(page, upper, 5);
        DrawNotes(page, lower, 6);
        for (double x : c.barlines)
            DrawBarline(page, upper, lower, x, 3);
        ASSERT_EQ(Search(page), kStaveSearchFound) << GetStaveSearchToken();
        ASSERT_EQ(EngineStaveCount, 2);
        EXPECT_EQ(EngineStaves[0].system, 0);
        EXPECT_EQ(EngineStaves[1].system, c.joined ? 0 : 1)
            << c.barlines.size() << " barlines, lower stave from " << c.lowerLeft;
        // No brace records exist, so no join flag.
        EXPECT_EQ(EngineStaves[0].joinFlag, 0);
    }
}

TEST_F(StaveEngineTest, MeasuresTheSkewOfATurnedPage) {
    TestPage page = BlankPage(2000, 1600);
    std::vector<DrawnStave> drawn;
    for (int32_t i = 0; i < 4; ++i) {
        drawn.push_back(StaveAt(200 + i * 300, 150, 1850));
        DrawStaveLines(page, drawn.back());
        DrawNotes(page, drawn.back(), 40 + i);
    }
    for (const double degrees : {0.7, -1.2}) {
        ResetStaveSearch();
        ResetEngine();
        ArenaCreate();
        const double angle = degrees * 3.14159265358979323846 / 180;
        const TestPage turned = RotatePage(page, angle);
        ASSERT_EQ(Search(turned), kStaveSearchFound) << GetStaveSearchToken();
        ASSERT_EQ(EngineStaveCount, 4);
        EXPECT_NEAR(PageSkew, std::tan(angle) * 1024, 1.0) << degrees;
        for (int32_t i = 0; i < 4; ++i) {
            const EngineStave& s = EngineStaves[i];
            EXPECT_NEAR(s.skew, std::tan(angle) * 1024, 1.5);
            for (int32_t j = 0; j < 5; ++j)
                for (int32_t c = s.firstColumn; c < s.endColumn; ++c)
                    ASSERT_NEAR(s.lines[j][c] / 1024.0,
                                RotatedRow(turned, angle, drawn[i].LineCentre(j), c), 1.0)
                        << degrees << " degrees, stave " << i << " line " << j << " column " << c;
        }
    }
}

TEST_F(StaveEngineTest, PagesWithoutUsableStavesAreRefused) {
    struct Case {
        const char* what;
        TestPage page;
    };
    std::vector<Case> cases;
    cases.push_back({"blank page", BlankPage(2480, 3508)});
    // Specks and a few blobs, but no lines.
    TestPage specks = BlankPage(1200, 900);
    AddSpeckleNoise(specks, 7, 0.01);
    for (int32_t i = 0; i < 30; ++i)
        FillEllipse(specks, 40 + i * 37, 100 + (i * 53) % 700, 9, 6);
    cases.push_back({"specks", specks});
    // A stave only 20 spaces wide is no stave.
    TestPage narrow = BlankPage(1200, 600);
    DrawStaveLines(narrow, StaveAt(200, 300, 300 + 20 * 20, 5, 20));
    cases.push_back({"narrow stave", narrow});
    for (const Case& c : cases) {
        ResetStaveSearch();
        ResetEngine();
        ArenaCreate();
        EXPECT_EQ(Search(c.page), kStaveSearchToken) << c.what;
        EXPECT_STREQ(GetStaveSearchToken(), "Xnostaves") << c.what;
        EXPECT_EQ(EngineStaveCount, 0) << c.what;
    }
}

TEST_F(StaveEngineTest, APageTooLargeForTheEnginesRecordsIsRefusedBeforeTheSearch) {
    // Rows and columns of the engine's page records are 16-bit.
    Install(BlankPage(kLargestPageSide + 1, 8));
    EXPECT_EQ(RunStaveSearch(nullptr), kStaveSearchToken);
    EXPECT_STREQ(GetStaveSearchToken(), "Xbmpbig");
    EXPECT_EQ(EngineStaveCount, 0);
    EXPECT_EQ(PageLineThickness, 0); // the search never started
    ResetStaveSearch();
    ResetEngine();

    ArenaCreate();
    Install(BlankPage(8, kLargestPageSide + 1));
    EXPECT_EQ(RunStaveSearch(nullptr), kStaveSearchToken);
    EXPECT_STREQ(GetStaveSearchToken(), "Xbmpbig");
    ResetStaveSearch();
    ResetEngine();

    ArenaCreate();
    Install(BlankPage(kLargestPageSide, 8)); // the largest page is searched
    EXPECT_EQ(RunStaveSearch(nullptr), kStaveSearchToken);
    EXPECT_STREQ(GetStaveSearchToken(), "Xnostaves");
}

TEST_F(StaveEngineTest, ReportsProgressInOrder) {
    static std::vector<int32_t> reported;
    reported.clear();
    TestPage page = BlankPage(1200, 500);
    DrawStaveLines(page, StaveAt(150, 100, 1100));
    Install(page);
    ASSERT_EQ(RunStaveSearch([](int32_t percent) { reported.push_back(percent); }),
              kStaveSearchFound);
    EXPECT_EQ(reported, (std::vector<int32_t>{0, 10, 25, 50, 60, 65, 65, 70, 75, 90, 100}));
}

TEST_F(StaveEngineTest, AnEngineFaultEndsTheSearchAndTellsTheFrame) {
    // No page installed: the search meets a missing array at once.
    ResetRecordedUi();
    EXPECT_EQ(RunStaveSearch(nullptr), kStaveSearchStopped);
    EXPECT_STREQ(GetStaveSearchToken(), "Xftlinterr");
    ASSERT_EQ(TheRecordedUi().posts.size(), 1u);
    EXPECT_EQ(TheRecordedUi().posts[0].message, PM_ENGINEFAULT);
    EXPECT_EQ(EngineStaveCount, 0);
    // The engine is ready for the next page.
    ArenaCreate();
    TestPage page = BlankPage(1200, 500);
    DrawStaveLines(page, StaveAt(150, 100, 1100));
    EXPECT_EQ(Search(page), kStaveSearchFound);
    EXPECT_EQ(EngineStaveCount, 1);
}

TEST_F(StaveEngineTest, StavesTouchingThePageTopAreSearchedWithoutFault) {
    // Turned so that the top line leaves the page at one end.
    for (const double row : {0.0, 2.0})
        for (const double degrees : {0.8, -1.5}) {
            TestPage page = BlankPage(1600, 600);
            const DrawnStave top = StaveAt(row, 100, 1500), below = StaveAt(300, 100, 1500);
            DrawStaveLines(page, top);
            DrawStaveLines(page, below);
            DrawNotes(page, top, 3);
            ResetStaveSearch();
            ResetEngine();
            ArenaCreate();
            const TestPage turned = RotatePage(page, degrees * 3.14159265358979323846 / 180);
            EXPECT_EQ(Search(turned), kStaveSearchFound)
                << GetStaveSearchToken() << ": top line at " << row << ", " << degrees
                << " degrees";
        }
}

TEST_F(StaveEngineTest, ABraceInTheMarginJoinsTheStavesWhenTheClassifierAcceptsIt) {
    // A brace record of any size whose prototype is a solid bar (every fourth row of the brace
    // drawn below), its shape bytes held loosely: the test is then of the object found in the
    // margin.
    InitFixedPointTables();
    InitFeatureTables();
    std::vector<uint8_t> bar(15 * 74, 1);
    uint8_t features[kGlyphFeatureBytes];
    ComputeGlyphFeatures(features, bar.data(), 15, 74, 20 * 1024);
    GlyphClassRecord anything{};
    anything.words[10] = kBraceClass;
    anything.words[59] = 100000;
    anything.words[61] = 100000;
    for (int32_t f = 0; f < kGlyphFeatureBytes; ++f) {
        const uint32_t row = f < 90 ? 0 : 60;
        reinterpret_cast<uint32_t*>(anything.words + 11)[f / 2] |= (features[f] | row << 8)
                                                                   << (16 * (f % 2));
    }
    for (const bool brace : {true, false}) {
        // The engine's reset releases the class records: only its own.
        GlyphClassRecords = nullptr;
        GlyphClassRecordCount = 0;
        ResetStaveSearch();
        ResetEngine();
        ArenaCreate();
        GlyphClassRecords = &anything;
        GlyphClassRecordCount = 1;
        TestPage page = BlankPage(1600, 700);
        const DrawnStave upper = StaveAt(150, 200, 1500), lower = StaveAt(350, 200, 1500);
        DrawStaveLines(page, upper);
        DrawStaveLines(page, lower);
        DrawBarline(page, upper, lower, 200, 3);
        DrawBarline(page, upper, lower, 1497, 3);
        if (brace)
            FillRect(page, 172, 145, 186, 440);
        ASSERT_EQ(Search(page), kStaveSearchFound) << GetStaveSearchToken();
        ASSERT_EQ(EngineStaveCount, 2);
        EXPECT_EQ(EngineStaves[1].system, 0);
        EXPECT_EQ(EngineStaves[0].joinFlag, brace ? 1 : 0);
        EXPECT_EQ(EngineStaves[1].joinFlag, 0); // the last stave of its system
    }
    GlyphClassRecords = nullptr;
    GlyphClassRecordCount = 0;
}
