/*
 * Tests the text form of a page result. A result built through the builder is written, compared
 * with a stored golden file, read back with ReadPageResultText, and malformed input is checked for
 * the error token the reader returns. The fixture reads from an in-memory string through fmemopen
 * into its own record read_. That record is kept apart from the global PageResult that
 * BuildSamplePage fills, and it is freed before every read and at teardown. InStave wraps one
 * stave's contents in a single page, system and stave, each list with nof 1. This lets the default
 * and error cases reach one stave's fields, and ReadStave returns that stave.
 */
#include "engine/result/result_text.h"

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/result/result_builder.h"
#include "engine/result/result_records.h"
#include "tests/engine/result/result_test_staves.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using result_test::ResultPageTest;

// Reads a page result from text held in memory.
class ResultTextTest : public ResultPageTest {
protected:
    // read_ is released before the base teardown resets the engine state.
    void TearDown() override {
        FreePageResultRecord(&read_);
        ResultPageTest::TearDown();
    }

    // Frees any earlier result first, so that several reads in one test replace each other. A null
    // token from the reader means success.
    ErrorToken Read(const std::string& text) {
        FreePageResultRecord(&read_);
        FILE* input = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
        EXPECT_NE(input, nullptr);
        const ErrorToken error = ReadPageResultText(input, &header_, &read_);
        std::fclose(input);
        return error;
    }

    // The text of a result record around one stave's contents.
    static std::string InStave(const std::string& contents, int32_t version = 3100) {
        return "version " + std::to_string(version) +
               "\ncharacterencoding ASCII\npageresult {\n pages { nof 1 page {"
               " systems { nof 1 system { staves { nof 1 stave {\n" +
               contents + "\n} } } } } }\n}\n";
    }

    // Valid only after a read that produced at least one page, system and stave.
    const ResultStave& ReadStave() const {
        return read_.pages.items[0].systems.items[0].staves.items[0];
    }

    // A page built through the builder with something in every list the text keeps.
    void BuildSamplePage() {
        // MakeResult gives two systems of two staves each. Bar entries go to stave 0 of system 0,
        // and the bar ends up holding six entries: clef, key, time, chord, rest and barline.
        MakeResult();
        // The embedded quotes exercise the quote doubling in the writer and reader.
        std::strcpy(PageResult.title, "Sonata \"quasi una fantasia\"");
        AddResultBar(0, 0);
        ResultClef clef{};
        clef.shape = kClefTrebleDown8;
        clef.sourceRow = 140;
        clef.sourceColumn = 110;
        clef.pitchposn = 2;
        AddClefEntry(0, 0, clef);
        ResultKeySignature key{};
        key.key = -3;
        key.sourceRow = 130;
        key.sourceColumn = 140;
        AddKeySignatureEntry(0, 0, key);
        ResultTimeSignature time{};
        time.top = 6;
        time.bottom = 8;
        time.sourceRow = 140;
        time.sourceColumn = 170;
        AddTimeSignatureEntry(0, 0, time);
        ResultChord chord = InitResultChord();
        chord.noteCount = 2;
        chord.notes[0].p = 1;
        chord.notes[0].accid = kAccidNaturalFlat;
        chord.notes[0].accid_dc = 12;
        chord.notes[1].p = -3;
        chord.notes[1].shape = kShapeSolid;
        chord.notes[1].normalside = 0;
        chord.nflags = 1;
        chord.naugdots = 1;
        chord.staccato = 1;
        chord.invmordent = 1;
        chord.tuplettransform = (3 << 16) | 2;
        chord.tupletID = 4;
        chord.beam = {2, 3, 0, 1};
        chord.stemTopRow = 60;
        chord.stemBottomRow = 130;
        chord.stemTopColumn = chord.stemBottomColumn = 260;
        // LastResultBar returns the bar that AddResultBar(0, 0) has just opened.
        AddResultChordEntry(LastResultBar(0, 0), chord, 0);
        ResultChord rest = InitResultChord();
        rest.notes[0].shape = kShapeMultiBarRest;
        rest.nofmmrestbars = 12;
        rest.virtualstem = 1;
        rest.stemTopRow = 120;
        rest.stemBottomRow = 160;
        rest.stemTopColumn = rest.stemBottomColumn = 400;
        AddResultChordEntry(LastResultBar(0, 0), rest, 0);
        AddResultBarline(0, 0, {kBarlineBacktobackrepeat, 500, 400, 406, 0}, 498, 506);
        FinishResultBar(0, 0);
        AddResultBar(0, 0);
        // The read-back test expects the invented flag of this second barline to be 1.
        AddResultBarline(0, 0, {kBarlineSingle, 900, 800, 800, 1}, kNoEdge, kNoEdge);
        FinishResultBar(0, 0);

        // Marks take page stave numbers. Stave 1 is the second stave of system 0, so this slur
        // lands in system 0's slur list, while staves 2 and 3 belong to system 1.
        AddResultSlur(1, -30, 190, 300, 195, 420);
        AddResultDynamic(1, kHairpincres, 300, 230, 420, 250);
        AddFlowControlEntry(2, kFlowEnding2, 300, 360, 340, 380);
        AddFloatingSymbolEntry(3, kOrnamentInvertedTurn, 600, 480, 620, 490);
        AddResultText(0, 24 * 1024, 1, 3, "Adagio sostenuto", 60, 100, 60, 300);
        AddResultLyricLine(1, 20 * 1024, 4, 240, 100, 240, 800);
        AddResultLyricElement(1, 0, 100, 140, "Kyr", 1, 120, 100, 230, 140, 250);
        AddResultLyricElement(1, 0, 150, 190, "ie", 0, 170, 150, 230, 190, 250);
    }

    // The golden directory comes from the SG_RESULT_GOLDEN macro given at build time.
    static std::string Golden(const std::string& name) {
        return std::string(SG_RESULT_GOLDEN) + "/" + name;
    }

    ResultTextHeader header_{};
    PageResultRecord read_{};
};

// When SG_UPDATE_GOLDEN is set, the file is overwritten with the current text before the
// comparison, so the test passes. Otherwise any byte difference fails.
TEST_F(ResultTextTest, ABuiltPageMatchesItsGoldenText) {
    BuildSamplePage();
    const std::string text = WritePageResultText(PageResult);
    const std::string path = Golden("sample_page.txt");
    if (std::getenv("SG_UPDATE_GOLDEN") != nullptr)
        std::ofstream(path) << text;
    std::ifstream golden(path);
    ASSERT_TRUE(golden.good()) << path;
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(text, expected.str());
}

// The text must come back byte for byte from what was read. The chord built with positions 1 then
// -3 comes back with -3 first, and the natural-flat stays on the position-1 note.
TEST_F(ResultTextTest, ABuiltPageRoundTrips) {
    BuildSamplePage();
    const std::string text = WritePageResultText(PageResult);
    ASSERT_EQ(Read(text), nullptr);
    EXPECT_EQ(header_.version, kResultTextVersion);
    EXPECT_EQ(header_.characterencoding, kEncodingASCII);
    EXPECT_EQ(WritePageResultText(read_), text);

    EXPECT_STREQ(read_.title, "Sonata \"quasi una fantasia\"");
    const ResultStave& stave = ReadStave();
    ASSERT_EQ(stave.bars.count, 2);
    const ResultBar& bar = stave.bars.items[0];
    ASSERT_EQ(bar.count, 6);
    EXPECT_EQ(bar.items[0].clef.shape, kClefTrebleDown8);
    EXPECT_EQ(bar.items[1].keysig.key, -3);
    EXPECT_EQ(bar.items[2].timesig.bottom, 8);
    const ResultChord& chord = bar.items[3].chord;
    EXPECT_EQ(chord.noteCount, 2);
    EXPECT_EQ(chord.notes[0].p, -3);
    EXPECT_EQ(chord.notes[1].accid, kAccidNaturalFlat);
    EXPECT_EQ(chord.tuplettransform, (3 << 16) | 2);
    EXPECT_EQ(chord.invmordent, 1);
    EXPECT_EQ(bar.items[4].chord.nofmmrestbars, 12);
    EXPECT_EQ(bar.items[5].barline.type, kBarlineBacktobackrepeat);
    EXPECT_EQ(stave.bars.items[1].items[0].barline.invented, 1);
    EXPECT_STREQ(stave.texts.items[0].text, "Adagio sostenuto");
    EXPECT_EQ(read_.pages.items[0].systems.items[0].slurs.count, 1);
}

// One reader case: its name, the input text, and the expected error token.
struct ErrorCase {
    const char* name;
    std::string text;
    const char* error; // null: read without error
};

TEST_F(ResultTextTest, ErrorsEndTheReadWithTheirTokens) {
    // The "Xms" tokens come from structural errors, and Xftlinterr comes from a value that cannot
    // be parsed. The centre cases show that a negative first coordinate is accepted, while a
    // negative second one is a stave-point fault. A count of 2000000 is refused before anything is
    // allocated.
    const ErrorCase cases[] = {
        {"empty list", InStave("bars { nof 0 }"), "Xmssyntax"},
        {"list without nof", InStave("bars { count 1 bar { } }"), "Xmssyntax"},
        {"list without brace", InStave("texts nof 1 text { } }"), "Xmssyntax"},
        {"list not closed", InStave("texts { nof 1 text { } ] }"), "Xmsarrsyn"},
        {"wrong element", InStave("texts { nof 1 dynamic { } }"), "Xmsarrsyn"},
        {"record without brace", InStave("bars { nof 1 bar timesig }"), "Xmssyntax"},
        {"string without quote", InStave("texts { nof 1 text { text$ Allegro } }"), "Xmsnodq"},
        {"string not closed", "pageresult { title$ \"Sonata", "Xmstoken"},
        {"end of input", "pageresult { miditempo 90", "Xmstoken"},
        {"nothing", "", "Xmstoken"},
        {"later version", "version 3101 pageresult { }", "Xmsversion"},
        {"negative image point", InStave("bars { nof 1 bar { barline { origcentre -1,40 } } }"),
         "Xmsimagept"},
        {"stave point left of the stave",
         InStave("bars { nof 1 bar { clefs { nof 1 clef { centre 10,-2 } } } }"), "Xmsstavept"},
        {"stave point above the stave",
         InStave("bars { nof 1 bar { clefs { nof 1 clef { centre -10,2 } } } }"), nullptr},
        // Taken at its word, the count would have 700 MB of pages allocated and cleared.
        {"more elements than the text holds", "pageresult { pages { nof 2000000 page { } } }",
         "Xmssyntax"},
        {"eleven notes",
         InStave("bars { nof 1 bar { chords { nof 1 chord { notes { nof 11 } } } } }"),
         "Xmssyntax"},
        {"unknown name", InStave("dynamics { nof 1 dynamic { type Dyn_mmf } }"), "Xftlinterr"},
        {"unknown boolean", InStave("invented Yes"), "Xftlinterr"},
        {"point without comma",
         InStave("bars { nof 1 bar { clefs { nof 1 clef { centre 12 } } } }"), "Xftlinterr"},
        {"fraction without denominator",
         InStave("bars { nof 1 bar { clefs { nof 1 clef { timeslice 3/ } } } }"), "Xftlinterr"},
        {"fraction out of range",
         InStave("bars { nof 1 bar { clefs { nof 1 clef { timeslice 40000/1 } } } }"),
         "Xftlinterr"},
    };
    ArenaCreate(); // what was read before a fault stays releasable
    for (const ErrorCase& c : cases) {
        // Cleared for every case, so the check on posts below judges only that case.
        ResetRecordedUi();
        const ErrorToken error = Read(c.text);
        if (c.error == nullptr) {
            EXPECT_EQ(error, nullptr) << c.name << ": " << error;
        } else {
            ASSERT_NE(error, nullptr) << c.name;
            EXPECT_STREQ(error, c.error) << c.name;
        }
        // Reading a text is no recognition run: even its faults leave the frame alone.
        EXPECT_TRUE(TheRecordedUi().posts.empty()) << c.name;
        EXPECT_NE(EngineArena.start, nullptr) << c.name;
    }
}

// Clefs come before chords whatever order the text gives. A single barline that is not invented is
// added even when the text has none. A clef with no fields reads as treble with pitchposn 2.
TEST_F(ResultTextTest, BarsArePutTogetherInFixedOrder) {
    ASSERT_EQ(Read(InStave("bars { nof 1 bar { chords { nof 1 chord { } }"
                           " clefs { nof 2 clef { shape Bass } clef { } } } }")),
              nullptr);
    const ResultBar& bar = ReadStave().bars.items[0];
    ASSERT_EQ(bar.count, 4);
    EXPECT_EQ(bar.items[0].kind, kEntryClef);
    EXPECT_EQ(bar.items[0].clef.shape, kClefBass);
    EXPECT_EQ(bar.items[1].clef.shape, kClefTreble);
    EXPECT_EQ(bar.items[1].clef.pitchposn, 2);
    EXPECT_EQ(bar.items[2].kind, kEntryChord);
    EXPECT_EQ(bar.items[2].chord.notes[0].shape, kShapeSolid); // the chord's defaults
    EXPECT_EQ(bar.items[3].kind, kEntryBarline);
    EXPECT_EQ(bar.items[3].barline.type, kBarlineSingle);
    EXPECT_EQ(bar.items[3].barline.invented, 0);
}

// A read record starts from its Init defaults, with two exceptions. A beam given in the text
// starts with nofnodes 0 instead of 1, and a note read from text defaults to the breve shape, not
// solid.
TEST_F(ResultTextTest, RecordsStartFromTheirDefaults) {
    ASSERT_EQ(Read(InStave("bars { nof 1 bar { chords { nof 1 chord {"
                           " beam { id 2 } notes { nof 1 note { p 3 } } } } } }"
                           " texts { nof 1 text { } }")),
              nullptr);
    const ResultStave& stave = ReadStave();
    EXPECT_EQ(stave.stavelink, -1);
    EXPECT_EQ(stave.size, 64);
    const ResultChord& chord = stave.bars.items[0].items[0].chord;
    EXPECT_EQ(chord.tupletID, -1);
    EXPECT_EQ(chord.stemup, 1);
    EXPECT_EQ(chord.beam.nofnodes, 0); // a beam given in the text starts from zero
    EXPECT_EQ(chord.notes[0].shape, kShapeBreve);
    EXPECT_EQ(stave.texts.items[0].style, 5);
    EXPECT_EQ(read_.miditempo, 120);
    EXPECT_EQ(read_.preedit, 0);
}

// Overlong strings are cut to their field size less one, and reading goes on after them
// (midilyrics is still set). A doubled quote becomes one quote, and spaces may come between title$
// and the opening quote.
TEST_F(ResultTextTest, QuotedStringsDoubleTheirQuotesAndStopAtTheirField) {
    const std::string longTitle(300, 't');
    ASSERT_EQ(Read("pageresult { title$ \"" + longTitle + "\" midilyrics True }"), nullptr);
    EXPECT_EQ(std::string(read_.title), std::string(kResultTitleBytes - 1, 't'));
    EXPECT_EQ(read_.midilyrics, 1);
    ASSERT_EQ(Read("pageresult { title$   \"a \"\"b\"\" c\"}"), nullptr);
    EXPECT_STREQ(read_.title, "a \"b\" c");
    ASSERT_EQ(Read(InStave("lyriclines { nof 1 lyricline { elements { nof 1 lyricelement {"
                           " text$ \"" +
                           std::string(40, 'l') + "\" } } } }")),
              nullptr);
    EXPECT_EQ(std::string(ReadStave().lyriclines.items[0].elements.items[0].text),
              std::string(kLyricTextBytes - 1, 'l'));
}

// Three kinds of unknown item are skipped: a keyword with a plain value, a braced block with
// nested records and braces inside quoted strings, and a $ string. Reading then resumes at
// miditempo.
TEST_F(ResultTextTest, UnknownKeywordsAreSkippedWithTheirValues) {
    ASSERT_EQ(Read("pageresult { colour blue mystery { nof 2 thing { a 1 b$ \"} {\" }"
                   " thing { c { d 4 } } } note$ \"x\" miditempo 90 }"),
              nullptr);
    EXPECT_EQ(read_.miditempo, 90);
}

// Under version 2000 the height given is replaced by kOldLyricLineHeight. Under 2011 the value 55
// is kept.
TEST_F(ResultTextTest, OldVersionsReadLyricHeightsAsForty) {
    const std::string stave = "lyriclines { nof 1 lyricline { height 55 } }";
    ASSERT_EQ(Read(InStave(stave, 2000)), nullptr);
    EXPECT_EQ(ReadStave().lyriclines.items[0].height, kOldLyricLineHeight);
    ASSERT_EQ(Read(InStave(stave, 2011)), nullptr);
    EXPECT_EQ(ReadStave().lyriclines.items[0].height, 55);
}

} // namespace
