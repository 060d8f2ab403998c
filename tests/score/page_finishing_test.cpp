/*
 * Tests the pass that runs after BuildStaffStreams: FinishPageStreams gives bars whose note count
 * does not fit the printed metre an inferred time signature, picks the metre most staves agree on,
 * leaves fitting bars untouched and keeps each slot's anchor rows in step when it adds tokens.
 * Each test starts a recognised page with one more slot than staves, builds the streams, finishes
 * them and inspects the tokens of each slot. The last test drives the curve handling directly
 * through ComputeSpanDurations and then SettleSlursAndTies on a hand-made stream.
 */
#include "page_builder_fixture.h"
#include "platform/settings_groups.h"
#include "score/page_builder.h"
#include "score/page_finishing.h"
#include "score/score_record.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

namespace page_finishing_test {

using namespace page_builder_test;

using PageFinishing = RecognisedPageTest;

// A page of staves with a time signature and bars of quarters: bars[s][b] quarters in bar b of
// stave s.
TestPage QuarterPage(int16_t upper, int16_t lower, const std::vector<std::vector<int>>& bars) {
    TestPage page;
    for (size_t s = 0; s < bars.size(); ++s) {
        int16_t stave = static_cast<int16_t>(s);
        // Stave s is written to slot s + 1, so tests read slots from 1.
        page.AddStave(0, static_cast<int16_t>(s + 1));
        page.AddSymbol(2, 0, stave, 60, 2, 14);
        // Both digits sit at x 90, the upper one higher on the stave than the lower.
        page.AddSymbol(static_cast<int16_t>(kSymbolDigitFirst + upper), 0, stave, 90, 4, 8);
        page.AddSymbol(static_cast<int16_t>(kSymbolDigitFirst + lower), 0, stave, 90, 8, 12);
        int16_t x = 150;
        for (int quarters : bars[s]) {
            // Quarters go 40 apart, each bar closed by a barline and followed by a 30-wide gap.
            for (int q = 0; q < quarters; ++q, x += 40)
                page.AddNote(stave, x, 5, 16);
            page.AddSymbol(kSymbolBarlineFirst, 0, stave, x);
            x += 30;
        }
    }
    return page;
}

// The time signature tokens of a stream, as pairs of bytes.
std::vector<Bytes> TimeTokens(const Bytes& stream) {
    std::vector<Bytes> times;
    for (const Bytes& token : Tokens(stream))
        if (TokenClass(token[0]) == kTokenTime)
            times.push_back(token);
    return times;
}

// Each token that is not a skeleton marker owns one anchor row of RecognitionPageRecord, so the
// count is the number of rows a slot holds.
int32_t RowsOwned(int32_t slot) {
    int32_t rows = 0;
    for (const Bytes& token : Tokens(PageStreamBytes(slot)))
        rows += IsSkeletonMarker(token[0]) ? 0 : 1;
    return rows;
}

TEST_F(PageFinishing, BarsOfThreeQuartersUnderFourFourAreGivenThreeFour) {
    TestPage page = QuarterPage(4, 4, {{3, 3, 3, 3}, {3, 3, 3, 3}});
    // Two staves plus the slot before them give three slots.
    StartRecognisedPage(3);
    ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
    ASSERT_TRUE(FinishPageStreams());
    for (int32_t slot : {1, 2}) {
        std::vector<Bytes> times = TimeTokens(PageStreamBytes(slot));
        // 4/4, the two opening bar starts, then one bar start per barline.
        ASSERT_EQ(times.size(), 7u) << "slot " << slot;
        EXPECT_EQ(times[0], (Bytes{0x23, 0x05}));
        EXPECT_EQ(times[2], (Bytes{0x03, 0x80})) << "the first bar holds the printed 4/4";
        EXPECT_EQ(times[3], (Bytes{0x1B, 0x45})) << "the second bar is inferred 3/4";
        EXPECT_EQ(times[4], (Bytes{0x03, 0x80}));
    }
}

TEST_F(PageFinishing, TheMetreMostStavesGiveIsInferred) {
    // Two of three staves have three-quarter bars, so the three-quarter metre is expected on all
    // three, the two-quarter stave included.
    TestPage page = QuarterPage(4, 4, {{3, 3, 3}, {2, 2, 2}, {3, 3, 3}});
    StartRecognisedPage(4);
    ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
    ASSERT_TRUE(FinishPageStreams());
    for (int32_t slot : {1, 2, 3})
        EXPECT_EQ(TimeTokens(PageStreamBytes(slot))[3], (Bytes{0x1B, 0x45})) << "slot " << slot;
}

TEST_F(PageFinishing, ABarThatFitsItsMetreIsLeftAlone) {
    TestPage page = QuarterPage(4, 4, {{4, 4, 4}});
    StartRecognisedPage(2);
    ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
    // Stream and row count are taken before finishing so the test can show neither changes.
    Bytes before = PageStreamBytes(1);
    int32_t rows = RecognitionPageRecord.anchorCount;
    ASSERT_TRUE(FinishPageStreams());
    EXPECT_EQ(PageStreamBytes(1), before);
    EXPECT_EQ(RecognitionPageRecord.anchorCount, rows);
}

TEST_F(PageFinishing, SolvedBarsKeepEveryStaffsRowsInStep) {
    // In 2/4 the first staff holds three eighths too many for one beat; the triplet the solver
    // finds adds a token and a row in front of the second staff's rows.
    TestPage page;
    page.AddStave(0, 1);
    page.AddStave(0, 2);
    for (int16_t stave = 0; stave < 2; ++stave) {
        page.AddSymbol(2, 0, stave, 60, 2, 14);
        page.AddSymbol(kSymbolDigitFirst + 2, 0, stave, 90, 4, 8);
        page.AddSymbol(kSymbolDigitFirst + 4, 0, stave, 90, 8, 12);
        page.AddSymbol(kSymbolBarlineFirst, 0, stave, 400);
    }
    // Three beamed notes on the first staff, the first one opening the beam.
    for (int i = 0; i < 3; ++i) {
        NoteRecord& note = page.AddNote(0, static_cast<int16_t>(150 + 40 * i), 4, 18);
        note.beamed = 1;
        note.beamFirst = i == 0 ? 1 : 0;
    }
    page.AddNote(0, 300, 5, 18);
    page.AddNote(1, 170, 5, 16);
    page.AddNote(1, 230, 5, 16);
    // Building with the setting off and finishing with it on means only FinishPageStreams runs
    // with it.
    GeneralSettings.advancedCorrection = false;
    StartRecognisedPage(3);
    ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
    GeneralSettings.advancedCorrection = true;
    int32_t rowsBefore = RecognitionPageRecord.anchorCount;
    ASSERT_TRUE(FinishPageStreams());
    std::vector<Bytes> first = Tokens(PageStreamBytes(1));
    bool tuplet = false;
    for (const Bytes& token : first)
        tuplet = tuplet || token == Bytes{0x86, 0x20, 0x00, 0x03, 0x0F};
    EXPECT_TRUE(tuplet);
    // The added token brings exactly one new row, and the two slots together still own every row.
    EXPECT_EQ(RecognitionPageRecord.anchorCount, rowsBefore + 1);
    EXPECT_EQ(RecognitionPageRecord.anchorCount, RowsOwned(1) + RowsOwned(2));
    // The second staff's quarters still own the rows with their x.
    std::vector<Bytes> second = Tokens(PageStreamBytes(2));
    // The second staff's rows start right after all of the first slot's rows.
    int32_t row = RowsOwned(1);
    std::vector<int32_t> chordX;
    for (const Bytes& token : second) {
        if (TokenClass(token[0]) == kTokenChord)
            chordX.push_back(RecognitionPageRecord.anchors[row].x0);
        row += IsSkeletonMarker(token[0]) ? 0 : 1;
    }
    EXPECT_EQ(chordX, (std::vector<int32_t>{170, 230}));
}

TEST_F(PageFinishing, CurvesBecomeSlursTiesOrNeutralSpans) {
    const Bytes c = {0x0C, 0x14, 0x00, 0x00, 0x00, 0x10};
    const Bytes d = {0x0C, 0x14, 0x00, 0x00, 0x00, 0x11};
    struct Case {
        Bytes in, out;
    } cases[] = {
        {Concat({{0x8E, 0x01, 0x00, 60, 20}, c, c}), Concat({{0x96, 0x01, 0x00, 60, 20}, c, c})},
        {Concat({{0x8E, 0x01, 0x00, 60, 20}, c, d}), Concat({{0x8E, 0x20, 0x00, 60, 20}, c, d})},
        {Concat({{0xF6, 0x01, 0x00, 60, 20}, c, d}), Concat({{0x8E, 0x20, 0x00, 60, 20}, c, d})},
        {Concat({{0x8E, 0xFF, 0xFF, 60, 20}, c}), Concat({{0xFE, 0x00, 0x00, 60, 20}, c})},
        {Concat({{0x8E, 0x01, 0x00, 1, 2}, {0x8E, 0x01, 0x00, 3, 4}, c, c}),
         Concat({{0x96, 0x01, 0x00, 1, 2}, {0xFE, 0x20, 0x00, 3, 4}, c, c})},
    };
    for (const Case& k : cases) {
        Bytes stream = k.in;
        // Whatever ComputeSpanDurations leaves in length is what SettleSlursAndTies then scans.
        int32_t length = static_cast<int32_t>(stream.size());
        ComputeSpanDurations(stream.data(), 0, &length);
        SettleSlursAndTies(stream.data(), length, 1);
        EXPECT_EQ(stream, k.out);
    }
}

} // namespace page_finishing_test
