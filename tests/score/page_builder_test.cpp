/*
 * Runs BuildStaffStreams on hand-built pages and checks three results: the streams written to the
 * page slots, the anchor rows added to RecognitionPageRecord, and the grades left on the records
 * it consumed. Each test builds a TestPage, sets the slot count with StartRecognisedPage and
 * builds from stave 0. Slot 1 then holds the first stave's stream and slot 0 the page's title.
 * Tests that loop over cases reset the score model at the top of each pass. Token checks cut the
 * stream with Tokens, so they depend on GetTokenLengthWithin agreeing with the builder.
 */
#include "page_builder_fixture.h"
#include "score/page_builder.h"
#include "score/score_record.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

namespace page_builder_test {

using PageBuilder = RecognisedPageTest;

TEST_F(PageBuilder, ATwoStavePageBecomesItsTokensAndAnchorRows) {
    TestPage page = TwoStavePage();
    // There are three slots: 0 for the title, and 1 and 2 for the two staves. Every later slot is
    // expected to hold only the row end.
    StartRecognisedPage(3);
    ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
    EXPECT_EQ(PageStreamBytes(1), FirstStaffOfTwoStavePage());
    EXPECT_EQ(PageStreamBytes(2), SecondStaffOfTwoStavePage());
    EXPECT_EQ(PageStreamBytes(0), TitleOfTwoStavePage());
    for (int32_t slot = 3; slot < kStaffSlots; ++slot)
        EXPECT_EQ(PageStreamBytes(slot), Bytes{kRowEnd}) << "slot " << slot;
    // One row per token of the music, then the title's.
    ASSERT_EQ(RecognitionPageRecord.anchorCount, 10 + 8 + 1);
    // Anchor 5 comes after the position record, the clef, the time and the two hidden bar starts.
    // It is the chord whose heads begin at x 150. Anchor 18, the last, is the title at x 300.
    EXPECT_EQ(RecognitionPageRecord.anchors[0].x0, -100);
    EXPECT_EQ(RecognitionPageRecord.anchors[5].x0, 150);
    EXPECT_EQ(RecognitionPageRecord.anchors[18].x0, 300);
    // The builder marks every note it wrote as used, and changes the title word's type to
    // kTextItemUsed.
    for (int32_t i = 0; i < page.arrays->noteCount; ++i)
        EXPECT_EQ(page.arrays->notes[i].grade, kUsedGrade);
    EXPECT_EQ(page.arrays->textWords[0].type, kTextItemUsed);
}

TEST_F(PageBuilder, AClefAndABarlineMakeTheSmallestRow) {
    TestPage page;
    page.AddStave(0, 1);
    // A lone clef symbol and a barline produce the position record, their tokens and the row end,
    // with no time token.
    page.AddSymbol(1, 3, 0, 60);
    page.AddSymbol(kSymbolBarlineFirst, 0, 0, 300);
    StartRecognisedPage(2);
    ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
    EXPECT_EQ(PageStreamBytes(1), (Bytes{0x87, 0x04, 0x00, 0x15, 0x00, 0x2A, 0x00, 0x01, 0x03, 0x00,
                                         0x03, 0x80, 0x80}));
}

TEST_F(PageBuilder, TimeDigitsMakeTheLongestValidNumbers) {
    struct Case {
        std::vector<int16_t> upper, lower;
        Bytes time;
    } cases[] = {
        {{1, 2}, {8}, {0x63, 0x04}},
        {{4}, {3}, {}},
        {{4, 0}, {4}, {0x23, 0x05}},
        {{3}, {}, {}},
    };
    // The upper digits sit at positions 4..8 and the lower at 8..12, one column every 12 pixels
    // from x 90. 1 and 2 over 8 give 0x63 0x04. 4 and 0 over 4 give the same 0x23 0x05 as the
    // shared page's 4/4, so the upper number is read as 4. 4 over 3, and a lone 3, give no time
    // token.
    for (const Case& c : cases) {
        // Without this reset each case would inherit the previous case's streams and anchors.
        ResetScoreModel();
        TestPage page;
        page.AddStave(0, 1);
        int16_t x = 90;
        for (size_t i = 0; i < std::max(c.upper.size(), c.lower.size()); ++i, x += 12) {
            if (i < c.upper.size())
                page.AddSymbol(static_cast<int16_t>(kSymbolDigitFirst + c.upper[i]), 0, 0, x, 4, 8);
            if (i < c.lower.size())
                page.AddSymbol(static_cast<int16_t>(kSymbolDigitFirst + c.lower[i]), 0, 0, x, 8,
                               12);
        }
        StartRecognisedPage(2);
        ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
        Bytes expected = {0x87, 0x04, 0x00, 0x15, 0x00, 0x2A, 0x00};
        expected.insert(expected.end(), c.time.begin(), c.time.end());
        expected.push_back(kRowEnd);
        EXPECT_EQ(PageStreamBytes(1), expected) << "upper " << c.upper.size();
        // Every digit ends up used, including the digits of cases that produce no time token.
        for (int32_t i = 0; i < page.arrays->symbolCount; ++i)
            EXPECT_EQ(page.arrays->symbols[i].grade, kUsedGrade);
    }
}

TEST_F(PageBuilder, HeadsOfTwoStemsAtOnePlaceMakeTwoChordsSoundingTogether) {
    TestPage page;
    page.AddStave(0, 1);
    // Two heads at the same x and pitch, one stem up and one stem down, become two chord tokens in
    // a row. The two tokens differ only in their second and fifth bytes.
    page.AddNote(0, 150, 5, 14, false);
    page.AddNote(0, 150, 5, 14, true);
    StartRecognisedPage(2);
    ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
    std::vector<Bytes> tokens = Tokens(PageStreamBytes(1));
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[3], (Bytes{0x0C, 0x14, 0x00, 0x00, 0x00, 0x0E}));
    EXPECT_EQ(tokens[4], (Bytes{0x0C, 0x15, 0x00, 0x00, 0x28, 0x0E}));
}

TEST_F(PageBuilder, ANumberOverABeamGroupMakesItATuplet) {
    TestPage page;
    page.AddStave(0, 1);
    for (int i = 0; i < 3; ++i) {
        // Three beamed heads 40 pixels apart, with the first one opening the beam. The middle head
        // carries the text "3" at baseline 80, above the stave top of 100.
        NoteRecord& note = page.AddNote(0, static_cast<int16_t>(150 + 40 * i), 4, 16);
        note.beamed = 1;
        note.beamFirst = i == 0 ? 1 : 0;
        if (i == 1)
            page.AttachText(note, u"3", 11, 190, 80);
    }
    page.AddSymbol(kSymbolBarlineFirst, 0, 0, 400);
    StartRecognisedPage(2);
    ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
    std::vector<Bytes> tokens = Tokens(PageStreamBytes(1));
    ASSERT_GE(tokens.size(), 5u);
    // The tuplet token comes directly before the first chord of the group. That chord's fifth byte
    // marks it as the first of its beam.
    EXPECT_EQ(tokens[3], (Bytes{0x86, 0x30, 0x00, 0x03, 0x02}));
    EXPECT_EQ(tokens[4][0], 0x0C);
    EXPECT_EQ(tokens[4][4], 0xC0); // first of its beam
    // Skeleton-marker tokens get no anchor row; every other token gets exactly one.
    int32_t rows = 0;
    for (const Bytes& token : tokens)
        rows += IsSkeletonMarker(token[0]) ? 0 : 1;
    EXPECT_EQ(RecognitionPageRecord.anchorCount, rows);
}

TEST_F(PageBuilder, SlursCountTheChordsTheyReachAndUnendedOnesStayOpen) {
    TestPage page;
    page.AddStave(0, 1);
    page.arrays->curveCount = 2;
    // Curve 0 spans x 150..230, over the first two heads. Curve 1 starts at 300, past every head.
    page.arrays->curves[0] = {150, 115, 230, 115, 60, 20};
    page.arrays->curves[1] = {300, 115, 500, 115, 60, 20};
    NoteRecord& from = page.AddNote(0, 150, 5, 16);
    from.marks[from.markCount++] = NoteMark{0, 0, 0, 0, kMarkSlurStart, 0, 0, 0, 0};
    NoteRecord& to = page.AddNote(0, 220, 5, 17);
    to.marks[to.markCount++] = NoteMark{0, 0, 0, 0, kMarkSlurEnd, 0, 0, 0, 0};
    NoteRecord& open = page.AddNote(0, 290, 5, 16);
    // The third head opens a second slur, and no head ends it.
    open.marks[open.markCount++] = NoteMark{0, 0, 0, 0, kMarkSlurStart, 0, 0, 1, 0};
    StartRecognisedPage(2);
    ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
    std::vector<Bytes> tokens = Tokens(PageStreamBytes(1));
    std::vector<Bytes> spans;
    for (const Bytes& token : tokens)
        if (TokenClass(token[0]) == kTokenSpan)
            spans.push_back(token);
    ASSERT_EQ(spans.size(), 2u);
    // The closed slur counts the one chord it reaches as 1, 0. The open slur holds 0xFF 0xFF. Both
    // spans end with 60 and 20, the last two values of their curves.
    EXPECT_EQ(spans[0], (Bytes{kSpanSlur, 1, 0, 60, 20}));
    EXPECT_EQ(spans[1], (Bytes{kSpanSlur, 0xFF, 0xFF, 60, 20}));
}

TEST_F(PageBuilder, TextsLongerThanTheirLengthFieldAreCutToFit) {
    // In version 2 the length is a single byte, so 255 characters give 1 + 1 + 255 = 257 bytes
    // with a length byte of 255. In version 5 each character takes two bytes, giving 510, plus 3
    // bytes before the text and 2 after.
    for (uint8_t version : {uint8_t{2}, uint8_t{5}}) {
        ResetScoreModel();
        StreamVersion = version;
        TestPage page;
        page.AddStave(0, 1);
        NoteRecord& note = page.AddNote(0, 150, 5, 16);
        TextWordRecord& lyric = page.arrays->textWords[page.arrays->textWordCount++];
        lyric = TextWordRecord{};
        std::fill(lyric.text, lyric.text + 255, u'a');
        lyric.type = 13;
        lyric.left = 150;
        lyric.baseline = lyric.bottom = 200;
        note.marks[note.markCount++] =
            NoteMark{0, 0, 0, 0, kMarkTextFirst, 0, 0, kWordItemRefBase, 0};
        page.AddSymbol(kSymbolBarlineFirst, 0, 0, 400);
        StartRecognisedPage(2);
        ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
        std::vector<Bytes> tokens = Tokens(PageStreamBytes(1));
        const Bytes* text = nullptr;
        for (const Bytes& token : tokens)
            if (token[0] == TextTokenByte0(kTextLyric))
                text = &token;
        ASSERT_NE(text, nullptr) << "version " << int(version);
        if (version == 2) {
            EXPECT_EQ(text->size(), 257u);
            EXPECT_EQ((*text)[1], 255);
        } else {
            EXPECT_EQ(text->size(), 3u + 2 + 510);
        }
        EXPECT_EQ(tokens[tokens.size() - 3], Bytes{0x00}) << "the barline follows the text";
    }
}

TEST_F(PageBuilder, AStaffOfLongTextsGrowsItsStreamSafely) {
    TestPage page;
    page.AddStave(0, 1);
    // kMaxPageTextWords heads, 100 pixels apart. Each has its own 255-character lyric, and its
    // mark names that lyric as kWordItemRefBase + i.
    for (int i = 0; i < kMaxPageTextWords; ++i) {
        NoteRecord& note = page.AddNote(0, static_cast<int16_t>(60 + 100 * i), 5, 16);
        TextWordRecord& lyric = page.arrays->textWords[page.arrays->textWordCount++];
        lyric = TextWordRecord{};
        std::fill(lyric.text, lyric.text + 255, u'a');
        lyric.type = 13;
        lyric.left = note.left;
        lyric.baseline = lyric.bottom = 200;
        note.marks[note.markCount++] =
            NoteMark{0, 0, 0, 0, kMarkTextFirst, 0, 0, kWordItemRefBase + i, 0};
    }
    StartRecognisedPage(2);
    ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
    Bytes stream = PageStreamBytes(1);
    // The stream must pass 8 * 16384 = 131072 bytes. Summing the token lengths shows that Tokens
    // covers every byte, and the stream still closes with kRowEnd.
    EXPECT_GT(stream.size(), 8u * 16384u);
    size_t total = 0;
    for (const Bytes& token : Tokens(stream))
        total += token.size();
    EXPECT_EQ(total, stream.size());
    EXPECT_EQ(stream.back(), kRowEnd);
}

} // namespace page_builder_test
