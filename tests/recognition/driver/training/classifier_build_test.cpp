// The classifier data build on small training folders written here: the training-list syntax,
// the header keywords, the template variants, descriptions and their statistics entries, and
// every way the material can be wrong, which stops the build with its file and line.

#include "tests/recognition/driver/training/engraved_glyphs.h"

#include "recognition/driver/grid_offset_table.h"
#include "recognition/driver/segment_lists.h"
#include "recognition/driver/symbol_data.h"
#include "recognition/driver/training/bitmap_distortions.h"
#include "recognition/driver/training/classifier_build.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

using engraved::Glyph;

// A hand-drawn glyph: a filled rectangle in a blank box.
Glyph Rectangle(int32_t w, int32_t h, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Sets every pixel of the half-open box x0 <= x < x1, y0 <= y < y1, so Rectangle(24, 24, 4, 4,
    // 20, 20) inks a 16 by 16 square.
    Glyph g = Glyph::Blank(w, h);
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            g.Set(x, y);
    return g;
}

class ClassifierBuildTest : public ::testing::Test {
public:
    // Fills the offset table and points the global at it before any build, and empties the folder,
    // which is named by process id and test name. The material written is the least a build
    // accepts: type lists closed by '<', three '>' rule sets, and template lists of one block line
    // and an X line. Each test then overwrites only the file it is about.
    void SetUp() override {
        table_.resize(kGridOffsetTableBytes);
        FillGridOffsetTable(table_.data());
        GridOffsetTable = table_.data();
        folder_ = std::filesystem::temp_directory_path() /
                  ("sg_classifier_build_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        for (const char* sub : {"Symb8x16", "Symb8x8", "Symb16x16"})
            std::filesystem::create_directories(folder_ / sub);
        Write("8x16Types.txt", "01 Treble\n02 Bass\n44 Rest\n<\n");
        Write("8x8Types.txt", "01 Head\n11 Sharp\n44 Rest\n<\n");
        Write("LRSymLists.txt", ">\n>\n>\n");
        Write("XxX.txt", ">8x16\nX\n");
        Write("NotesXxX.txt", ">8x8\nX\n");
        for (const char* sub : {"Symb8x16", "Symb8x8", "Symb16x16"}) {
            // The same three bitmaps exist in every grid folder, so any block can name them.
            Save(sub, "bar", Rectangle(64, 64, 0, 0, 8, 64));
            Save(sub, "box", Rectangle(24, 24, 4, 4, 20, 20));
            Save(sub, "wide", Rectangle(30, 12, 0, 3, 30, 9));
        }
    }
    void TearDown() override {
        FreeSymbolData();
        GridOffsetTable = nullptr;
        std::filesystem::remove_all(folder_);
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name) << text;
    }
    void Save(const std::string& sub, const std::string& name, const Glyph& g) const {
        ASSERT_TRUE(engraved::SaveBmp(g, (folder_ / sub / (name + ".bmp")).string()));
    }
    // Clears the log and builds from and into the same folder.
    bool Build(TrainingError& error) {
        log_.clear();
        return BuildClassifierData(folder_.string(), folder_.string(), log_, error);
    }

    // table_ owns the memory GridOffsetTable points at; TearDown sets the global back to null.
    std::vector<uint8_t> table_;
    std::filesystem::path folder_;
    std::string log_;
};

TEST_F(ClassifierBuildTest, KeywordsSetTheHeaderBytes) {
    struct Case {
        const char* keywords;
        int32_t byte;
        int32_t value;
    };
    const Case cases[] = {
        {"PART:2-3", 1, 144}, // (4 * 3 + 2 - 5) * 16: part index 1 of 3
        {"PART:1/1 YPOS:5", 1, 5},
        {"LBNA:1 RBNA:1 LBNB:1 RBNB:1 PCRM:1", 2, 1 + 4 + 8 + 1 + 16},
        {"WHAB MSTN XINC NDST RMOV OVDC ERBN:2", 3, 63 + 128},
        {"YDSP:3-2", 4, 35},
        {"DBLW OVPR:2 CONF:3", 5, 1 + 4 + 48},
        {"BLSM:Bass BRSM:Nothing", 6, 2},
        {"BLSM:Bass BRSM:Nothing", 7, 255},
    };
    // Each case writes one Treble sample with the keywords; one sample yields 8 records of 72
    // bytes, and every record must carry the same header byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keywords);
        Write("XxX.txt", std::string(">8x16\nbar Treble ") + c.keywords + "\n|\n");
        TrainingError error;
        ASSERT_TRUE(Build(error)) << error.message;
        const TemplateTable& table = ShapeTemplateSet.tables[kGrid8x16];
        ASSERT_EQ(table.count, 8);
        for (int32_t r = 0; r < 8; ++r)
            EXPECT_EQ(table.records[r * 72 + c.byte], c.value) << "record " << r;
        // Byte 0 is the type code from 8x16Types.txt, 01 for Treble.
        EXPECT_EQ(table.records[0], 1);
    }
    // Part counts and DBLW flags of 8x16 types below 128.
    Write("XxX.txt", ">8x16\nbar Treble PART:1-3 DBLW\nbox Rest\n|\n");
    TrainingError error;
    ASSERT_TRUE(Build(error)) << error.message;
    // PART:1-3 and DBLW set type 1's entries in the per-type tables; the Rest sample, written
    // without PART, keeps its part count at 0.
    EXPECT_EQ(TypePartCounts[1], 2);
    EXPECT_EQ(TypeDblwFlags[1], 1);
    EXPECT_EQ(TypePartCounts[0x44], 0);
}

TEST_F(ClassifierBuildTest, BlocksSelectTheirGridAndGiveEightRecordsASample) {
    // Free text before and between blocks, extra words around the grid name, a line starting with
    // '-' and a trailing 8x8 block holding only X are all accepted.
    Write("XxX.txt", "Free text first.\n> clefs 8x16 and more words\nbar Treble\n- a skipped line\n"
                     "box Bass\nwide Rest NDST\n|\nbetween blocks\n>16x16 grid\nbox Treble\n|\n"
                     ">8x8\nX\n");
    TrainingError error;
    ASSERT_TRUE(Build(error)) << error.message;
    // The three 8x16 samples give 24 records, the one 16x16 sample gives 8, and the empty 8x8
    // block gives none.
    EXPECT_EQ(ShapeTemplateSet.tables[kGrid8x16].count, 24);
    EXPECT_EQ(ShapeTemplateSet.tables[kGrid16x16].count, 8);
    EXPECT_EQ(ShapeTemplateSet.tables[kGrid8x8].count, 0);
    // Other grids than 8x8 and 8x16 have no type list.
    EXPECT_EQ(ShapeTemplateSet.tables[kGrid16x16].records[0], 255);
    // The third sample's first record starts at 2 * 8 * 72; NDST on its own sets that record's
    // header byte 3 to 8.
    EXPECT_EQ(ShapeTemplateSet.tables[kGrid8x16].records[2 * 8 * 72 + 3], 8);
}

TEST_F(ClassifierBuildTest, TemplateVariantsSampleShiftedWindows) {
    // A bar over x 0-7 of a 64 x 64 glyph: cell column 0 of an 8x16 grid reads x = 0, 2, 4, 6.
    TrainingBitmap bar;
    const Glyph g = Rectangle(64, 64, 0, 0, 8, 64);
    bar.width = g.width;
    bar.height = g.height;
    bar.wordsMinusOne = g.wordsMinusOne;
    bar.bytes = g.bytes;
    // Type byte 7 followed by zeros; this header is copied into the front of each of the 8
    // records, as the final loop confirms.
    const uint8_t header[8] = {7, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> records(8 * 72);
    BuildTemplateVariants(bar, kGrid8x16, header, records.data());
    // Cells start at record byte 8, four bytes per row of eight columns, with the even column in
    // the low nibble; a nibble is 15 where the bar fills the cell.
    auto cell = [&](int32_t record, int32_t row, int32_t column) {
        const uint8_t byte = records[record * 72 + 8 + row * 4 + column / 2];
        return column % 2 == 0 ? byte & 0xF : byte >> 4;
    };
    struct Case {
        int32_t record, row, column, count;
    };
    const Case cases[] = {
        {0, 0, 0, 15},
        {0, 15, 0, 15},
        {0, 5, 1, 0},
        // (-4, +4): x = -4, -2 fall outside, 0 and 2 are ink; the last row falls below.
        {1, 0, 0, 8},
        {1, 15, 0, 0},
        {2, 0, 0, 0},
        {2, 1, 0, 8},
        // (0, +8) and (0, -8): whole rows of cells fall outside.
        {3, 13, 0, 15},
        {3, 14, 0, 0},
        {4, 1, 0, 0},
        {4, 2, 0, 15},
        {6, 2, 0, 15},
        // the blank points of record 5's window
        {7, 2, 0, 0},
        {7, 2, 1, 15},
        {7, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cell(c.record, c.row, c.column), c.count)
            << "record " << c.record + 1 << " row " << c.row << " column " << c.column;
    for (int32_t r = 0; r < 8; ++r)
        EXPECT_EQ(records[r * 72], 7);
}

TEST_F(ClassifierBuildTest, SamplesOfOneTypeAndPartShareADescription) {
    // There are three Head samples: two of one part, and a third marked part 1 by PART:2-1. There
    // are also two Sharp samples, the second asking for typeface 253, and one Rest.
    Write("NotesXxX.txt", ">8x8\nbox Head\nbox Head BLCK:40\nwide Head PART:2-1\n"
                          "bar Sharp\nbar Sharp TYPF:253\nbox Rest\n|\n");
    TrainingError error;
    ASSERT_TRUE(Build(error)) << error.message;
    // Head (2 prototypes), head of part 1, sharp (2, typeface of the first), rest.
    ASSERT_EQ(SymbolDescriptionSet.descriptionCount, 4);
    // One prototype is made per sample.
    EXPECT_EQ(SymbolDescriptionSet.prototypeCount, 6);
    EXPECT_EQ(InkTargetTable[1], -1); // the last sample of the type
    struct Expected {
        int32_t type, typeface, prototypes;
    };
    const Expected expected[] = {{1, 255, 2}, {1, 255, 1}, {0x11, 255, 2}, {0x44, 255, 1}};
    // Descriptions are walked by the 16-bit little-endian length in their bytes 0 and 1; byte 2 is
    // the typeface and byte 3 the type.
    int32_t offset = 0;
    for (const Expected& e : expected) {
        const uint8_t* d = SymbolDescriptionSet.descriptions + offset;
        EXPECT_EQ(d[2], e.typeface);
        EXPECT_EQ(d[3], e.type);
        // Entries in the order 3, 4..., 10, 11, 0, then the prototype count.
        const uint8_t* entry = d + 4;
        EXPECT_EQ(entry[0], kEntryHeader);
        int32_t last = 0;
        bool thresholds = false;
        // Entries are stepped by their length byte entry[1] until the end kind, and no kind may be
        // lower than the one before it.
        for (; entry[0] != kEntryEnd; entry += entry[1]) {
            EXPECT_GE(entry[0], last);
            last = entry[0];
            thresholds = thresholds || entry[0] == kEntryThresholds;
        }
        EXPECT_EQ(last, kEntryAmbiguity);
        // entry still points at the 4-byte end entry, so entry[4] is the low byte of the prototype
        // count that follows it.
        EXPECT_EQ(entry[4], e.prototypes);
        // Both heads have a same and a different neighbour; a description with one prototype
        // has no other sample of its kind and keeps no thresholds.
        EXPECT_EQ(thresholds, e.prototypes > 1) << e.type;
        offset += d[0] | d[1] << 8;
    }
    // The log must report the missing statistics, the bar's vertical line block and an accuracy
    // figure.
    EXPECT_NE(log_.find("Can't find both same and different statistics"), std::string::npos);
    EXPECT_NE(log_.find("Line Block added: Vertical minlen: 64 maxlen: 64, stpos: 0, enpos: 0"),
              std::string::npos);
    EXPECT_NE(log_.find("Accuracy: "), std::string::npos);
}

TEST_F(ClassifierBuildTest, ContextRuleListsAreRead) {
    // Free text comes first, then three sets opened by '>': the first has an empty row and a row
    // of six values, the second has one row, the third none. Values are hex and fill first, second
    // and third of each position in turn, so 0A,1B,2C is position 0 and 01,02,03 position 1.
    Write("LRSymLists.txt", "rules\n>\n000 <\n001 0A,1B,2C,01,02,03,<\n>\n002 FF,00,01,<\n>\n");
    TrainingError error;
    ASSERT_TRUE(Build(error)) << error.message;
    EXPECT_EQ(LRSymbolLists[0].rowCount, 2);
    EXPECT_EQ(LRSymbolLists[0].first[0][0], 0);
    EXPECT_EQ(LRSymbolLists[0].first[1][0], 10);
    EXPECT_EQ(LRSymbolLists[0].third[1][0], 0x2C);
    EXPECT_EQ(LRSymbolLists[0].third[1][1], 3);
    // Row 1 gave only two positions, so the next one stays 0.
    EXPECT_EQ(LRSymbolLists[0].first[1][2], 0);
    // The second set's row lands at row 0 even though its leading number is 002, so rows fill in
    // order.
    EXPECT_EQ(LRSymbolLists[1].rowCount, 1);
    EXPECT_EQ(LRSymbolLists[1].first[0][0], 255);
}

TEST_F(ClassifierBuildTest, FaultsInTheMaterialStopTheBuildAtTheirLine) {
    struct Case {
        const char* name;
        std::function<void(ClassifierBuildTest&)> damage;
        const char* where; // file and line in the message
    };
    // Each case breaks one file and gives the file name, and where the line is known the line too,
    // that the error message must contain.
    const std::vector<Case> cases = {
        {"missing type list",
         [](ClassifierBuildTest& t) { std::filesystem::remove(t.folder_ / "8x8Types.txt"); },
         "8x8Types.txt: cannot be opened"},
        {"type list without its end",
         [](ClassifierBuildTest& t) { t.Write("8x16Types.txt", "01 Treble\n"); },
         "8x16Types.txt:1:"},
        {"bad type code",
         [](ClassifierBuildTest& t) { t.Write("8x16Types.txt", "x1 Treble\n<\n"); },
         "8x16Types.txt:1:"},
        {"missing template list",
         [](ClassifierBuildTest& t) { std::filesystem::remove(t.folder_ / "XxX.txt"); },
         "XxX.txt: cannot be opened"},
        {"no block line", [](ClassifierBuildTest& t) { t.Write("XxX.txt", "just text\n"); },
         "XxX.txt:1:"},
        {"block without its end",
         [](ClassifierBuildTest& t) { t.Write("XxX.txt", ">8x16\nbar Treble\n"); }, "XxX.txt:2:"},
        {"block of no grid", [](ClassifierBuildTest& t) { t.Write("XxX.txt", ">9x9\nX\n"); },
         "XxX.txt:1:"},
        {"unknown keyword",
         [](ClassifierBuildTest& t) {
             // The keyword is unknown, so the message must quote it.
             t.Write("XxX.txt", ">8x16\nbar Treble\nbox Bass FOO:1\n|\n");
         },
         "XxX.txt:3: syntax error in \"FOO:1\""},
        {"keyword without its argument",
         [](ClassifierBuildTest& t) { t.Write("XxX.txt", ">8x16\nbar Treble YPOS\n|\n"); },
         "XxX.txt:2:"},
        {"bitmap that does not exist",
         [](ClassifierBuildTest& t) { t.Write("XxX.txt", ">8x16\n\nnothing Treble\n|\n"); },
         "XxX.txt:3: "},
        {"bitmap that is not a BMP",
         [](ClassifierBuildTest& t) {
             // The file begins with the BMP signature but holds nothing else the build can read.
             std::ofstream(t.folder_ / "Symb8x8" / "junk.bmp") << "BMjunk";
             t.Write("NotesXxX.txt", ">8x8\njunk Head\n|\n");
         },
         "NotesXxX.txt:2: "},
        {"missing rule lists",
         [](ClassifierBuildTest& t) { std::filesystem::remove(t.folder_ / "LRSymLists.txt"); },
         "LRSymLists.txt: cannot be opened"},
        {"rule row without its end",
         [](ClassifierBuildTest& t) { t.Write("LRSymLists.txt", ">\n001 01,02,03,\n>\n>\n"); },
         "LRSymLists.txt:2:"},
        {"rule sets without their end",
         [](ClassifierBuildTest& t) { t.Write("LRSymLists.txt", ">\n>\n"); }, "LRSymLists.txt:2:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again so each case starts from fresh, good material plus only its own damage.
        SetUp();
        c.damage(*this);
        TrainingError error;
        EXPECT_FALSE(Build(error));
        EXPECT_NE(error.message.find(c.where), std::string::npos) << error.message;
        // A failed build leaves neither template records nor descriptions behind.
        EXPECT_EQ(ShapeTemplateSet.tables[kGrid8x16].records, nullptr);
        EXPECT_EQ(SymbolDescriptionSet.descriptions, nullptr);
    }
}

TEST(BitmapDistortions, OnePixelMovesAsEachOperationSays) {
    struct Case {
        const char* name;
        void (*distort)(TrainingBitmap&);
        int32_t width, height, x, y;
        std::vector<std::pair<int32_t, int32_t>> inked;
    };
    // Each case holds one pixel in a blank bitmap, the distortion, and the pixels expected to hold
    // ink afterwards; an empty list means the pixel moved out of the bitmap.
    const Case cases[] = {
        {"narrow", NarrowBitmap, 8, 8, 0, 3, {{1, 3}}}, // column 1 takes 10 / 8 - 1 = 0
        {"shift down", ShiftBitmapDown, 8, 8, 4, 4, {{5, 5}}},
        {"shift up", ShiftBitmapUp, 8, 8, 4, 4, {{5, 3}}},
        {"shear down", ShearBitmapDown, 8, 10, 0, 2, {{0, 3}}}, // 7 * 10 / 40 = 1
        {"shear up", ShearBitmapUp, 8, 10, 0, 2, {{0, 1}}},
        {"shear right", ShearBitmapRight, 10, 8, 2, 0, {{3, 0}}},
        {"shear left", ShearBitmapLeft, 10, 8, 2, 0, {{1, 0}}},
        {"the last column does not shear", ShearBitmapDown, 8, 10, 7, 2, {{7, 2}}},
        {"thicken", ThickenBitmap, 8, 8, 4, 4, {{4, 4}, {5, 4}, {4, 5}}},
        {"moved out", ShiftBitmapDown, 8, 8, 7, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Glyph g = Rectangle(c.width, c.height, c.x, c.y, c.x + 1, c.y + 1);
        TrainingBitmap b;
        b.width = g.width;
        b.height = g.height;
        b.wordsMinusOne = g.wordsMinusOne;
        b.bytes = g.bytes;
        c.distort(b);
        // Counting all ink catches extra pixels that checking only the listed positions would
        // miss.
        int32_t ink = 0;
        for (int32_t y = 0; y < b.height; ++y)
            for (int32_t x = 0; x < b.width; ++x)
                ink += GetBitChecked(b, x, y);
        EXPECT_EQ(ink, static_cast<int32_t>(c.inked.size()));
        for (auto [x, y] : c.inked)
            EXPECT_EQ(GetBitChecked(b, x, y), 1) << x << "," << y;
        // A read outside the bitmap gives 0 rather than failing.
        EXPECT_EQ(GetBitChecked(b, -1, 0), 0);
    }
}

} // namespace
