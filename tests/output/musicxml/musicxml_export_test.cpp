// The MusicXML export as a whole: small scores whose expected bytes come from the element
// forms of the format, and the output fixtures, whose exports must validate against the
// MusicXML schema and hold, part by part, the notes of LilyPond's MIDI of the same piece.

#include "output/musicxml/musicxml_export.h"
#include "output/walker/beat_counter.h"
#include "output/walker/general_midi.h"
#include "platform/headless/recorded_ui.h"
#include "platform/message_text.h"
#include "score/score_state.h"
#include "tests/output/fixture_listing.h"
#include "tests/output/stream_builder.h"
#include "tests/support/build_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each test starts from the build resources and an empty recorded UI. The General MIDI file is
// forgotten at both ends of each test, and the build resources are released afterwards, so every
// test begins from the same state. A fatal failure in SetUp keeps the test body from running.
class MusicXmlExportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UseBuildResources());
        ForgetGeneralMidiFile();
        ResetRecordedUi();
    }
    void TearDown() override {
        ForgetGeneralMidiFile();
        ForgetBuildResources();
    }
};

Tokens Utf16(const std::u16string& text) {
    Tokens bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// The text between the first line holding from and the line holding to, both included.
std::string Excerpt(const std::string& document, const std::string& from, const std::string& to,
                    size_t start = 0) {
    // A marker that is missing comes back as text rather than as an empty string, so the failing
    // EXPECT_EQ prints which marker was not found.
    size_t a = document.find(from, start);
    if (a == std::string::npos)
        return "(" + from + " not found)";
    // When the match is on the first line, rfind returns npos, and npos + 1 wraps to 0, the start
    // of the document.
    a = document.rfind('\n', a) + 1;
    // The search for to starts at the line holding from, so a to on that same line ends the
    // excerpt there.
    size_t b = document.find(to, a);
    if (b == std::string::npos)
        return "(" + to + " not found)";
    // The excerpt keeps the line end of the to line. If that line has no newline, b wraps to 0 and
    // substr takes the rest of the document.
    b = document.find('\n', b) + 1;
    return document.substr(a, b - a);
}

// Staff 0 carries the title as a text token and staff 1 a minimal bar. The composer, poet and
// rights texts are never set, so each is expected as an empty element pair.
TEST_F(MusicXmlExportTest, HeaderHoldsTheTitleEscapedAndEmptyElementsForMissingTexts) {
    ResetScore(2);
    // The title token is these prefix bytes followed by the UTF-16 text, which Utf16 appends.
    Tokens title = {0, 1, 40, 0};
    Tokens text = Utf16(u"Caf\u00e9 & Co");
    title.insert(title.end(), text.begin(), text.end());
    SetStaff(0, Join({tok::Text(5, title), tok::PageEnd(), tok::StreamEnd()}));
    SetStaff(1, Join({tok::Clef(1), tok::Time(4, 4), tok::Rest(7), tok::Barline(), tok::RowEnd(),
                      tok::StreamEnd()}));
    AverageStaveHeight = 0; // never measured: scaled as a 7 mm stave
    // The expected page-width is 8000 tenths, and the height is scaled by the same ratio: 2000 ×
    // 8000 / 1400 = 11428.57, written as 11428.
    ScorePageWidth = 1400;
    ScorePageHeight = 2000;
    std::string doc = BuildMusicXmlDocument();
    // Only the text before the part list is compared. In it, é is written as a hexadecimal
    // character reference and & as &amp;, which keeps the header ASCII.
    EXPECT_EQ(doc.substr(0, doc.find(" <part-list>")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
              "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 2.0 Partwise//EN\" "
              "\"http://www.musicxml.org/dtds/partwise.dtd\">\r\n"
              "<score-partwise version=\"2.0\">\r\n"
              " <work>\r\n"
              "  <work-title>Caf&#x00e9; &amp; Co</work-title>\r\n"
              " </work>\r\n"
              " <identification>\r\n"
              "  <creator type=\"composer\"></creator>\r\n"
              "  <creator type=\"poet\"></creator>\r\n"
              "  <rights></rights>\r\n"
              "  <encoding>\r\n"
              "   <software>Velmorane Staveglass</software>\r\n"
              "   <encoding-description>MusicXML 2.0</encoding-description>\r\n"
              "  </encoding>\r\n"
              "  <source>Scanned sheet music</source>\r\n"
              " </identification>\r\n"
              " <defaults>\r\n"
              "  <scaling>\r\n"
              "   <millimeters>7</millimeters>\r\n"
              "   <tenths>400</tenths>\r\n"
              "  </scaling>\r\n"
              "  <page-layout>\r\n"
              "   <page-height>11428</page-height>\r\n"
              "   <page-width>8000</page-width>\r\n"
              "  </page-layout>\r\n"
              " </defaults>\r\n");
    // Every byte is ASCII and every line ends with CR LF.
    for (size_t i = 0; i < doc.size(); ++i) {
        // The streamed index shows where the first offending byte is. doc[i - 1] is safe because
        // the document starts with '<' and not a newline.
        ASSERT_LT(static_cast<unsigned char>(doc[i]), 0x80u) << i;
        if (doc[i] == '\n') {
            ASSERT_EQ(doc[i - 1], '\r') << i;
        }
    }
    // The closing tag "</score-partwise>" is 17 characters and CR LF adds 2, so this is the last
    // 19 characters.
    EXPECT_EQ(doc.substr(doc.size() - 19), "</score-partwise>\r\n");
}

// Eleven pitched parts need eleven channels. The expected list skips 10, the General MIDI
// percussion channel, so the eleventh part takes channel 12.
TEST_F(MusicXmlExportTest, PartListGivesPitchedPartsTheirChannelsInTurn) {
    ResetScore(12);
    for (int32_t staff = 1; staff < 12; ++staff) {
        SetStaff(staff, Join({tok::Clef(1), tok::Rest(7), tok::Barline(), tok::RowEnd(),
                              tok::StreamEnd()}));
        std::u16string name = u"Violin";
        // The copy includes the string's terminating zero, so the staff name buffer holds a
        // terminated "Violin".
        std::copy(name.begin(), name.end() + 1, StaffNames[staff]);
    }
    std::string doc = BuildMusicXmlDocument();
    std::vector<int32_t> channels;
    for (size_t at = doc.find("<midi-channel>"); at != std::string::npos;
         at = doc.find("<midi-channel>", at + 1))
        channels.push_back(std::atoi(doc.c_str() + at + 14));
    EXPECT_EQ(channels, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}));
    // Staff 2 becomes part P2 on channel 2. Its abbreviation and General MIDI program 41, the
    // violin, come from the name "Violin" alone.
    EXPECT_EQ(Excerpt(doc, "<score-part id=\"P2\">", "</score-part>"),
              "  <score-part id=\"P2\">\r\n"
              "   <part-name>Violin</part-name>\r\n"
              "   <part-abbreviation>Vln.</part-abbreviation>\r\n"
              "   <score-instrument id=\"P2-I1\">\r\n"
              "    <instrument-name>Violin</instrument-name>\r\n"
              "   </score-instrument>\r\n"
              "   <midi-instrument id=\"P2-I1\">\r\n"
              "    <midi-channel>2</midi-channel>\r\n"
              "    <midi-program>41</midi-program>\r\n"
              "   </midi-instrument>\r\n"
              "  </score-part>\r\n");
}

// Chord code 4 is written as an eighth and Rest code 5 as a quarter. Two eighths and a quarter
// rest fill the 2/4 bar.
TEST_F(MusicXmlExportTest, SharpEighthFirstOfABeamedPair) {
    ResetScore(2);
    // F sharp 4 and G 4 (one and two steps above the bottom line, + 12), beamed, 2/4.
    SetStaff(1, Join({tok::Clef(1), tok::Time(2, 4), tok::Chord(4, {13 | 2 << 5}, 0, 0, 0xC0),
                      tok::Chord(4, {14}, 0, 0, 0x40), tok::Rest(5), tok::Barline(), tok::RowEnd(),
                      tok::StreamEnd()}));
    // The shortest value is an eighth, half a quarter, so divisions is 2 and the eighth's duration
    // is 1.
    std::string doc = BuildMusicXmlDocument();
    EXPECT_EQ(Excerpt(doc, "<note>", "</note>"), "   <note>\r\n"
                                                 "    <pitch>\r\n"
                                                 "     <step>F</step>\r\n"
                                                 "     <alter>1</alter>\r\n"
                                                 "     <octave>4</octave>\r\n"
                                                 "    </pitch>\r\n"
                                                 "    <duration>1</duration>\r\n"
                                                 "    <voice>1</voice>\r\n"
                                                 "    <type>eighth</type>\r\n"
                                                 "    <accidental>sharp</accidental>\r\n"
                                                 "    <stem>up</stem>\r\n"
                                                 "    <beam number=\"1\">begin</beam>\r\n"
                                                 "   </note>\r\n");
    EXPECT_NE(doc.find("<beam number=\"1\">end</beam>"), std::string::npos);
    EXPECT_NE(doc.find("<divisions>2</divisions>"), std::string::npos);
}

// Three eighths end halfway through beat two. Padding first reaches that beat with an eighth rest,
// then fills whole beats with quarter rests.
TEST_F(MusicXmlExportTest, BarsArePaddedWithRestsOfTheBeatDownwards) {
    ResetScore(2);
    // Three eighths in 4/4: an eighth rest, then two quarter rests.
    SetStaff(1, Join({tok::Clef(1), tok::Time(4, 4), tok::Chord(4, {14}), tok::Chord(4, {14}),
                      tok::Chord(4, {14}), tok::Barline(), tok::Rest(7), tok::Barline(),
                      tok::RowEnd(), tok::StreamEnd()}));
    // The second bar holds only Rest code 7, which is expected as a whole-bar rest.
    std::string doc = BuildMusicXmlDocument();
    std::string measure1 = Excerpt(doc, "<measure number=\"1\">", "</measure>");
    std::vector<std::string> rests;
    for (size_t at = measure1.find("<rest/>"); at != std::string::npos;
         at = measure1.find("<rest/>", at + 1)) {
        size_t type = measure1.find("<type>", at);
        // 6 is the length of "<type>". The type text runs up to the next '<'.
        rests.push_back(measure1.substr(type + 6, measure1.find('<', type + 6) - type - 6));
    }
    // The padding rests follow the three notes, so they are the only rests in measure 1 and come
    // in this order.
    EXPECT_EQ(rests, (std::vector<std::string>{"eighth", "quarter", "quarter"}));
    // A whole rest is a rest of the whole bar.
    EXPECT_NE(Excerpt(doc, "<measure number=\"2\">", "</measure>")
                  .find("    <duration>8</duration>\r\n    <voice>1</voice>\r\n"
                        "    <type>whole</type>"),
              std::string::npos);
}

TEST_F(MusicXmlExportTest, TimeSymbolsRepeatsAndEndings) {
    ResetScore(2);
    Tokens ending = Join({tok::Text(12, {0, 0, 1, '1', 0})});
    Tokens ending2 = Join({tok::Text(12, {0, 0, 1, '2', 0})});
    Tokens cut = {3 | 2 << 3, 6 | 0x20};    // 2/2 with the symbol
    Tokens common = {3 | 4 << 3, 5 | 0x20}; // 4/4 with the symbol
    // The tokens make four measures: a forward repeat, a first ending closed by a backward repeat,
    // a second ending, and a bar in common time.
    SetStaff(1, Join({tok::Clef(1), cut, tok::Barline(2), tok::Rest(7), tok::Barline(0), ending,
                      tok::Rest(7), tok::Barline(3), ending2, tok::Rest(7), tok::Barline(4), common,
                      tok::Rest(7), tok::Barline(5), tok::RowEnd(), tok::StreamEnd()}));
    std::string doc = BuildMusicXmlDocument();
    EXPECT_EQ(Excerpt(doc, "<time symbol=\"cut\">", "</time>"), "    <time symbol=\"cut\">\r\n"
                                                                "     <beats>2</beats>\r\n"
                                                                "     <beat-type>2</beat-type>\r\n"
                                                                "    </time>\r\n");
    EXPECT_NE(doc.find("    <time symbol=\"common\">\r\n     <beats>4</beats>\r\n"),
              std::string::npos);
    // The forward repeat is written as the first measure's left barline, right after its
    // attributes.
    EXPECT_EQ(Excerpt(doc, "</attributes>", "</barline>"),
              "   </attributes>\r\n"
              "   <barline location=\"left\">\r\n"
              "    <bar-style>heavy-light</bar-style>\r\n"
              "    <repeat direction=\"forward\"/>\r\n"
              "   </barline>\r\n");
    // The divisions here is 1, because no value is shorter than a quarter. The whole rest of a 2/2
    // bar is therefore 4.
    EXPECT_EQ(Excerpt(doc, "<measure number=\"2\">", "</measure>"),
              "  <measure number=\"2\">\r\n"
              "   <barline location=\"left\">\r\n"
              "    <ending type=\"start\" number=\"1\"/>\r\n"
              "   </barline>\r\n"
              "   <note>\r\n"
              "    <rest/>\r\n"
              "    <duration>4</duration>\r\n"
              "    <voice>1</voice>\r\n"
              "    <type>whole</type>\r\n"
              "   </note>\r\n"
              "   <barline location=\"right\">\r\n"
              "    <bar-style>light-heavy</bar-style>\r\n"
              "    <ending type=\"stop\" number=\"1\"/>\r\n"
              "    <repeat direction=\"backward\"/>\r\n"
              "   </barline>\r\n"
              "  </measure>\r\n");
    std::string measure3 = Excerpt(doc, "<measure number=\"3\">", "</measure>");
    EXPECT_NE(measure3.find("<ending type=\"start\" number=\"2\"/>"), std::string::npos);
    // The second ending stops with "discontinue", and its heavy-heavy bar still closes a backward
    // repeat.
    EXPECT_NE(measure3.find("    <bar-style>heavy-heavy</bar-style>\r\n"
                            "    <ending type=\"discontinue\" number=\"2\"/>\r\n"
                            "    <repeat direction=\"backward\"/>\r\n"),
              std::string::npos);
    // A heavy-heavy double repeat starts the next measure again.
    EXPECT_NE(Excerpt(doc, "<measure number=\"4\">", "</measure>")
                  .find("   <barline location=\"left\">\r\n"
                        "    <repeat direction=\"forward\"/>\r\n"
                        "   </barline>\r\n"),
              std::string::npos);
}

// A chord symbol after a note is written as its harmony before the note.
TEST_F(MusicXmlExportTest, ChordSymbolsBecomeHarmonies) {
    // Each case is a chord symbol given by root, type and bass codes. The expected harmony body
    // uses '|' where the document has a line end.
    struct Case {
        int32_t root, type, bass;
        std::string body; // inside <harmony>, without indentation
    } cases[] = {
        {0, 0, 0, "<root>|<root-step>C</root-step>|</root>|<kind>major</kind>|"},
        {15, 21, 15,
         "<root>|<root-step>B</root-step>|<root-alter>-1</root-alter>|</root>|"
         "<kind>major-seventh</kind>|<degree>|<degree-value>11</degree-value>|"
         "<degree-alter>1</degree-alter>|<degree-type>add</degree-type>|</degree>|"},
        {13, 18, 10,
         "<root>|<root-step>A</root-step>|</root>|<kind>minor-seventh</kind>|<bass>|"
         "<bass-step>G</bass-step>|</bass>|"},
        {8, 19, 8,
         "<root>|<root-step>F</root-step>|<root-alter>1</root-alter>|</root>|"
         "<kind>half-diminished</kind>|"},
        {0, 4, 0,
         "<root>|<root-step>C</root-step>|</root>|<kind>major</kind>|<degree>|"
         "<degree-value>3</degree-value>|<degree-alter>0</degree-alter>|"
         "<degree-type>subtract</degree-type>|</degree>|"},
        // An augmented seventh with a flat ninth keeps its raised fifth.
        {0, 39, 0,
         "<root>|<root-step>C</root-step>|</root>|<kind>augmented</kind>|<degree>|"
         "<degree-value>7</degree-value>|<degree-alter>0</degree-alter>|"
         "<degree-type>add</degree-type>|</degree>|<degree>|<degree-value>9</degree-value>|"
         "<degree-alter>-1</degree-alter>|<degree-type>add</degree-type>|</degree>|"},
        // A seventh with a flat fifth has no ninth.
        {7, 13, 7,
         "<root>|<root-step>F</root-step>|</root>|<kind>dominant</kind>|<degree>|"
         "<degree-value>5</degree-value>|<degree-alter>-1</degree-alter>|"
         "<degree-type>alter</degree-type>|</degree>|"},
    };
    for (const Case& c : cases) {
        ResetScore(2);
        // One quarter note fills the 1/4 bar, and the chord symbol follows the note it belongs to.
        SetStaff(1, Join({tok::Clef(1), tok::Time(1, 4), tok::Chord(5, {14}),
                          tok::ChordSymbol(c.root, c.type, c.bass), tok::Barline(), tok::RowEnd(),
                          tok::StreamEnd()}));
        std::string doc = BuildMusicXmlDocument();
        std::string harmony = Excerpt(doc, "<harmony>", "</harmony>"), flat;
        // Flattening turns each CR LF into '|' by skipping the LF after the CR. A space is dropped
        // when it starts a line or follows another space, which removes the indentation. A single
        // space after a non-space, as inside an attribute, is kept.
        for (size_t i = 0; i < harmony.size(); ++i) {
            if (harmony[i] == '\r')
                flat += '|', ++i;
            else if (harmony[i] != ' ' ||
                     (i > 0 && harmony[i - 1] != ' ' && harmony[i - 1] != '\n'))
                flat += harmony[i];
        }
        // Streaming c.type names the failing case.
        EXPECT_EQ(flat, "<harmony>|" + c.body + "</harmony>|") << c.type;
        EXPECT_LT(doc.find("</harmony>"), doc.find("<note>"));
    }
}

// Syllables carry their word's place: a trailing hyphen begins or continues a word.
TEST_F(MusicXmlExportTest, LyricsAreWrittenWithTheirSyllabicValue) {
    // Four quarter notes fill the 4/4 bar, each followed by its syllable as a relative text.
    ResetScore(2);
    Tokens notes = {};
    for (const char16_t* syllable : {u"Hap-", u"py", u"birth-", u"day"}) {
        Tokens one = Join({tok::Chord(5, {14}), tok::RelativeText(1, syllable, 0, 0x84)});
        notes.insert(notes.end(), one.begin(), one.end());
    }
    SetStaff(1, Join({tok::Clef(1), tok::Time(4, 4), notes, tok::Barline(), tok::RowEnd(),
                      tok::StreamEnd()}));
    std::string doc = BuildMusicXmlDocument();
    std::vector<std::string> lyrics;
    for (size_t at = doc.find("<lyric number=\"1\">"); at != std::string::npos;
         at = doc.find("<lyric number=\"1\">", at + 1)) {
        // Each search starts from its own lyric, so the syllabic and text belong to that lyric. 10
        // and 6 are the lengths of "<syllabic>" and "<text>".
        size_t syllabic = doc.find("<syllabic>", at) + 10;
        size_t text = doc.find("<text>", at) + 6;
        lyrics.push_back(doc.substr(syllabic, doc.find('<', syllabic) - syllabic) + ":" +
                         doc.substr(text, doc.find('<', text) - text));
    }
    // The expected texts lack the trailing hyphens. "py" and "day" end their words because they
    // have no hyphen and come after a hyphenated syllable.
    EXPECT_EQ(lyrics, (std::vector<std::string>{"begin:Hap", "end:py", "begin:birth", "end:day"}));
}

// Dynamics become directions of the marks MusicXML knows; words that are not marks do not.
TEST_F(MusicXmlExportTest, DynamicsAreWrittenAsMarks) {
    // When inside is empty, no direction may be written. When sound is empty, the direction must
    // carry no sound element.
    struct Case {
        std::u16string text;
        std::string inside; // the dynamics element's content, or empty for no direction
        std::string sound;
    } cases[] = {
        {u"mf", "<mf/>", "<sound dynamics=\"83\"/>"},
        {u"pp", "<pp/>", "<sound dynamics=\"40\"/>"},
        {u"sfz", "<sfz/>", ""},
        {u"sp", "<other-dynamics>sp</other-dynamics>", ""},
        {u"cresc", "", ""},
    };
    for (const Case& c : cases) {
        ResetScore(2);
        SetStaff(1, Join({tok::Clef(1), tok::Time(1, 4), tok::Chord(5, {14}),
                          tok::RelativeText(21, c.text, 0, 0x86), tok::Barline(), tok::RowEnd(),
                          tok::StreamEnd()}));
        std::string doc = BuildMusicXmlDocument();
        // When the case expects no direction, the excerpt is only streamed as the failure message.
        std::string direction = Excerpt(doc, "<direction placement", "</direction>");
        if (c.inside.empty()) {
            EXPECT_EQ(doc.find("<direction"), std::string::npos) << direction;
            continue;
        }
        EXPECT_NE(direction.find("<dynamics relative-y="), std::string::npos) << direction;
        EXPECT_NE(direction.find("     " + c.inside + "\r\n"), std::string::npos) << direction;
        // With no sound expected, both sides are npos. Otherwise the first "<sound" in the
        // direction must be the expected element itself.
        EXPECT_EQ(direction.find("<sound"),
                  c.sound.empty() ? std::string::npos : direction.find(c.sound));
        EXPECT_LT(doc.find("</direction>"), doc.find("<note>"));
    }
}

TEST_F(MusicXmlExportTest, ARejectedScoreLeavesTheFileThereUntouched) {
    ResetScore(2);
    Tokens bad = tok::Chord(4, {14});
    // The mask 0x3C clears bits 2 to 5 of the second byte, and 15 << 2 sets them all. This gives
    // the note a value code that the export must reject.
    bad[1] = static_cast<uint8_t>((bad[1] & ~0x3C) | 15 << 2); // note-value code 15
    SetStaff(1, Join({tok::Clef(1), bad, tok::Barline(), tok::RowEnd(), tok::StreamEnd()}));
    // The process id in the name keeps concurrent runs from sharing the file.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("sg_musicxml_" + std::to_string(getpid()) + ".xml");
    {
        std::ofstream out(file);
        out << "kept";
    }
    std::string host = file.string();
    // Each byte of the path becomes one UTF-16 unit, which carries the name unchanged only while
    // it is ASCII.
    std::u16string path(host.begin(), host.end());
    EXPECT_FALSE(ExportMusicXml(path.c_str()));
    // The failure must be reported in exactly one message box.
    ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
    std::u16string message = LoadMessageText(kMsgMusicXmlFailed);
    // Only the first 20 units are compared with the message template, so the rest of the box text
    // is free to differ.
    EXPECT_EQ(TheRecordedUi().boxes[0].text.substr(0, 20), message.substr(0, 20));
    std::ifstream in(file);
    std::string kept;
    std::getline(in, kept);
    // The file's earlier content must still be there after the failed export.
    EXPECT_EQ(kept, "kept");
    std::filesystem::remove(file);
}

// ---- The fixtures

struct Note {
    // Onset and length are fractions of a whole note, and onset is counted from the start of the
    // part.
    CBeatCounter onset, length;
    int32_t key = 0; // MIDI key: the written pitch, or a drum's sound
    // Orders notes by onset, then length, then key. Sorting both lists this way lines up equal
    // note sets, so their Show strings compare equal.
    bool operator<(const Note& o) const {
        if (!(onset == o.onset))
            return onset < o.onset;
        return length == o.length ? key < o.key : length < o.length;
    }
};

// Zero is always printed as 0/1, whatever its denominator. Other values are printed after Reduce,
// so a value such as 2/8 prints as 1/4.
std::string ShowFraction(CBeatCounter f) {
    f.Reduce();
    return f.numerator == 0 ? "0/1"
                            : std::to_string(f.numerator) + "/" + std::to_string(f.denominator);
}

// Each note prints as onset+length:key followed by a space, for example "1/4+1/8:67 ".
std::string Show(const std::vector<Note>& notes) {
    std::string out;
    for (const Note& n : notes)
        out += ShowFraction(n.onset) + "+" + ShowFraction(n.length) + ":" + std::to_string(n.key) +
               " ";
    return out;
}

// Reads "n/d" as written by midi_onsets.py, for example "3/8" as CBeatCounter(3, 8).
CBeatCounter Fraction(const std::string& text) {
    size_t slash = text.find('/');
    return CBeatCounter(std::stoi(text.substr(0, slash)), std::stoi(text.substr(slash + 1)));
}

// Returns the text between the first '>' and the next '<'. For "<duration>12</duration>" this is
// "12".
std::string Value(const std::string& line) {
    size_t a = line.find('>');
    return line.substr(a + 1, line.find('<', a) - a - 1);
}

// What a reader of the file hears, part by part: each sounding note's onset, length and key
// (tied notes joined, grace notes left out, drums by their sounds), and the measures of each
// part.
struct ReadBack {
    // Both maps are keyed by the number after "P" in the part id.
    std::map<int32_t, std::vector<Note>> notes;
    std::map<int32_t, int32_t> measures;
};

// Parses line by line and expects one element per line. Time is kept in whole notes: measureStart
// is where the current measure begins, position is the point within it, and measureEnd is the
// furthest point reached, which gives the measure's length. Ties are matched by the pitch text of
// the notes, and open ties survive measure ends but not a new part.
ReadBack ReadDocument(const std::string& document) {
    ReadBack back;
    std::istringstream in(document);
    std::string line;
    int32_t part = 0, divisions = 1;
    CBeatCounter measureStart, position, measureEnd, lastOnset;
    bool inNote = false, chord = false, grace = false, rest = false, tieStop = false,
         tieStart = false;
    int32_t duration = 0;
    std::string pitch, instrument;
    char step = 0;
    int32_t alter = 0, octave = 0;
    std::map<std::string, size_t> openTies;
    std::map<std::string, int32_t> drumKeys; // instrument id: MIDI key
    std::string midiInstrument;
    // divisions counts per quarter, so d divisions are d / (4 × divisions) of a whole. With
    // divisions 2, a duration of 1 is 1/8.
    auto whole = [&](int32_t d) { return CBeatCounter(d, 4 * divisions); };
    while (std::getline(in, line)) {
        if (line.find("<part id=\"P") != std::string::npos) {
            part = std::atoi(line.c_str() + line.find("\"P") + 2);
            measureStart = measureEnd = position = CBeatCounter();
            openTies.clear();
        } else if (line.find("<measure number=") != std::string::npos) {
            ++back.measures[part];
            // The measure that just ended is as long as the furthest point any of its notes,
            // forwards or backups reached.
            measureStart.Add(measureEnd);
            position = measureEnd = CBeatCounter();
        } else if (line.find("<midi-instrument id=\"") != std::string::npos) {
            size_t a = line.find('"') + 1;
            midiInstrument = line.substr(a, line.find('"', a) - a);
        } else if (line.find("<midi-unpitched>") != std::string::npos) {
            // midi-unpitched counts from 1, so 1 is subtracted to give a MIDI key, stored under
            // the instrument id read just before.
            drumKeys[midiInstrument] = std::stoi(Value(line)) - 1; // counted from 1
        } else if (inNote && line.find("<instrument id=\"") != std::string::npos) {
            size_t a = line.find('"') + 1;
            instrument = line.substr(a, line.find('"', a) - a);
        } else if (line.find("<divisions>") != std::string::npos) {
            divisions = std::stoi(Value(line));
        } else if (line.find("<note>") != std::string::npos ||
                   line.find("<note ") != std::string::npos) {
            inNote = true;
            chord = grace = rest = tieStop = tieStart = false;
            duration = 0;
            pitch.clear();
            instrument.clear();
            step = 0;
            alter = octave = 0;
        } else if (inNote && line.find("<chord/>") != std::string::npos) {
            chord = true;
        } else if (inNote && line.find("<grace") != std::string::npos) {
            grace = true;
        } else if (inNote && line.find("<rest") != std::string::npos) {
            rest = true;
        } else if (inNote && (line.find("<step>") != std::string::npos ||
                              line.find("<alter>") != std::string::npos ||
                              line.find("<octave>") != std::string::npos ||
                              line.find("<display-") != std::string::npos)) {
            // The values are joined into pitch, which is the text that ties are matched by. An
            // unpitched note's display-step and display-octave lines land in the step and octave
            // branches as well.
            pitch += Value(line) + ",";
            if (line.find("step>") != std::string::npos)
                step = Value(line)[0];
            else if (line.find("<alter>") != std::string::npos)
                alter = std::stoi(Value(line));
            else
                octave = std::stoi(Value(line));
        } else if (inNote && line.find("<tie type=\"stop\"/>") != std::string::npos) {
            tieStop = true;
        } else if (inNote && line.find("<tie type=\"start\"/>") != std::string::npos) {
            tieStart = true;
        } else if (line.find("<duration>") != std::string::npos) {
            duration = std::stoi(Value(line));
        } else if (line.find("</backup>") != std::string::npos) {
            // A backup moves back without shortening the measure, since measureEnd keeps its
            // maximum.
            position.Subtract(whole(duration));
        } else if (line.find("</forward>") != std::string::npos) {
            position.Add(whole(duration));
            measureEnd.TakeMax(position);
        } else if (line.find("</note>") != std::string::npos) {
            inNote = false;
            // A grace note is left out before position moves, so it takes no time.
            if (grace)
                continue;
            // A chord note shares the onset of the note before it and does not move position.
            CBeatCounter onset = chord ? lastOnset : position;
            CBeatCounter length = whole(duration);
            if (!chord)
                position = onset + length;
            lastOnset = onset;
            measureEnd.TakeMax(position);
            // A rest still moves time and extends the measure, but it is not recorded as a note.
            if (rest)
                continue;
            std::vector<Note>& notes = back.notes[part];
            std::string key = pitch;
            auto open = openTies.find(key);
            size_t index;
            // A stop with a matching open tie lengthens the earlier note instead of adding one. A
            // note that both stops and starts a tie extends the chain and keeps it open.
            if (tieStop && open != openTies.end()) {
                notes[open->second].length.Add(length);
                index = open->second;
                openTies.erase(open);
            } else {
                // The key is 12 × (octave + 1) plus the step's semitone plus alter. F sharp 4
                // gives 12 × 5 + 5 + 1 = 66, and C 4 gives 60.
                static const int32_t kSemitones[7] = {9, 11, 0, 2, 4, 5, 7}; // A to G
                int32_t key = step >= 'A' && step <= 'G'
                                  ? 12 * (octave + 1) + kSemitones[step - 'A'] + alter
                                  : 0;
                // A note played on a drum instrument takes that instrument's key in place of its
                // display pitch.
                if (!instrument.empty() && drumKeys.count(instrument) != 0)
                    key = drumKeys[instrument];
                notes.push_back({measureStart + onset, length, key});
                index = notes.size() - 1;
            }
            if (tieStart)
                openTies[key] = index;
        }
    }
    return back;
}

// Runs the command through the shell with stderr merged into the output. A nonzero pclose status,
// which is the raw wait status, is appended to the output.
std::string Run(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return "(cannot run " + command + ")";
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    int status = pclose(pipe);
    return status == 0 ? out : out + "(exit " + std::to_string(status) + ")";
}

// Declared ahead of CheckFixture, which calls it.
void CompareWithMidi(const std::string& piece, const ReadBack& back);

// Exports the fixture, validates it when a schema is configured, has MuseScore import it and write
// it back, and compares both texts with LilyPond's MIDI.
void CheckFixture(const std::string& piece) {
    LoadFixtureIntoScore(
        ReadFixtureListing(std::string(SG_ROOT_DIR) + "/tests/data/output/" + piece + ".tokens"));
    std::string document = BuildMusicXmlDocument();
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("sg_musicxml_" + piece + std::to_string(getpid()) + ".xml");
    {
        // Binary mode writes the CR LF line ends byte for byte.
        std::ofstream out(file, std::ios::binary);
        out << document;
    }
#ifdef SG_MUSICXML_SCHEMA
    // On success xmllint reports that the file validates on stderr, which Run merges into the
    // result.
    std::string result = Run(std::string("xmllint --noout --nonet --schema ") + SG_MUSICXML_SCHEMA +
                             " " + file.string());
    EXPECT_NE(result.find("validates"), std::string::npos) << result;
#else
    std::cerr << "no MusicXML schema beside the checkout: " << piece << " is not validated\n";
#endif
    // MuseScore takes the file and writes back what it read.
    std::filesystem::path again = file;
    again.replace_extension(".back.musicxml");
    // The offscreen Qt platform lets mscore3 run with no display. The -o option writes what it
    // imported into the back file.
    std::string imported =
        Run("QT_QPA_PLATFORM=offscreen mscore3 -o " + again.string() + " " + file.string());
    EXPECT_EQ(imported.find("is not a valid MusicXML file"), std::string::npos) << imported;
    std::string readBack;
    {
        std::ifstream in(again, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        readBack = text.str();
    }
    EXPECT_FALSE(readBack.empty()) << imported;
    std::filesystem::remove(file);
    std::filesystem::remove(again);

    // An ASSERT failure inside CompareWithMidi returns only from that call, so the second text is
    // still checked.
    for (const std::string* text : {&document, &readBack}) {
        SCOPED_TRACE(text == &document ? "as written" : "as MuseScore read it");
        CompareWithMidi(piece, ReadDocument(*text));
    }
}

void CompareWithMidi(const std::string& piece, const ReadBack& back) {
    // Every part has the score's measures.
    ASSERT_EQ(static_cast<int32_t>(back.measures.size()), StaffCount - 1);
    for (const auto& [part, count] : back.measures)
        EXPECT_EQ(count, back.measures.begin()->second) << "part " << part;

    // LilyPond's MIDI of the piece as written, each note with its key.
    std::string keys = std::filesystem::temp_directory_path().string() + "/sg_musicxml_" + piece +
                       std::to_string(getpid()) + ".keys";
    // The script writes one line of track, onset, length and key for each note and prints nothing
    // on success. Any output means a failure.
    std::string listed = Run("/usr/bin/python3 " + std::string(SG_ROOT_DIR) +
                             "/tests/output/midi_onsets.py --keys " + SG_FIXTURE_DIR + "/" + piece +
                             ".midi " + keys);
    ASSERT_TRUE(listed.empty()) << listed;
    std::ifstream in(keys);
    std::map<int32_t, std::vector<Note>> midi;
    int32_t track, key;
    std::string onset, length;
    while (in >> track >> onset >> length >> key)
        midi[track].push_back({Fraction(onset), Fraction(length), key});
    std::filesystem::remove(keys);
    // Each MIDI track number is taken to be the staff number of the same part.
    for (int32_t staff = 1; staff < StaffCount; ++staff) {
        SCOPED_TRACE(piece + " part " + std::to_string(staff));
        auto found = back.notes.find(staff);
        std::vector<Note> written, expected;
        if (found != back.notes.end())
            written = found->second;
        // LilyPond plays a grace note as a short note of its own before the beat; grace notes
        // take no time in the file.
        for (const Note& note : midi[staff]) {
            // A MIDI note is dropped only when it is shorter than 1/32 and no written note starts
            // at its onset. Such a note is taken for a grace note that LilyPond played before the
            // beat.
            bool onGrid = std::any_of(written.begin(), written.end(),
                                      [&](const Note& w) { return w.onset == note.onset; });
            if (onGrid || note.length >= CBeatCounter(1, 32))
                expected.push_back(note);
        }
        std::sort(written.begin(), written.end());
        std::sort(expected.begin(), expected.end());
        // Comparing the printed lists shows both lists whole when they differ.
        EXPECT_EQ(Show(written), Show(expected));
    }
}

// Each fixture test loads the listing and the MIDI that share the piece's name.
TEST_F(MusicXmlExportTest, ChoraleValidatesAndHoldsLilyPondsNotes) {
    CheckFixture("chorale");
}

TEST_F(MusicXmlExportTest, PianoWithTripletsGraceRepeatsAndMetreChange) {
    CheckFixture("piano");
}

TEST_F(MusicXmlExportTest, LeadSheetWithVersesChordSymbolsAndSegno) {
    CheckFixture("leadsheet");
}

TEST_F(MusicXmlExportTest, EnsembleWithDrumsTablatureAndMultiBarRest) {
    CheckFixture("ensemble");
}

} // namespace
