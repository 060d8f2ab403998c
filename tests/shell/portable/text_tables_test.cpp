/*
 * Checks the loaders of the program's resource tables against files written into a temporary
 * folder. Lookup tables are computed in memory, the contour table must be whole, text tables gain
 * two zero guard bytes, and text-character records are kept as far as the file is whole. Each
 * loader reads from ProgramFolder, and each failure shows a message box that the recorded UI
 * captures. SetUp clears the recorded boxes and the loaded tables before it writes a full set of
 * files, and TearDown frees the tables and clears ProgramFolder.
 */
#include "shell/portable/text_tables.h"

#include "platform/headless/recorded_ui.h"
#include "platform/host_path.h"
#include "platform/program_folders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A resource folder of its own for each test, with every file the loaders read.
class TextTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Boxes and tables left by an earlier test are cleared first, so that counts of messages
        // and null checks see only this test's work.
        ResetRecordedUi();
        FreeTextTables();
        // The process id and the test's name keep concurrent runs and different tests out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("sg_text_tables_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "Resources");
        const std::u16string program = WidePathFromHost(folder_.string() + "/");
        // Copying to end() + 1 also copies the string's terminating zero, so ProgramFolder ends as
        // a zero-terminated path.
        std::copy(program.begin(), program.end() + 1, ProgramFolder);
        for (const char16_t* name : kTextTableFileNames)
            Write(std::string(name, name + std::char_traits<char16_t>::length(name)),
                  {'A', 'b', 0, 0});
        Write("otable", Bytes(kContourTableBytes, 3));
        // A count of 0 with no records is a whole file.
        Write("TextChrs", Records(0, 0));
    }
    void TearDown() override {
        FreeTextTables();
        // ProgramFolder is cleared so that no later test reads from the folder removed next.
        ProgramFolder[0] = 0;
        std::filesystem::remove_all(folder_);
    }

    void Write(const std::string& name, const Bytes& bytes) {
        std::ofstream((folder_ / "Resources" / name).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void Remove(const std::string& name) { std::filesystem::remove(folder_ / "Resources" / name); }
    std::u16string Path(const std::string& name) const {
        return WidePathFromHost((folder_ / "Resources" / name).string());
    }
    // "TextChrs" declaring count records and holding present records whose values count up.
    static Bytes Records(int32_t count, int32_t present) {
        Bytes bytes;
        // The count is written as four bytes, least significant first, and so is each value below.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(count) >> shift));
        for (int32_t r = 0; r < present; ++r) {
            for (int32_t v = 0; v < kTextCharValues; ++v) {
                // Record r holds r * 1000 + v, so record 1 starts at 1000 and ends at 1000 +
                // kTextCharValues - 1, which the last test checks as 1000 + 194.
                const int32_t value = r * 1000 + v;
                for (int shift = 0; shift < 32; shift += 8)
                    bytes.push_back(static_cast<uint8_t>(value >> shift));
            }
        }
        return bytes;
    }

    std::filesystem::path folder_;
};

TEST_F(TextTablesTest, LookupTablesHoldScalesAndBitCounts) {
    ASSERT_TRUE(PrepareLookupTables());
    // The first half holds a * b / 64 at index a * 64 + b: 100 * 32 / 64 = 50, and 255 * 63 / 64 =
    // 251 in integer division.
    EXPECT_EQ(GridOffsetTable[255 * 64 + 63], 255 * 63 / 64);
    EXPECT_EQ(GridOffsetTable[100 * 64 + 32], 50);
    // The second half, after kGridOffsetHalfTable, holds a * b / 32 at index a * 32 + b: 200 * 16
    // / 32 = 100.
    EXPECT_EQ(GridOffsetTable[kGridOffsetHalfTable + 200 * 32 + 16], 100);
    EXPECT_EQ(GridOffsetTable[kGridOffsetHalfTable + 255 * 32 + 31], 255 * 31 / 32);
    EXPECT_EQ(BitCountTable[0], 0);
    EXPECT_EQ(BitCountTable[0xFF], 8);
    // 0xA5 is 10100101 in binary, four set bits.
    EXPECT_EQ(BitCountTable[0xA5], 4);
    ASSERT_TRUE(LoadContourTable());
    EXPECT_EQ(ContourTable[2047], 3);
}

TEST_F(TextTablesTest, EveryTableLoadsWithGuardZeros) {
    // Five bytes with no zeros after them: the loader must still leave zeros at bytes[5] and
    // bytes[6], with no message shown.
    Write("tempotext", {'L', 'a', 'r', 'g', 'o'}); // a damaged table without its zeros
    ASSERT_TRUE(LoadTextTableFiles());
    for (const TextTableBlock& table : TextTables)
        ASSERT_NE(table.bytes, nullptr);
    const TextTableBlock& tempo = TextTables[kTempoText];
    EXPECT_EQ(tempo.length, 5);
    EXPECT_EQ(tempo.bytes[5], 0);
    EXPECT_EQ(tempo.bytes[6], 0);
    EXPECT_TRUE(TheRecordedUi().boxes.empty());
}

// A missing table names its file and stops the loading there.
TEST_F(TextTablesTest, MissingTableIsNamed) {
    // The loading stops at the missing file: the tables the test expects before it keep their
    // bytes, while it and the ones after stay null.
    Remove("lyrictext");
    EXPECT_FALSE(LoadTextTableFiles());
    ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
    EXPECT_NE(TheRecordedUi().boxes[0].text.find(Path("lyrictext")), std::u16string::npos);
    EXPECT_NE(TextTables[kCompoText].bytes, nullptr);
    EXPECT_EQ(TextTables[kLyricText].bytes, nullptr);
    EXPECT_EQ(TextTables[kExprText].bytes, nullptr);
}

TEST_F(TextTablesTest, ContourTableMustBeWhole) {
    ASSERT_TRUE(PrepareLookupTables());
    // A short file and a missing file each fail with a box of their own, and the first box names
    // the file's path.
    Write("otable", Bytes(100, 1));
    EXPECT_FALSE(LoadContourTable());
    Remove("otable");
    EXPECT_FALSE(LoadContourTable());
    ASSERT_EQ(TheRecordedUi().boxes.size(), 2u);
    EXPECT_NE(TheRecordedUi().boxes[0].text.find(Path("otable")), std::u16string::npos);
}

// A damaged file keeps the records that were whole and says so, naming the file.
TEST_F(TextTablesTest, TextCharacterDefinitions) {
    const struct {
        const char* name;
        Bytes file; // empty: no file
        int32_t loaded;
        size_t messages;
        bool namesFile; // the message names "TextChrs"
    } cases[] = {
        {"count 0", Records(0, 0), 0, 0, false},
        {"three records", Records(3, 3), 3, 0, false},
        {"short file", Records(3, 2), 2, 1, true},
        {"count 219", Records(219, 219), 219, 0, false},
        {"count 220: first record only", Records(220, 5), 1, 1, false},
        {"count 220 and no record", Records(220, 0), 0, 1, true},
        {"negative count", Records(-5, 1), 0, 1, true},
        {"no whole count", {0, 0}, 0, 1, true},
        {"missing", {}, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes are cleared for each case, so each case counts only its own messages; each
        // load replaces the count the previous case left.
        ResetRecordedUi();
        if (c.file.empty())
            Remove("TextChrs");
        else
            Write("TextChrs", c.file);
        LoadTextCharDefinitions();
        EXPECT_EQ(TextCharDefinitionCount, c.loaded);
        ASSERT_EQ(TheRecordedUi().boxes.size(), c.messages);
        if (c.messages > 0) {
            EXPECT_EQ(TheRecordedUi().boxes[0].text.find(Path("TextChrs")) != std::u16string::npos,
                      c.namesFile);
        }
        // The values are only checked when record 1 was loaded.
        if (c.loaded > 1) {
            EXPECT_EQ(TextCharDefinitions[1].values[0], 1000);
            EXPECT_EQ(TextCharDefinitions[1].values[kTextCharValues - 1], 1000 + 194);
        }
    }
}

} // namespace
