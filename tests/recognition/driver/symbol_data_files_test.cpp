/*
 * Checks how the two classifier data files are read and written. "Xxxdata" holds the template
 * tables, the per-type tables and the rule list sets. "Notation" holds the descriptions, the
 * prototypes and the ink target table. Small helpers build little-endian byte images by hand, and
 * the fixture gives each test a temporary folder named by process id and test name, clearing the
 * message record and the symbol globals before and after. Round trips must reproduce the written
 * bytes, blocks must reach their grid's table in any order, and damaged or missing files must fail
 * with one message box naming the file, damaged ones also leaving every table empty.
 */
#include "recognition/driver/symbol_data_files.h"

#include "platform/headless/recorded_ui.h"
#include "platform/host_path.h"
#include "recognition/driver/symbol_data.h"
#include "tests/recognition/driver/symbol_data_sample.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits little-endian, low byte first, and drops any higher bits, so 0x1234
// gives 0x34 then 0x12.
void PutUInt16(Bytes& out, int32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Appends all four bytes least significant first; the cast to uint32_t makes the shift of a
// negative value well defined, so -1 gives four 0xFF bytes.
void PutInt32(Bytes& out, int32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
}

// One template block: its head and count records whose bytes all hold fill.
void PutTemplateBlock(Bytes& out, int32_t columns, int32_t rows, int32_t count, uint8_t fill) {
    out.push_back(static_cast<uint8_t>(columns));
    out.push_back(static_cast<uint8_t>(rows));
    PutUInt16(out, count);
    // Each record takes columns * rows / 2 + 8 bytes, two cells per byte after an 8-byte header:
    // 40 for 8x8, 72 for 8x16, 264 for 16x32.
    out.insert(out.end(), static_cast<size_t>(count * (columns * rows / 2 + 8)), fill);
}

// The tail of "Xxxdata" after the blocks: the per-type tables and two list sets.
void PutTemplateTail(Bytes& out, uint8_t dblwByte, int32_t firstRows, int32_t secondRows) {
    // One part-count byte per type; type % 4 makes type 7 read back as 3.
    for (int32_t type = 0; type < kSymbolTypeCount; ++type)
        out.push_back(static_cast<uint8_t>(type % 4));
    // Only type 9 carries the DBLW byte under test; every other type gets 0.
    for (int32_t type = 0; type < kSymbolTypeCount; ++type)
        out.push_back(type == 9 ? dblwByte : 0);
    // Each list set is a row-count byte followed by 96 bytes per row; rows of the first set hold 5
    // and those of the second hold 6, so a read row can be told apart.
    out.push_back(static_cast<uint8_t>(firstRows));
    out.insert(out.end(), static_cast<size_t>(96 * firstRows), 5);
    out.push_back(static_cast<uint8_t>(secondRows));
    out.insert(out.end(), static_cast<size_t>(96 * secondRows), 6);
}

class SymbolDataFilesTest : public ::testing::Test {
protected:
    // Every test starts from an empty message record and freed globals; the folder name holds the
    // process id and the test name, so separate runs and separate tests write to different
    // folders.
    void SetUp() override {
        ResetRecordedUi();
        FreeSymbolData();
        folder_ = std::filesystem::temp_directory_path() /
                  ("sg_symbol_data_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    // The readers allocate the globals, so they are freed here before the folder is removed.
    void TearDown() override {
        FreeSymbolData();
        std::filesystem::remove_all(folder_);
    }

    std::u16string Path(const std::string& name) const {
        return WidePathFromHost((folder_ / name).string());
    }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete by the time the returned path is used.
    std::u16string WriteFile(const std::string& name, const Bytes& bytes) const {
        std::ofstream((folder_ / name).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }
    // Reads the whole file; a missing file gives an empty vector.
    Bytes ReadFile(const std::string& name) const {
        std::ifstream in((folder_ / name).string(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path folder_;
};

TEST_F(SymbolDataFilesTest, WrittenFilesReadBackToTheSameData) {
    FillSymbolData();
    ASSERT_TRUE(WriteSymbolTemplates(Path("Xxxdata").c_str()));
    ASSERT_TRUE(WriteSymbolDescriptions(Path("Notation").c_str()));
    const Bytes templates = ReadFile("Xxxdata");
    const Bytes descriptions = ReadFile("Notation");
    // The writer stores the two tables the stages read, (8, 8) first.
    ASSERT_GT(templates.size(), 5u);
    EXPECT_EQ(templates[0], 2);
    EXPECT_EQ(templates[1], 8);
    EXPECT_EQ(templates[2], 8);
    // The count is made of one block-count byte, the 8x8 block (4-byte head, 2 records of 40) and
    // the 8x16 block (head, 3 records of 72). Then come the 512 bytes of the two one-byte-per-type
    // tables, a list set of count byte plus 2 rows of 96, and one of count byte plus 1 row.
    EXPECT_EQ(templates.size(), 1 + 4 + 2 * 40 + 4 + 3 * 72 + 512 + 1 + 2 * 96 + 1 + 96u);
    // Four int32 fields (two counts, two lengths), the 28 description bytes, the 12 prototype
    // bytes and 256 four-byte ink targets.
    EXPECT_EQ(descriptions.size(), 16 + 28 + 12 + 1024u);

    // Freeing first means every value checked below comes from the files just read.
    FreeSymbolData();
    ASSERT_TRUE(ReadSymbolTemplates(Path("Xxxdata").c_str()));
    ASSERT_TRUE(ReadSymbolDescriptions(Path("Notation").c_str()));
    ASSERT_TRUE(WriteSymbolTemplates(Path("Xxxdata2").c_str()));
    ASSERT_TRUE(WriteSymbolDescriptions(Path("Notation2").c_str()));
    // Writing back what was read must give the same bytes, so any field the reader drops or
    // misplaces shows up as a difference.
    EXPECT_EQ(ReadFile("Xxxdata2"), templates);
    EXPECT_EQ(ReadFile("Notation2"), descriptions);
    EXPECT_EQ(ShapeTemplateSet.tables[kGrid8x16].count, 3);
    EXPECT_EQ(LRSymbolLists[0].first[1][0], 200);
    // FillSymbolData gives odd types their own number and even types -1.
    EXPECT_EQ(InkTargetTable[3], 3);
    EXPECT_EQ(InkTargetTable[4], -1);
    // A clean round trip raises no message box.
    EXPECT_TRUE(TheRecordedUi().boxes.empty());
}

TEST_F(SymbolDataFilesTest, EveryGridLoadsIntoItsOwnTableInAnyOrder) {
    // The count byte announces six blocks, laid out in an order unlike the table order and with an
    // empty block among them.
    Bytes bytes = {6};
    PutTemplateBlock(bytes, 8, 16, 2, 0x16);
    PutTemplateBlock(bytes, 16, 32, 1, 0x32);
    PutTemplateBlock(bytes, 8, 8, 0, 0); // an empty block: the next head follows at once
    PutTemplateBlock(bytes, 16, 16, 1, 0x61);
    PutTemplateBlock(bytes, 8, 32, 2, 0x83);
    PutTemplateBlock(bytes, 8, 8, 4, 0x88);
    // Type 9's DBLW byte is 7, the first list set has one row and the second has none.
    PutTemplateTail(bytes, 7, 1, 0);
    ASSERT_TRUE(ReadSymbolTemplates(WriteFile("Xxxdata", bytes).c_str()));

    // These are the expected contents by table index, which the fills show to be 16x32, 16x16,
    // 8x32, 8x16, 8x8. The 8x8 table ends up with the four records of the later block, not with
    // the empty one.
    const int32_t counts[kTemplateGridCount] = {1, 1, 2, 2, 4};
    const uint8_t fills[kTemplateGridCount] = {0x32, 0x61, 0x83, 0x16, 0x88};
    for (int32_t grid = 0; grid < kTemplateGridCount; ++grid) {
        const TemplateTable& table = ShapeTemplateSet.tables[grid];
        ASSERT_EQ(table.count, counts[grid]) << grid;
        // This is the index of the table's last byte, e.g. 4 * 40 - 1 = 159 for 8x8, so both ends
        // of each loaded table are checked.
        const int32_t last = counts[grid] * TemplateRecordBytes(kTemplateGrids[grid]) - 1;
        EXPECT_EQ(table.records[0], fills[grid]) << grid;
        EXPECT_EQ(table.records[last], fills[grid]) << grid;
    }
    EXPECT_EQ(TypePartCounts[7], 3);
    EXPECT_EQ(TypeDblwFlags[9], 1); // any nonzero byte reads as 1
    EXPECT_EQ(LRSymbolLists[0].rowCount, 1);
    EXPECT_EQ(LRSymbolLists[0].third[0][31], 5);
    EXPECT_EQ(LRSymbolLists[1].rowCount, 0);
}

// Files that no table can take are refused with a message naming the file, and leave every
// table empty.
TEST_F(SymbolDataFilesTest, DamagedTemplateFilesAreRefused) {
    // good has 2 blocks and a tail with 2 rows then 1 row, 923 bytes in all: 1 + (4 + 40) + (4 +
    // 72) + 512 + (1 + 192) + (1 + 96).
    Bytes good = {2};
    PutTemplateBlock(good, 8, 8, 1, 1);
    PutTemplateBlock(good, 8, 16, 1, 2);
    PutTemplateTail(good, 1, 2, 1);

    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // 7x7 matches the grid of no table.
    Bytes badGrid = {1};
    PutTemplateBlock(badGrid, 7, 7, 1, 1);
    PutTemplateTail(badGrid, 0, 0, 0);
    cases.push_back({"grid 7x7", badGrid});
    // No blocks, then a list set claiming 129 rows.
    Bytes tooManyRows = {0};
    PutTemplateTail(tooManyRows, 0, 129, 0);
    cases.push_back({"129 list rows", tooManyRows});
    // The cuts of good are: empty, inside the first head, inside the first record, inside the
    // per-type tables (323 of 923 bytes), and one byte short of the end.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{40}, good.size() - 600, good.size() - 1})
        cases.push_back({"cut", Bytes(good.begin(), good.begin() + static_cast<long>(cut))});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes.size()));
        // Resetting per case means exactly one box belongs to this read.
        ResetRecordedUi();
        const std::u16string path = WriteFile("Xxxdata", c.bytes);
        EXPECT_FALSE(ReadSymbolTemplates(path.c_str()));
        ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
        // The message must contain the path of the file that failed.
        EXPECT_NE(TheRecordedUi().boxes[0].text.find(path), std::u16string::npos);
        // A refused read leaves every table with zero records and no buffer, even when the earlier
        // parts of the file were readable.
        for (const TemplateTable& table : ShapeTemplateSet.tables) {
            EXPECT_EQ(table.count, 0);
            EXPECT_EQ(table.records, nullptr);
        }
        EXPECT_EQ(LRSymbolLists[0].rowCount, 0);
    }
    // After all the refusals the good file still loads without a message, which shows each case
    // failed by its damage alone.
    ResetRecordedUi();
    EXPECT_TRUE(ReadSymbolTemplates(WriteFile("Xxxdata", good).c_str()));
    EXPECT_TRUE(TheRecordedUi().boxes.empty());
}

TEST_F(SymbolDataFilesTest, DamagedDescriptionFilesAreRefused) {
    // Builds a Notation image: one description with the given length field, a 12-byte description,
    // no prototypes, then inkTargets values of -1.
    auto file = [](int32_t descriptionLength, int32_t inkTargets) {
        Bytes bytes;
        PutInt32(bytes, 1);
        PutInt32(bytes, descriptionLength);
        // A description of 12 bytes: the head, the end entry and no prototypes.
        for (uint8_t b : {12, 0, 255, 1, 0, 4, 0, 0, 0, 0, 0, 0})
            bytes.push_back(b);
        PutInt32(bytes, 0);
        PutInt32(bytes, 0);
        for (int32_t i = 0; i < inkTargets; ++i)
            PutInt32(bytes, -1);
        return bytes;
    };
    // A length beyond the end of the file, a negative one, and a short ink table.
    for (const Bytes& bytes : {file(1 << 30, 256), file(-4, 256), file(12, 255)}) {
        ResetRecordedUi();
        // Each of these must be refused with a single box and no descriptions kept.
        EXPECT_FALSE(ReadSymbolDescriptions(WriteFile("Notation", bytes).c_str()));
        EXPECT_EQ(TheRecordedUi().boxes.size(), 1u);
        EXPECT_EQ(SymbolDescriptionSet.descriptions, nullptr);
        EXPECT_EQ(SymbolDescriptionSet.descriptionCount, 0);
    }
    ResetRecordedUi();
    // With 256 ink targets the file is accepted, and the last entry reads back as -1.
    EXPECT_TRUE(ReadSymbolDescriptions(WriteFile("Notation", file(12, 256)).c_str()));
    EXPECT_EQ(SymbolDescriptionSet.descriptionBytes, 12);
    EXPECT_EQ(InkTargetTable[255], -1);
}

// With nothing written, the read must fail and name the missing path in its one box.
TEST_F(SymbolDataFilesTest, MissingFileIsReportedByName) {
    const std::u16string path = Path("Xxxdata");
    EXPECT_FALSE(ReadSymbolTemplates(path.c_str()));
    ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
    EXPECT_NE(TheRecordedUi().boxes[0].text.find(path), std::u16string::npos);
}

} // namespace
