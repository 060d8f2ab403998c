/*
 * Checks EncodePageTexts, which turns recognised words and characters of the page texts into items
 * of page stream slot 0. It converts pixel positions at RecognitionPageRecord.resolution into 0.2
 * mm units and writes them in the layout that StreamVersion selects. Encoded words are marked
 * kTextItemUsed, which keeps a later call from writing them again, and the title's box is kept as
 * an anchor. MakeDefaultTempoText, which fills a tempo string from a time signature, is checked
 * separately.
 */
#include "score/page_texts.h"
#include "score_fixture.h"

#include <cstring>

namespace {

// Every word gets a box 200 pixels wide whose top lies 30 pixels above the baseline; the zeroed
// record ends the copied text with a 0 unit.
TextWordRecord Word(const char16_t* text, int32_t type, int16_t left, int16_t baseline) {
    TextWordRecord word{};
    std::u16string t(text);
    std::copy(t.begin(), t.end(), word.text);
    word.type = type;
    word.left = left;
    word.top = static_cast<int16_t>(baseline - 30);
    word.right = static_cast<int16_t>(left + 200);
    word.bottom = baseline;
    word.baseline = baseline;
    return word;
}

// The whole encoded stream of a slot, cut at its stored length.
Bytes PageStreamBytes(int32_t slot) {
    return Bytes(PageStreams[slot], PageStreams[slot] + PageStreamLengths[slot]);
}

} // namespace

using PageTexts = ScoreModelTest;

TEST_F(PageTexts, TitleIsEncodedInTheLayoutOfTheStreamVersion) {
    RecognitionPageRecord.resolution = 300;
    for (uint8_t version : {uint8_t{2}, uint8_t{3}}) {
        ResetScoreModel();
        // Set after every reset, so each version is encoded at 300 dpi. Left 300 at 300 dpi is 300
        // x 127 / 300 = 127 in 0.2 mm, and baseline 200 gives 84.7, kept as 84; both layouts hold
        // this position.
        RecognitionPageRecord.resolution = 300;
        StreamVersion = version;
        TextWordRecord words[] = {Word(u"Sonata", kTextItemTitle, 300, 200)};
        int32_t wordCount = 1, charCount = 0;
        ASSERT_TRUE(EncodePageTexts(nullptr, &charCount, words, &wordCount));
        Bytes expected =
            version == 2 ? Bytes{0x2F, 0x0A, 0x7F, 0x00, 0x54, 0x00, 'S', 'o', 'n', 'a', 't', 'a'}
                         : Bytes{0x2F, 0x10, 0x00, 0x7F, 0x00, 0x54, 0x00, 'S', 0, 'o',
                                 0,    'n',  0,    'a',  0,    't',  0,    'a', 0};
        EXPECT_EQ(PageStreamBytes(0), expected) << "version " << int(version);
        EXPECT_EQ(words[0].type, kTextItemUsed);
        ASSERT_EQ(RecognitionPageRecord.anchorCount, 1);
        // The anchor is the word's box: x from 300 to 300 + 200, and y0 the top at 200 - 30.
        EXPECT_EQ(RecognitionPageRecord.anchors[0].x0, 300);
        EXPECT_EQ(RecognitionPageRecord.anchors[0].x1, 500);
        EXPECT_EQ(RecognitionPageRecord.anchors[0].y0, 170);
    }
}

TEST_F(PageTexts, OnlyPageTextsAreEncodedAndOnlyOnce) {
    RecognitionPageRecord.resolution = 300;
    TextWordRecord words[] = {Word(u"Allegro", kTextItemMetronome, 10, 10),
                              Word(u"J. Bach", kTextItemComposer, 10, 10)};
    TextCharRecord chars[1] = {};
    chars[0].text[0] = u'C';
    chars[0].type = kTextItemCopyright;
    int32_t wordCount = 2, charCount = 1;
    ASSERT_TRUE(EncodePageTexts(chars, &charCount, words, &wordCount));
    int32_t length = PageStreamLengths[0];
    EXPECT_EQ(PageStreams[0][0], 0x47); // the char item comes first
    // The metronome word is not a page text, so it is left unmarked.
    EXPECT_EQ(words[0].type, kTextItemMetronome);
    EXPECT_EQ(words[1].type, kTextItemUsed);
    ASSERT_TRUE(EncodePageTexts(chars, &charCount, words, &wordCount)); // the next stave group
    EXPECT_EQ(PageStreamLengths[0], length);
}

TEST_F(PageTexts, PositionsOffThePageAreHeldAtItsEdges) {
    RecognitionPageRecord.resolution = 100;
    TextWordRecord words[] = {Word(u"x", kTextItemPageText, -50, 30000)};
    int32_t wordCount = 1;
    // Both character arguments may be null when only words are given.
    ASSERT_TRUE(EncodePageTexts(nullptr, nullptr, words, &wordCount));
    // x is negative: 0; y is 38100 in 0.2 mm, which still fits.
    Bytes bytes = PageStreamBytes(0);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], 0);
    // Baseline 30000 at 100 dpi gives 30000 x 127 / 100 = 38100, which is below 65535, so it is
    // stored as it is, low byte first.
    EXPECT_EQ(bytes[5] | bytes[6] << 8, 38100);
    ResetScoreModel();
    RecognitionPageRecord.resolution = 50;
    TextWordRecord far[] = {Word(u"x", kTextItemPageText, 32000, 10)};
    // At 50 dpi, left 32000 gives 32000 x 127 / 50 = 81280, above what 16 bits hold.
    ASSERT_TRUE(EncodePageTexts(nullptr, nullptr, far, &wordCount));
    bytes = PageStreamBytes(0);
    EXPECT_EQ(bytes[3] | bytes[4] << 8, 0xFFFF); // 81280 would wrap to 15744
}

TEST_F(PageTexts, DefaultTempoTexts) {
    struct Case {
        int32_t numerator, code;
        std::u16string text;
    };
    const Case cases[] = {
        {6, 4, std::u16string(u"~\x08\x04\x07 = 66")},
        {3, 4, std::u16string(u"~\x08\x03 = 200")},
        {4, 5, std::u16string(u"~\x08\x04 = 100")},
        {9, 5, std::u16string(u"~\x08\x05\x07 = 33")},
        {2, 6, std::u16string(u"~\x08\x05 = 50")},
        {4, 3, std::u16string(u"unchanged")},
    };
    for (const Case& c : cases) {
        // Prefilled, so that an unlisted pair such as 4 over code 3 shows the buffer is left as it
        // was.
        char16_t text[16] = u"unchanged";
        MakeDefaultTempoText(text, c.numerator, c.code);
        EXPECT_EQ(std::u16string(text), c.text) << c.numerator << "/" << c.code;
    }
}
