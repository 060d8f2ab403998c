#pragma once
// The engine as the recognition driver drives it, for the entry-point tests: a program folder of
// its own holding small, well-formed engine data files, a page with drawn staves, and the
// driver's stave records and line samples for them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine_reset.h"
#include "engine/core/page_bitmap.h"
#include "engine/pipeline/engine_entry.h"
#include "engine/pipeline/recognition_staves.h"
#include "platform/headless/recorded_ui.h"
#include "platform/program_folders.h"
#include "platform/ui_services.h"
#include "tests/engine/symbols/stave_test_pages.h"

namespace pipeline_test {

namespace fs = std::filesystem;

// The engine's data files below Resources/Talvo, in the formats their readers take.
inline const char* const kDataFiles[] = {
    "Learned/fssOLD",
    "Learned/nhOLD",
    "Learned/Text",
    "Langs/English/langdata.txt",
    "Langs/English/sylngram.bin",
    "User/dict.txt",
};

inline void PutInt32(std::string& bytes, int32_t value) {
    for (int32_t i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
}

// Glyph classes: a count and one 248-byte record.
inline std::string GlyphClassFile() {
    std::string bytes;
    PutInt32(bytes, 1);
    bytes.append(248, '\0');
    return bytes;
}

// Notehead prototypes: a count and one record of 51 int32 of kind 0 for each head type (0, 1, 2
// and 4), since a page's candidates of a type without a prototype are an engine fault.
inline std::string NoteheadFile() {
    std::string bytes;
    PutInt32(bytes, 4);
    for (int32_t type : {0, 1, 2, 4}) {
        PutInt32(bytes, type);
        for (int32_t i = 1; i < 51; ++i)
            PutInt32(bytes, 0);
    }
    return bytes;
}

// Learned character data: the 104-byte header of an empty set of classes and prototypes.
inline std::string LearnedTextFile() {
    return std::string(104, '\0');
}

// A language of three letters, with every section the grammar asks for.
inline std::string LanguageDataFile() {
    std::string text = "SymbolTypesStart\nknownsymbols abc\n";
    const char* const sets[][2] = {
        {"wordstart", "abc"},     {"wordend", "abc"},       {"wordmiddle", "abc"},
        {"mustbeword", "abc"},    {"numberstart", "0123"},  {"numberend", "0123"},
        {"numbermiddle", "0123"}, {"mustbenumber", "0123"}, {"wordseparator", "-"},
        {"hyphenator", "-"},      {"styleindicator", "*"},  {"widthindicator", "_"},
        {"couldbegraphic", "|"},  {"uppercase", "ABC"},     {"lowercase", "abc"},
        {"okbeforeword", "("},    {"okafterword", ")"},     {"okbeforenumber", "("},
        {"okafternumber", ")"}};
    for (const auto& set : sets)
        text += std::string(set[0]) + " " + set[1] + "\n";
    text += "SymbolTypesEnd\nPuncStringsStart\nbeforeword (\nafterword ) ,\nbeforenumber (\n"
            "afternumber )\nPuncStringsEnd\nDictionaryCostsStart\n";
    const char* const costs[] = {"tgramtowordfreq_len3",
                                 "tgramtowordfreq_len4",
                                 "tgramtowordfreq_per1",
                                 "notindictcost",
                                 "wierdtgramcharcost",
                                 "ucifornonucicost",
                                 "blockcapscost",
                                 "twoletterwordcost",
                                 "wordtoolongcost",
                                 "inuserdictcost",
                                 "wierdcost",
                                 "wierdperlencost",
                                 "nodictwordcost",
                                 "nodictwordperlencost",
                                 "numbercost",
                                 "numberperlencost",
                                 "numberperlensqcostx10",
                                 "wordseparatorcost",
                                 "apostropheesscost",
                                 "knownpuncper1cost",
                                 "unknownpuncper1cost",
                                 "badpuncper1cost"};
    for (const char* cost : costs)
        text += std::string(cost) + " 10\n";
    text += "DictionaryCostsEnd\nLoneCostsStart\na 5\nb 5\nc 5\nLoneCostsEnd\n"
            "UnsafeStringSegStart\nunsafesegs\nrn\nunsafeingoodword\nUnsafeStringSegsEnd\n";
    return text;
}

// Letter n-grams over the 27-letter alphabet (a to z and the apostrophe), all scores 1.
inline std::string NgramFile() {
    std::string bytes;
    PutInt32(bytes, 27);
    bytes.append(256, '\0'); // character map, not used
    std::string index(256, static_cast<char>(255));
    for (int32_t c = 'a'; c <= 'z'; ++c)
        index[c] = static_cast<char>(c - 'a');
    index['\''] = 26;
    bytes += index;
    bytes.append(27, '\1');
    bytes.append(3, '\0');
    bytes.append(729, '\1');
    bytes.append(1, '\0');
    bytes.append(19683, '\1');
    bytes.append(3, '\0');
    return bytes;
}

inline std::string DataFileContents(const std::string& name) {
    if (name == "Learned/fssOLD")
        return GlyphClassFile();
    if (name == "Learned/nhOLD")
        return NoteheadFile();
    if (name == "Learned/Text")
        return LearnedTextFile();
    if (name == "Langs/English/langdata.txt")
        return LanguageDataFile();
    if (name == "Langs/English/sylngram.bin")
        return NgramFile();
    return "Allegro\nAndante\nLargo\n";
}

// The driver's records and line samples of drawn staves.
struct DriverStaves {
    std::vector<int16_t> records;
    std::vector<int16_t> samples;
    int32_t count = 0;

    // A stave of straight lines: the record's top row is the top line's centre row.
    void Add(const stave_test::DrawnStave& s, int32_t lines, int32_t group) {
        std::vector<int16_t> record(kStaveRecordFields, 0);
        const int32_t top = int32_t(s.LineCentre(0));
        record[kRecordLeft] = int16_t(s.left);
        record[kRecordRight] = int16_t(s.right);
        record[kRecordTop] = int16_t(top);
        record[kRecordLineCount] = int16_t(lines);
        record[kRecordGroup] = int16_t(group);
        records.insert(records.end(), record.begin(), record.end());
        for (int32_t j = 0; j < kDriverLinesPerStave; ++j)
            for (int32_t k = 0; k < kDriverLineSamples; ++k)
                samples.push_back(j < lines ? int16_t(int32_t(s.LineCentre(j)) - top) : 0);
        ++count;
    }
    int16_t* Record(int32_t i) { return records.data() + size_t(i) * kStaveRecordFields; }
};

class EnginePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRecordedUi();
        // The driver shows its progress window while a page is read.
        UiShowProgress(u"Reading", nullptr, true);
        std::memcpy(savedProgramFolder_, ProgramFolderNarrow, sizeof savedProgramFolder_);
        folder_ = fs::temp_directory_path() /
                  ("sg_engine_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        UseProgramFolder(folder_.string() + "/");
        for (const char* name : kDataFiles)
            WriteDataFile(name);
    }
    void TearDown() override {
        ResetEngine();
        std::memcpy(ProgramFolderNarrow, savedProgramFolder_, sizeof savedProgramFolder_);
        fs::remove_all(folder_);
    }

    static void UseProgramFolder(const std::string& folder) {
        std::memset(ProgramFolderNarrow, 0, sizeof ProgramFolderNarrow);
        std::strncpy(ProgramFolderNarrow, folder.c_str(), sizeof ProgramFolderNarrow - 1);
    }
    fs::path DataPath(const std::string& name) const {
        return folder_ / "Resources" / "Talvo" / name;
    }
    void WriteDataFile(const std::string& name) const {
        const fs::path path = DataPath(name);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << DataFileContents(name);
    }

    // A page of two systems of two five-line staves, with notes, and their driver records.
    void DrawPage() {
        page_ = stave_test::BlankPage(900, 700);
        staves_ = DriverStaves{};
        const double tops[] = {60, 180, 380, 500};
        for (int32_t i = 0; i < 4; ++i) {
            stave_test::DrawnStave s;
            s.top = tops[i];
            s.space = 16;
            s.thickness = 2;
            s.left = 60;
            s.right = 840;
            stave_test::DrawStaveLines(page_, s);
            stave_test::DrawNotes(page_, s, 7 + i);
            staves_.Add(s, 5, i / 2);
        }
    }

    // The driver's road up to the page pipeline: start, page, staves.
    void StartPage() {
        ASSERT_EQ(InitEngine(), 0);
        ASSERT_EQ(SetPageBitmap(page_.Rows(), page_.width, page_.height, 0), nullptr);
        ASSERT_EQ(
            SetupRecognitionStaves(staves_.records.data(), staves_.samples.data(), staves_.count),
            0);
    }

    fs::path folder_;
    char savedProgramFolder_[kProgramFolderNarrowBytes] = {};
    stave_test::TestPage page_;
    DriverStaves staves_;
};

} // namespace pipeline_test
