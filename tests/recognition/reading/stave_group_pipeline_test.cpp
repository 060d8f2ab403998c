/*
 * Tests FinishStaveGroup, which runs a stave group's stages in order and writes the group into the
 * page stream, and AddDefaultTempoMark. The stages come from played_stages, so Calls shows their
 * order and FailingStage makes one of them fail. The fixture starts a recognised page, clears
 * both, sets KRWResultsMode to 0 and ScorePageCount to 1, zeroes the progress counters and fixes
 * the recorded clock at 5000 ms.
 */
#include "recognition/reading/stave_group_pipeline.h"

#include "platform/headless/recorded_ui.h"
#include "recognition/driver/recognition_progress.h"
#include "recognition/interpret/handwriting_modes.h"
#include "recognition/reading/group_cleanup.h"
#include "score/score_state.h"
#include "tests/recognition/reading/played_stages.h"
#include "tests/score/page_builder_fixture.h"

#include <string>
#include <vector>

namespace {

using namespace page_builder_test;
using played_stages::Calls;
using played_stages::FailingStage;

// The order expected on a printed page. A handwritten page adds CollectHandwrittenTuplets between
// SlursTiesHairpins and AttachMultiRestCounts, at index 9.
const std::vector<std::string> kGroupStages = {"MoveRestsToSymbols",
                                               "Notevalues",
                                               "DropStrayItemsInRests",
                                               "ReconcileStaveGroupSymbols",
                                               "ResolveSymbolNoteOverlaps",
                                               "MarkFreeNoteSides",
                                               "Articulation",
                                               "Appenditures",
                                               "SlursTiesHairpins",
                                               "AttachMultiRestCounts",
                                               "HarmoniseChordDots",
                                               "ClassifyTextItems",
                                               "GuitarFrames",
                                               "CopyTabNoteValues",
                                               "AddTabRests",
                                               "MergeAdjacentRests",
                                               "ShiftOverlappingSymbols"};

class StaveGroupPipeline : public RecognisedPageTest {
protected:
    void SetUp() override {
        RecognisedPageTest::SetUp();
        StartRecognisedPage(3); // the page texts and two staves
        Calls.clear();
        FailingStage.clear();
        KRWResultsMode = 0;
        ScorePageCount = 1; // not the first page: no tempo mark unless a test asks
        RecognitionProgress.scale = 100;
        RecognitionProgress.value = 0;
        RecognitionProgress.groupFinished = 0;
        TheRecordedUi().fixedMilliseconds = 5000;
    }
    void TearDown() override {
        KRWResultsMode = 0;
        FailingStage.clear();
        RecognisedPageTest::TearDown();
    }
    // Passes a zeroed 4-byte bitmap, which the stage bodies in this test binary ignore.
    bool Finish(TestPage& page, int32_t firstStave = 0) {
        uint8_t bits[4] = {};
        const PageBitmapView image = {bits, bits, 4, 32, 1};
        return FinishStaveGroup(image, *page.arrays, firstStave);
    }
};

// A full run writes streams 1 and 2 for the staves and stream 0 for the title, and empties the
// group's notes and symbols while the page's text word stays. It sets groupFinished, advances the
// progress value by one and prints one debug line per timed stage plus the total.
TEST_F(StaveGroupPipeline, TheStagesRunInOrderAndTheGroupBecomesTheBuildersTokens) {
    TestPage page = TwoStavePage();
    ASSERT_TRUE(Finish(page));
    EXPECT_EQ(Calls, kGroupStages);
    EXPECT_EQ(PageStreamBytes(1), FirstStaffOfTwoStavePage());
    EXPECT_EQ(PageStreamBytes(2), SecondStaffOfTwoStavePage());
    EXPECT_EQ(PageStreamBytes(0), TitleOfTwoStavePage());
    // The group's records are gone, the page's texts stay; the bar moved one unit.
    EXPECT_EQ(page.arrays->noteCount, 0);
    EXPECT_EQ(page.arrays->symbolCount, 0);
    EXPECT_EQ(page.arrays->textWordCount, 1);
    EXPECT_EQ(RecognitionProgress.groupFinished, 1);
    EXPECT_EQ(RecognitionProgress.value, 1);
    EXPECT_EQ(TheRecordedUi().debugLines,
              (std::vector<std::u16string>{u"Notevalues: 0\n", u"Articulation: 0\n",
                                           u"Appenditures: 0\n", u"Slurs, ties, hairpins: 0\n",
                                           u"Guitar frames: 0\n", u"FinishStaveGroup: 0\n"}));
}

// KRWResultsMode 1 adds the tuplet stage, and groupFinished is set while the progress value stays
// 0.
TEST_F(StaveGroupPipeline, AHandwrittenPageCollectsTupletsAndLeavesTheBar) {
    KRWResultsMode = 1;
    TestPage page = TwoStavePage();
    ASSERT_TRUE(Finish(page));
    std::vector<std::string> expected = kGroupStages;
    expected.insert(expected.begin() + 9, "CollectHandwrittenTuplets");
    EXPECT_EQ(Calls, expected);
    EXPECT_EQ(RecognitionProgress.groupFinished, 1);
    EXPECT_EQ(RecognitionProgress.value, 0);
}

// The run stops at the failing stage, so Calls ends with it, all six notes of TwoStavePage remain,
// groupFinished stays 0 and stream 1 is not written. The tuplet stage runs only with
// KRWResultsMode 1, so that case sets it.
TEST_F(StaveGroupPipeline, AStageThatFailsEndsTheGroupUnwritten) {
    const char* failing[] = {"Notevalues",
                             "Articulation",
                             "Appenditures",
                             "SlursTiesHairpins",
                             "CollectHandwrittenTuplets",
                             "GuitarFrames"};
    for (const char* stage : failing) {
        Calls.clear();
        FailingStage = stage;
        KRWResultsMode = std::string(stage) == "CollectHandwrittenTuplets" ? 1 : 0;
        TestPage page = TwoStavePage();
        EXPECT_FALSE(Finish(page)) << stage;
        ASSERT_FALSE(Calls.empty());
        EXPECT_EQ(Calls.back(), stage);
        EXPECT_EQ(page.arrays->noteCount, 6) << stage;
        EXPECT_EQ(RecognitionProgress.groupFinished, 0) << stage;
        EXPECT_TRUE(PageStreamBytes(1).empty()) << stage;
    }
}

// In these cases a mark is added only when ScorePageCount is 0, firstStave is 0 and no text char
// has kTextStateTempo yet.
TEST_F(StaveGroupPipeline, OnlyTheFirstGroupOfANewScoreGetsADefaultTempo) {
    struct Case {
        const char* name;
        int32_t pages, firstStave;
        bool tempoText, added;
    };
    const Case cases[] = {
        {"first group of a new score", 0, 0, false, true},
        {"second page", 1, 0, false, false},
        {"second group", 0, 2, false, false},
        {"a tempo was read", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        TestPage page;
        page.AddStave(0, 1);
        page.AddStave(1, 1);
        page.AddStave(2, 1);
        if (c.tempoText) {
            TextCharRecord& read = page.arrays->textChars[page.arrays->textCharCount++];
            read = TextCharRecord{};
            read.type = kTextStateTempo;
        }
        const int32_t before = page.arrays->textCharCount;
        ScorePageCount = c.pages;
        Calls.clear();
        AddDefaultTempoMark(*page.arrays, c.firstStave);
        ASSERT_EQ(page.arrays->textCharCount, before + (c.added ? 1 : 0)) << c.name;
        if (!c.added)
            continue;
        // The mark is appended at the old textCharCount, and ClassifyTempo runs once with its
        // tempo flag set.
        const TextCharRecord& mark = page.arrays->textChars[before];
        EXPECT_EQ(std::u16string(mark.text), u"~\x08\x04 = 100");
        EXPECT_EQ(mark.type, kTextStateTempo);
        // Above the first stave (top 100, 40 high).
        EXPECT_EQ(mark.top, 50);
        EXPECT_EQ(mark.bottom, 70);
        EXPECT_EQ(mark.baseline, 70);
        EXPECT_EQ(mark.left, 90);
        EXPECT_EQ(mark.right, 190);
        EXPECT_EQ(Calls, std::vector<std::string>{"ClassifyTempo(tempo)"});
    }
}

} // namespace
