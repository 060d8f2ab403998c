/*
 * Tests the parsing of text-carrying records built as token streams: filtering of hidden runs and
 * control characters, chord symbols and fret grids, hairpins, endings, positions, segno and coda
 * records, lyric ordering, the description factory, dynamic codes and metronome marks. Version2
 * and Narrow build records for stream version 2.
 */
#include "output/walker/export_error.h"
#include "output/walker/text_descriptions.h"
#include "output/walker/text_records.h"
#include "score/score_state.h"
#include "tests/output/stream_builder.h"

#include <gtest/gtest.h>

namespace {

// Sets the global stream version to 2 for its scope and puts the current version back at scope
// end, so later tests are not read as version 2.
struct Version2 {
    Version2() { StreamVersion = 2; }
    ~Version2() { StreamVersion = kCurrentStreamVersion; }
};

// One record: a header byte of the kind shifted left by three with the low three bits set, a
// length byte equal to the payload size, then the payload.
Tokens Narrow(int32_t kind, const Tokens& payload) {
    Tokens t = {static_cast<uint8_t>(kind << 3 | 7), static_cast<uint8_t>(payload.size())};
    for (uint8_t b : payload)
        t.push_back(b);
    return t;
}

} // namespace

TEST(TextRecords, FilteringDropsHiddenRunsAndControlCharacters) {
    Version2 v2;
    // A, 19, h, i, 20, B, a tab, 233.
    Tokens misc = Narrow(0, {0, 0, 'A', 19, 'h', 'i', 20, 'B', 9, 233});
    // The two leading zero bytes give no text; the run from 19 to 20 goes with both markers, the
    // tab goes, and 233 widens to U+00E9.
    CNiffDescriptionTextMisc d;
    d.Parse(misc.data(), 0, true);
    EXPECT_EQ(d.text, u"AB\u00E9");
    // A title whose length is too short for its coordinates has no text and reads nothing
    // beyond itself.
    Tokens stream = Join({Narrow(5, {1, 0}), {0x90}});
    CNiffDescriptionTextTitle e;
    e.Parse(stream.data(), 0, true);
    EXPECT_EQ(e.text, u"");
    EXPECT_EQ(e.y, 0);
}

TEST(TextRecords, ChordSymbolsAndFretGrids) {
    ResetScore(1);
    // The last two cases throw the export error for 17 as the first argument and 50 as the second.
    EXPECT_EQ(ChordSymbolText(tok::ChordSymbol(0, 18, 7).data()), u"Cm7/F");
    EXPECT_EQ(ChordSymbolText(tok::ChordSymbol(9, 0, 9).data()), u"G@");
    EXPECT_EQ(ChordSymbolText(tok::ChordSymbol(13, 2, 13).data()), u"Am\\(maj7\\)");
    EXPECT_THROW(ChordSymbolText(tok::ChordSymbol(17, 0, 0).data()), CNiffWriterError);
    EXPECT_THROW(ChordSymbolText(tok::ChordSymbol(0, 50, 0).data()), CNiffWriterError);

    Tokens grid = tok::Text(14, {0, 0, 1, 0, 0, 0, 0});
    int32_t values[6] = {0, 0, 2, 2, 1, 0};
    uint8_t played[6] = {0, 1, 1, 1, 1, 1};
    EncodeFretGrid(grid.data(), values, played, 3);
    // String 0 is unplayed and shows x; stored values 2, 2 and 1 show as 5, 5 and 4 with base fret
    // 3, while 0 stays 0.
    EXPECT_EQ(FretGridText(grid.data()), u"x05540");
    FretGrid g = DecodeFretGrid(grid.data());
    EXPECT_EQ(g.baseFret, 3);
    EXPECT_EQ(g.values[2], 2);
    EXPECT_EQ(g.played[0], 0);
    Tokens noGrid = tok::ChordSymbol(0, 0, 0);
    EXPECT_THROW(DecodeFretGrid(noGrid.data()), CNiffWriterError);
    // A value out of range on a played string cannot be written; on an unplayed one it is not
    // written at all.
    Tokens copy = grid;
    int32_t bad[6] = {8, 0, 0, 0, 0, 0};
    EncodeFretGrid(copy.data(), bad, played, 0);
    // Encoding rewrites every string: the copy's 5540 becomes 0000, and the 8 on unplayed string 0
    // is not written.
    EXPECT_EQ(FretGridText(copy.data()), u"x00000");
    uint8_t all[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_THROW(EncodeFretGrid(copy.data(), bad, all, 0), CNiffWriterError);
    EncodeChordSymbolFields(grid.data(), 3, 3, 12);
    EXPECT_EQ(DecodeChordSymbolFields(grid.data()).type, 12);
    EXPECT_EQ(FretGridText(grid.data()), u"x05540"); // the grid bits stay
}

TEST(TextRecords, HairpinsEndingsAndPositions) {
    ResetScore(1);
    CNiffDescriptionHairpin h;
    h.Parse(tok::Text(18, {0x05, 0x80, 0x84, 0x02, 0x00, 0x04, 3}).data(), 2);
    EXPECT_EQ(h.startX, -25);
    EXPECT_EQ(h.startY, 20);
    EXPECT_EQ(h.endX, 10);
    EXPECT_EQ(h.endY, -20);
    EXPECT_EQ(h.spread, 30);
    EXPECT_EQ(h.length, CBeatCounter(1, 1));
    EXPECT_STREQ(h.WedgeTypeText(), "crescendo");
    // The spread of 30 is given only when the first argument is true.
    EXPECT_EQ(h.MusicXmlSpread(true, 1.0), 30);
    EXPECT_EQ(h.MusicXmlSpread(false, 1.0), 0);
    // Direction 3 has no wedge type, so WedgeTypeText throws.
    h.direction = 3;
    EXPECT_THROW(h.WedgeTypeText(), CNiffWriterError);

    Tokens ending = tok::Text(12, {0, 0, 2, '1', 0, '.', 0, ' ', 0, '2', 0, '.', 0});
    // The two-byte text 1. 2. decodes to number 2 and 2 bars; one character, or no length byte at
    // all, gives number 1.
    EXPECT_EQ(DecodeEndingRecord(ending.data()).number, 2);
    EXPECT_EQ(DecodeEndingRecord(ending.data()).bars, 2);
    Tokens plain = tok::Text(12, {0, 0, 1, 'x', 0});
    EXPECT_EQ(DecodeEndingRecord(plain.data()).number, 1);
    // Cut short: no length byte, no text.
    EXPECT_EQ(DecodeEndingRecord(tok::Text(12, {}).data()).number, 1);
    // Coordinates are little-endian 16-bit: bytes 0x34, 0x12 read as 0x1234.
    PositionRecord p = DecodePositionRecord(tok::Text(16, {0x34, 0x12, 0x02, 0x01}).data());
    EXPECT_EQ(p.x, 0x1234);
    EXPECT_EQ(p.y, 0x0102);
    SegnoCodaRecord s = DecodeSegnoCodaRecord(tok::Text(10, {0, 0, 'S', 0}).data());
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.text, u"S");
    EXPECT_EQ(DecodeSegnoCodaRecord(tok::Text(9, {0, 0}).data()).kind, 2);
}

// Flush writes the highest y first and numbers verses from 0 in that order; of a and c, at the
// same height, the later-added c comes first. The list is empty afterwards.
TEST(TextRecords, LyricListsRankByHeight) {
    struct Collect : CSGLyricList {
        std::u16string order;
        void WriteEntry(const CNiffDescriptionTextLyric& l) override {
            order += l.text + u"=" + static_cast<char16_t>(u'0' + l.verse) + u" ";
        }
    } list;
    CNiffDescriptionTextLyric a, b, c;
    a.text = u"a", a.y = -10;
    b.text = u"b", b.y = -20;
    c.text = u"c", c.y = -10;
    list.Add(a);
    list.Add(b);
    list.Add(c);
    list.Flush();
    EXPECT_EQ(list.order, u"c=0 a=1 b=2 ");
    EXPECT_EQ(list.Count(), 0);
}

TEST(TextDescriptions, KindsCoordinatesAndDynamics) {
    ResetScore(1);
    // The position comes from the record and stringIndex from the second Parse argument.
    std::unique_ptr<CNiffDescriptionText> rel = MakeTextDescription(22);
    rel->Parse(tok::RelativeText(22, u"pizz.", 0x83, 0x02).data(), 7, true);
    EXPECT_EQ(rel->x, -15);
    EXPECT_EQ(rel->y, 10);
    EXPECT_EQ(rel->stringIndex, 7);
    EXPECT_EQ(rel->text, u"pizz.");
    std::unique_ptr<CNiffDescriptionText> title = MakeTextDescription(5);
    title->Parse(tok::Text(5, {0x10, 0, 0x20, 0, 'T', 0}).data(), 0, true);
    EXPECT_TRUE(title->IsAbsolute());
    EXPECT_EQ(title->x, 32);
    EXPECT_EQ(title->y, 64);
    EXPECT_EQ(title->text, u"T");
    for (int32_t kind : {2, 3, 9, 10, 11, 12, 13, 15, 16, 18, 19, 24, 26, 31})
        EXPECT_EQ(MakeTextDescription(kind), nullptr) << kind;

    struct Case {
        const char16_t* word;
        int32_t code;
    } dynamics[] = {{u"pppp", 1},       {u"mf", 6},   {u"ffff", 10},      {u"sfz", 13}, {u"fp", 15},
                    {u"crescendo", 17}, {u"dim", 18}, {u"diminuendo", 0}, {u"MF", 0}};
    // Only the listed lowercase words get a code; MF and diminuendo give 0, and a 0 code is what
    // makes UsesStringTable true.
    for (const Case& c : dynamics) {
        CNiffDescriptionTextDynamic d;
        d.text = c.word;
        EXPECT_EQ(d.GetDynamicCode(), c.code);
        EXPECT_EQ(d.UsesStringTable(), c.code == 0);
    }
    CNiffDescriptionTextMetronome m;
    m.Parse(tok::RelativeText(23, u"\u0004 = 96").data(), 0, true);
    EXPECT_EQ(m.beatsPerMinute, 96);
    EXPECT_EQ(m.beatUnit, 2);
    // A text without a mark sets beatsPerMinute back to 0 rather than keeping 96.
    m.Parse(tok::RelativeText(23, u"Andante").data(), 0, true);
    EXPECT_EQ(m.beatsPerMinute, 0);
    CNiffDescriptionTextLabel label;
    label.SetNumber(12, 3);
    EXPECT_EQ(label.text, u"12");
}
