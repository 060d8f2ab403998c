/*
 * Tests that instrument names resolve to General MIDI programs, transpositions, clefs and drum
 * maps, using the build's resource folder and a fresh three-staff score. Most lookups pass staff
 * -1 and null outputs, so only the name decides the result. Tests that pass a staff number first
 * shape that staff with SetStaff, and the program then depends on the staff's line count and kind.
 * The fixture drops any cached General MIDI file before and after each test, so a test that points
 * ProgramFolder elsewhere and forgets again gets the file reread from the new folder.
 */
#include "output/walker/general_midi.h"
#include "platform/headless/recorded_ui.h"
#include "platform/host_path.h"
#include "platform/program_folders.h"
#include "score/score_state.h"
#include "shell/portable/instrument_tables.h"
#include "shell/portable/text_tables.h"
#include "tests/output/stream_builder.h"
#include "tests/support/build_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <map>
#include <sstream>
#include <string>

namespace {

// The build's resource folder, with the instrument tables loaded.
class GeneralMidiTest : public ::testing::Test {
protected:
    // The assertion stops the test at once if the resources cannot be used. ResetScore(3) leaves
    // room for staves 1 and 2, which the drum test reshapes.
    void SetUp() override {
        ASSERT_TRUE(UseBuildResources());
        ForgetGeneralMidiFile();
        ResetScore(3);
    }
    // Forgetting again keeps a table read from a temporary or cleared folder from reaching the
    // next test.
    void TearDown() override {
        ForgetBuildResources();
        ForgetGeneralMidiFile();
    }
};

// Converts UTF-8 to UTF-16 for one- and two-byte sequences only; other lead and continuation bytes
// are dropped, and so is a two-byte lead at the very end. For example "ü", C3 BC, gives (0x03 <<
// 6) | 0x3C = 0xFC.
std::u16string Wide(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            out.push_back(static_cast<char16_t>((c & 0x1F) << 6 | (utf8[i + 1] & 0x3F)));
            ++i;
        }
    }
    return out;
}

// Every instrument of the readable instrument list with its program: English names, and the
// German and Italian names of the same instruments.
struct Instrument {
    // English, German and Italian names, taken from the row's tab-separated cells 0, 2 and 4.
    std::u16string names[3];
    // The expected program, parsed from cell 6.
    int32_t program;
    // The name from the latest "section" row above this one.
    std::string section;
};
// Skips empty and '#' lines. A row whose first cell is "section" only changes the section for the
// rows after it. Every other row must have at least seven cells, and std::stoi throws if cell 6 is
// not a number. A file that cannot be opened gives an empty list, which the size assertion in the
// test then rejects.
std::vector<Instrument> InstrumentList() {
    std::ifstream in(std::string(SG_ROOT_DIR) + "/resources/texttables/instruments.txt");
    std::vector<Instrument> list;
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::stringstream cellStream(line);
        for (std::string cell; std::getline(cellStream, cell, '\t');)
            cells.push_back(cell);
        if (cells[0] == "section") {
            section = cells[1];
            continue;
        }
        list.push_back(
            {{Wide(cells[0]), Wide(cells[2]), Wide(cells[4])}, std::stoi(cells[6]), section});
    }
    return list;
}

} // namespace

// Each of the three names of every listed instrument must resolve to the listed program.
// Percussion rows listed with program 1 must instead resolve above kPercussionProgramBase.
TEST_F(GeneralMidiTest, EveryInstrumentFindsItsProgramInEveryLanguage) {
    std::vector<Instrument> list = InstrumentList();
    ASSERT_GT(list.size(), 60u);
    for (const Instrument& instrument : list)
        for (const std::u16string& name : instrument.names) {
            SCOPED_TRACE(std::string(name.begin(), name.end()));
            // With staff -1 and every output pointer null, only the name is looked up.
            int32_t program = FindGeneralMidiProgram(name.c_str(), nullptr, -1, nullptr, nullptr);
            if (instrument.section == "Percussion" && instrument.program == 1)
                EXPECT_GT(program, kPercussionProgramBase); // a drum map, not a piano
            else
                EXPECT_EQ(program, instrument.program);
        }
}

// The transposition is in semitones, for example -2 for the B flat clarinet, -7 for the horn in F
// and -12 for the guitars. The case table also gives the expected first clef kind, its octave and
// the number of clefs.
TEST_F(GeneralMidiTest, TranspositionsAndClefs) {
    struct Case {
        const char16_t* name;
        int32_t program;
        int8_t transposition;
        uint8_t firstClef, octave, count;
    } cases[] = {
        {u"B\u266D Clarinet", 72, -2, 2, 0, 1},
        {u"Horn in F", 61, -7, 2, 0, 2},
        {u"Guitar", 25, -12, 2, 0, 1},
        {u"Double Bass", 44, -12, 8, 0, 1},
        {u"Kontrabass", 44, -12, 8, 0, 1},
        {u"Tenor", 53, 0, 2, 1, 1},
        {u"Piano", 1, 0, 12, 0, 1},
        {u"Violoncello", 43, 0, 8, 0, 3},
        {u"Flauto", 74, 0, 2, 0, 1},
        {u"Electric Guitar 2", 28, -12, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // 99 is never a valid result, so the check below proves the lookup wrote the
        // transposition.
        int8_t t = 99;
        GeneralMidiClefs clefs{};
        EXPECT_EQ(FindGeneralMidiProgram(c.name, &t, -1, nullptr, &clefs), c.program);
        EXPECT_EQ(t, c.transposition);
        EXPECT_EQ(clefs.count, c.count);
        EXPECT_EQ(clefs.kinds[0], c.firstClef);
        EXPECT_EQ(clefs.octaves[0], c.octave);
    }
    // A name no table knows takes the longest program name found at a word start.
    EXPECT_EQ(FindGeneralMidiProgram(u"Solo Fiddle", nullptr, -1, nullptr, nullptr), 111);
    // A name that matches no table and no program name falls back to 1.
    EXPECT_EQ(FindGeneralMidiProgram(u"Zither", nullptr, -1, nullptr, nullptr), 1);
    EXPECT_EQ(LookupGeneralMidiName(1), u"Acoustic Grand Piano");
    EXPECT_EQ(LookupGeneralMidiName(128), u"Gunshot");
    // Only 1 to 128 name a program; 0 and 200 both read "Unknown".
    EXPECT_EQ(LookupGeneralMidiName(0), u"Unknown");
    EXPECT_EQ(LookupGeneralMidiName(200), u"Unknown");
}

// Staff 1 has five lines and staff 2 has one. The same lookup then returns different drum
// programs: 1005 on the five-line staff and 1001 on the one-line staff.
TEST_F(GeneralMidiTest, DrumStavesByLineCount) {
    SetStaff(1, tok::StreamEnd(), 5);
    SetStaff(2, tok::StreamEnd(), 1);
    DrumMap map{};
    GeneralMidiClefs clefs{};
    // Passing a drum map and a clef block lets the call fill both for staff 1. The call reports a
    // single percussion clef.
    EXPECT_EQ(FindGeneralMidiProgram(u"Drums", nullptr, 1, &map, &clefs), 1005);
    EXPECT_EQ(clefs.count, 1);
    EXPECT_EQ(clefs.kinds[0], kPercussionClefKind);
    // LilyPond's drum staff: bass drum in the bottom space, snare in the third, hi-hat above
    // the top line's space below, crash above the staff.
    EXPECT_EQ(map.notes[13], 36);
    EXPECT_EQ(map.notes[17], 38);
    EXPECT_EQ(map.notes[19], 42);
    EXPECT_EQ(map.notes[21], 49);
    EXPECT_EQ(map.notes[11], 44);
    // Positions the entry leaves keep the treble clef's natural notes.
    EXPECT_EQ(map.notes[1], 45);
    EXPECT_EQ(map.notes[31], 96);
    EXPECT_EQ(FindGeneralMidiProgram(u"Snare Drum", nullptr, 2, &map, nullptr), 1001);
    EXPECT_EQ(map.notes[12], 38);
    // A staff that is neither: the default by its kind.
    SetStaff(2, tok::StreamEnd(), 4, true);
    EXPECT_EQ(FindGeneralMidiProgram(u"???", nullptr, 2, nullptr, nullptr), 33);
    SetStaff(2, tok::StreamEnd(), 6, true);
    EXPECT_EQ(FindGeneralMidiProgram(u"", nullptr, 2, nullptr, nullptr), 26);
}

// Cutting the folder path at its first character and forgetting the cache leaves no file to read.
// Programs then fall back to 1, the transposition is overwritten from 5 to 0, and names read
// "Unknown".
TEST_F(GeneralMidiTest, MissingFileGivesDefaults) {
    ProgramFolder[0] = 0;
    ForgetGeneralMidiFile();
    int8_t t = 5;
    EXPECT_EQ(FindGeneralMidiProgram(u"Clarinet", &t, -1, nullptr, nullptr), 1);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(LookupGeneralMidiName(72), u"Unknown");
}

TEST_F(GeneralMidiTest, OverLongLinesAreReportedAndCut) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps parallel test runs apart.
    fs::path folder = fs::temp_directory_path() / ("sg_general_midi_" + std::to_string(getpid()));
    fs::create_directories(folder / "Resources");
    {
        std::ofstream out(folder / "Resources" / "GeneralMIDI.txt");
        // This 5000-character comment line is longer than the reader's line buffer.
        out << "// " << std::string(5000, 'x') << "\n";
        // Program 72, transposition -2 and a treble clef for "Clarinet".
        out << "72 \"Clarinet\" :-2:TREBLE\n";
    }
    std::u16string program = WidePathFromHost(folder.string() + "/");
    // Copying through end() + 1 also copies the string's terminating zero into ProgramFolder.
    std::copy(program.begin(), program.end() + 1, ProgramFolder);
    ForgetGeneralMidiFile();
    // Clearing the recorded UI means only the boxes shown while this file loads are counted.
    ResetRecordedUi();
    int8_t t = 0;
    // The over-long line is cut and reported once, and the entry on the line after it is still
    // parsed.
    EXPECT_EQ(FindGeneralMidiProgram(u"Clarinet", &t, -1, nullptr, nullptr), 72);
    EXPECT_EQ(t, -2);
    ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
    EXPECT_EQ(TheRecordedUi().boxes[0].text, u"getLine() - Could not fit whole line into buffer.");
    fs::remove_all(folder);
}
