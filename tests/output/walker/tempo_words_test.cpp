/*
 * Tests the tempo-text helpers: MatchTempoWord on a table of words, ParseMetronomeText with and
 * without a unit out-pointer, and the text-record readers stripped and unstripped, including the
 * one-byte text read at stream version 2.
 */
#include "output/walker/tempo_words.h"
#include "score/score_state.h"
#include "tests/output/stream_builder.h"

#include <gtest/gtest.h>

// Extra text after a match leaves the result alone in these rows: pppp gives the same 1 and 34 as
// ppp, both Allegro texts give 6 and 120, and dolce and the empty text find nothing.
TEST(TempoWords, FirstRowThatMatchesDecides) {
    struct Case {
        const char16_t* text;
        bool found;
        uint8_t kind;
        int32_t value;
    } cases[] = {
        {u"Allegro moderato", true, 6, 120},
        {u"Meno mosso", true, 7, 90},
        {u"poco a poco cresc.", true, 3, 10},
        {u"tre corde", true, 2, -15},
        {u"pp", true, 1, 40},
        {u"ppp", true, 1, 34},
        {u"pppp", true, 1, 34},
        {u"Più mosso", true, 7, 110},
        {u"(Swing)", true, 9, 2},
        {u"Allegro, ma non troppo", true, 6, 120},
        {u"dolce", false, 0, 0},
        {u"", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Reset each round, so a miss is checked against 0 whether the call writes the outputs or
        // leaves them.
        uint8_t kind = 0;
        int32_t value = 0;
        EXPECT_EQ(MatchTempoWord(c.text, &kind, &value), c.found);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(value, c.value);
    }
}

TEST(TempoWords, MetronomeMarks) {
    struct Case {
        const char16_t* text;
        bool ok;
        int32_t quarters;     // converted
        int32_t unit, number; // as written
    } cases[] = {
        {u"<Dotted><Quarter> = 60", true, 90, 9, 60},
        {u"\u0004 = 120", true, 120, 2, 120},
        {u"\u0003 = 132", true, 66, 3, 132},
        {u"\u0005\u0007=40", true, 120, 8, 40},
        {u"<half> = 72 or \u0003 = 100", true, 50, 3, 100},
        {u"= 96", true, 96, 2, 96},
        {u"\u0004 = 8", false, 0, 0, 0},
        {u"\u0004 = 1200", false, 0, 0, 0},
        {u"\u0004 = 99999999999999999999", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t tempo = 0, unit = 0;
        // With a null unit pointer the tempo comes back in quarters (60 dotted quarters give 90,
        // the 132 case gives 66); with a pointer it is the written number and unit. Of two marks
        // the later one is reported, and 8, 1200 and a 20-digit number all fail.
        EXPECT_EQ(ParseMetronomeText(c.text, &tempo, nullptr), c.ok);
        EXPECT_EQ(tempo, c.quarters);
        tempo = 0;
        EXPECT_EQ(ParseMetronomeText(c.text, &tempo, &unit), c.ok);
        EXPECT_EQ(tempo, c.number);
        EXPECT_EQ(unit, c.unit);
    }
}

TEST(TempoWords, RecordTexts) {
    ResetScore(1);
    // A staff text keeps its note words when stripped; other control characters go.
    Tokens mark = tok::RelativeText(23, u"\u0004 = 60\u0010");
    EXPECT_EQ(ReadTextRecordString(mark.data(), true), u"<Quarter> = 60");
    EXPECT_EQ(ReadTextRecordString(mark.data(), false), u"<Quarter> = 60\u0010");
    Tokens only = tok::RelativeText(0, u"\u0010\u0011");
    EXPECT_EQ(ReadTextRecordString(only.data(), true), u"");
    // The 0x0F unit is dropped from the title text.
    Tokens title = tok::Text(5, {1, 0, 2, 0, 'O', 0, 'p', 0, 0x0F, 0, '.', 0});
    EXPECT_EQ(ReadTextRecordText(title.data()), u"Op.");
    // At version 2 each character is one byte, so 0xE9 reads as U+00E9; the header bytes are built
    // by hand.
    StreamVersion = 2;
    Tokens narrow = {5 << 3 | 7, 7, 1, 0, 2, 0, 'O', 0xE9, 'p'};
    EXPECT_EQ(ReadTextRecordText(narrow.data()), u"O\u00E9p");
    Tokens narrowStaff = {0 << 3 | 7, 4, 0, 0, 4, 'x'};
    EXPECT_EQ(ReadTextRecordString(narrowStaff.data(), true), u"<Quarter>x");
    // Restored so later tests read at the current version.
    StreamVersion = kCurrentStreamVersion;
}
