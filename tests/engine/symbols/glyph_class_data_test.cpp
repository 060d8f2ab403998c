// The glyph classifier's learned data, feature bytes, digit classes and kernel densities, against
// the byte rules and worked values of their formats.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/data_files.h"
#include "engine/core/directional_features.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_reset.h"
#include "engine/core/fixed_point.h"
#include "engine/symbols/glyph_classes.h"
#include "engine/symbols/kernel_density.h"
#include "engine/symbols/notehead_objects.h"

namespace {

namespace fs = std::filesystem;

// Appends value as four bytes, low byte first, the order in which the loader reads the words back.
void PutInt32(std::string& bytes, int32_t value) {
    for (int32_t i = 0; i < 4; ++i)
        bytes.push_back(char((uint32_t(value) >> (8 * i)) & 0xFF));
}

// A glyph class file of the given records, each code with a size range and a word pattern.
std::string GlyphClassFile(const std::vector<int32_t>& codes, int32_t count = -1) {
    // Each record is 62 words, 248 bytes. Ten words hold r × 1000 + w, so a word read back shows
    // its record and place. Word 10 is the code, words 11 to 57 hold w × 0x01000100, and four size
    // bounds follow. The header count can differ from the records, which makes damaged files.
    std::string bytes;
    PutInt32(bytes, count >= 0 ? count : int32_t(codes.size()));
    for (size_t r = 0; r < codes.size(); ++r) {
        for (int32_t w = 0; w < 10; ++w)
            PutInt32(bytes, int32_t(r * 1000 + w));
        PutInt32(bytes, codes[r]);
        for (int32_t w = 11; w < 58; ++w)
            PutInt32(bytes, int32_t(0x01000100u * uint32_t(w)));
        for (int32_t bound : {50, 150, 60, 400})
            PutInt32(bytes, bound);
    }
    return bytes;
}

// A notehead file of one prototype whose first word is 4 and the rest zero; the class load fails
// without it.
std::string NoteheadFile() {
    std::string bytes;
    PutInt32(bytes, 1);
    for (int32_t w = 0; w < kPrototypeWords; ++w)
        PutInt32(bytes, w == 0 ? 4 : 0);
    return bytes;
}

class GlyphClassDataTest : public ::testing::Test {
protected:
    // The tables are built before any load. Each run writes into a temporary folder named by the
    // random seed, and the engine's resource folder is copied to point at it, with one byte of the
    // buffer kept back.
    void SetUp() override {
        ArenaCreate();
        InitFixedPointTables();
        InitFeatureTables();
        folder_ = fs::temp_directory_path() /
                  ("sg-glyph-classes-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(folder_ / "Learned");
        std::strncpy(EngineResourceFolder, folder_.string().c_str(), kDataPathBytes - 1);
    }
    void TearDown() override {
        ReleaseGlyphClassData();
        EngineResourceFolder[0] = '\0';
        fs::remove_all(folder_);
        ResetEngine();
    }
    void Write(const char* name, const std::string& bytes) {
        std::ofstream(folder_ / "Learned" / name, std::ios::binary) << bytes;
    }

    fs::path folder_;
};

TEST_F(GlyphClassDataTest, RecordsAreReadBackWordForWord) {
    // The third code is 1032 % 1000 + 400 = 432.
    Write("fssOLD", GlyphClassFile({90, 800, 1032 % 1000 + 400}));
    Write("nhOLD", NoteheadFile());
    ASSERT_EQ(LoadGlyphClassData(), nullptr);
    ASSERT_EQ(GetClassCount(), 3);
    EXPECT_EQ(GetClassCode(0), 90);
    EXPECT_EQ(GetClassCode(1), 800);
    // Record 2's word 3 holds 2 × 1000 + 3, and record 1's word 20 holds 20 × 0x01000100.
    // LargestHeight is the fourth bound, 400.
    EXPECT_EQ(GlyphClassRecords[2].words[3], 2003);
    EXPECT_EQ(GlyphClassRecords[1].words[20], 0x01000100 * 20);
    EXPECT_EQ(GlyphClassRecords[0].LargestHeight(), 400);
    EXPECT_EQ(NoteheadPrototypes.count, 1);
    EXPECT_THROW(GetClassCode(3), EngineFault);
    // A second load replaces the first.
    Write("fssOLD", GlyphClassFile({150}));
    ASSERT_EQ(LoadGlyphClassData(), nullptr);
    EXPECT_EQ(GetClassCount(), 1);
    EXPECT_EQ(GetClassCode(0), 150);
    // Releasing the data empties both the glyph classes and the notehead prototypes.
    ReleaseGlyphClassData();
    EXPECT_EQ(GetClassCount(), 0);
    EXPECT_EQ(NoteheadPrototypes.count, 0);
}

TEST_F(GlyphClassDataTest, DamagedOrMissingFilesAreRefused) {
    Write("nhOLD", NoteheadFile());
    const std::string one = GlyphClassFile({90});
    // A header of 801 followed by 801 zeroed 248-byte records: the file is whole, and only the
    // count is beyond what the classifier holds.
    std::string tooMany = GlyphClassFile({}, 801);
    tooMany.append(801 * 248, '\0');
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"empty", "", false},
        {"count cut short", std::string(3, '\0'), false},
        {"record cut short", one.substr(0, one.size() - 1), false},
        {"negative count", std::string("\xff\xff\xff\xff", 4), false},
        {"more records than the classifier holds", tooMany, false},
        {"count beyond the file", GlyphClassFile({90}, 2), false},
        {"no records", GlyphClassFile({}), true},
        {"one record and spare bytes", one + "xyz", true},
    };
    // Spare bytes after the last record are accepted. Every refused file gives the same token and
    // leaves no classes.
    for (const auto& c : cases) {
        Write("fssOLD", c.bytes);
        const ErrorToken token = LoadGlyphClassData();
        if (c.loads) {
            EXPECT_EQ(token, nullptr) << c.name;
        } else {
            ASSERT_NE(token, nullptr) << c.name;
            EXPECT_STREQ(token, "Xrdomrdat") << c.name;
            EXPECT_EQ(GetClassCount(), 0) << c.name;
        }
    }
    // Without the notehead classes the load fails, the glyph classes stay.
    Write("fssOLD", one);
    fs::remove(folder_ / "Learned" / "nhOLD");
    EXPECT_STREQ(LoadGlyphClassData(), "Xrdomrdat");
    EXPECT_EQ(GetClassCount(), 1);
    // With the class file gone as well, the load is refused with the same token.
    fs::remove(folder_ / "Learned" / "fssOLD");
    EXPECT_STREQ(LoadGlyphClassData(), "Xrdomrdat");
}

TEST_F(GlyphClassDataTest, SizeBoundsAreInclusiveInPercentOfTheSpace) {
    Write("fssOLD", GlyphClassFile({90})); // width 50-150 %, height 60-400 %
    Write("nhOLD", NoteheadFile());
    ASSERT_EQ(LoadGlyphClassData(), nullptr);
    // In a 16-pixel space a width of 8 is 50 %, 24 is 150 % and a height of 64 is 400 %, so both
    // ends of each bound fit. Widths of 7 and 25 and a height of 65 fall outside. Index 1 is past
    // the single record.
    const int32_t space = 16 * 1024;
    EXPECT_EQ(ClassSizeFits(8, 20, space, 0), 1); // width exactly 50 %
    EXPECT_EQ(ClassSizeFits(7, 20, space, 0), 0);
    EXPECT_EQ(ClassSizeFits(24, 64, space, 0), 1); // both at their maximum
    EXPECT_EQ(ClassSizeFits(25, 20, space, 0), 0);
    EXPECT_EQ(ClassSizeFits(10, 65, space, 0), 0);
    EXPECT_THROW(ClassSizeFits(10, 20, space, 1), EngineFault);
}

TEST(GlyphFeatures, ShapeBytesFollowTheirRules) {
    InitFixedPointTables();
    const int32_t space10 = 10 * 1024;
    // The worked values match floor(64 ln(1 + 4 × size / space)): 10 in a 10-pixel space gives ln
    // 5, and 400 in a 4-pixel space gives 383, clamped to 255.
    EXPECT_EQ(LogSizeByte(10, space10), 103); // floor(64 ln 5)
    EXPECT_EQ(LogSizeByte(0, space10), 0);
    EXPECT_EQ(LogSizeByte(5, space10), 70);     // floor(64 ln 3)
    EXPECT_EQ(LogSizeByte(400, 4 * 1024), 255); // 383 clamped
    EXPECT_THROW(LogSizeByte(10, 0), EngineFault);
    struct Case {
        int32_t dx, dy, byte;
    };
    // A quarter turn is 255, counting from +dy toward +dx: (5, 0) is 255, (0, -5) is 510 and (-5,
    // 0) is 765, so (-3, 3) is 765 + 127. A zero vector gives 0.
    for (const Case& c :
         {Case{3, 3, 127}, Case{0, 5, 0}, Case{1, 100, 2}, Case{100, 1, 253}, Case{5, 0, 255},
          Case{0, -5, 510}, Case{-5, 0, 765}, Case{-3, 3, 892}, Case{0, 0, 0}})
        EXPECT_EQ(VectorAngleByte(c.dx, c.dy), c.byte) << c.dx << ", " << c.dy;
}

TEST(GlyphFeatures, TheVectorIsTheDirectionalBytesAndTheShapeBytes) {
    InitFixedPointTables();
    InitFeatureTables();
    // Columns 2 and 7 are inked top to bottom and joined along row 2.
    std::vector<uint8_t> image(10 * 10, 0);
    for (int32_t i = 0; i < 10; ++i)
        image[size_t(i) * 10 + 2] = image[size_t(i) * 10 + 7] = image[22 + i % 6] = 1;
    uint8_t features[kGlyphFeatureBytes];
    // The buffer is filled with 0xAA first, so a byte the call leaves unwritten cannot pass as a
    // zero.
    std::memset(features, 0xAA, sizeof features);
    ComputeGlyphFeatures(features, image.data(), 10, 10, 10 * 1024);
    uint8_t directional[90];
    ComputeDirectionalFeatures(directional, nullptr, nullptr, image.data(), 10, 10);
    // Bytes 91 and 92 are 103, the LogSizeByte of a 10-pixel side in a 10-pixel space.
    EXPECT_EQ(std::memcmp(features, directional, 90), 0);
    EXPECT_EQ(features[90], 127);
    EXPECT_EQ(features[91], 103);
    EXPECT_EQ(features[92], 103);
    EXPECT_EQ(features[93], 0);
}

TEST(GlyphClasses, TimeSignatureDigitsMakeTheirCode) {
    // Each digit is its code minus 400, and the result is 1000 + 10 × numerator +
    // log2(denominator): 3 over 4 gives 1032, and 12 over 16 gives 1124.
    EXPECT_EQ(TimeSignatureCode(403, 404), 1032);
    EXPECT_EQ(TimeSignatureCode(406, 408), 1063);
    EXPECT_EQ(TimeSignatureCode(402, 402), 1021);
    EXPECT_EQ(TimeSignatureCode(412, 416), 1124);
    EXPECT_EQ(TimeSignatureCode(409, 408), 1093);
    for (int32_t code : {402, 407, 409, 412})
        EXPECT_EQ(IsNumeratorClass(code), 1) << code;
    for (int32_t code : {401, 408, 410, 416})
        EXPECT_EQ(IsNumeratorClass(code), 0) << code;
    for (int32_t code : {402, 404, 408, 416})
        EXPECT_EQ(IsDenominatorClass(code), 1) << code;
    for (int32_t code : {403, 406, 412})
        EXPECT_EQ(IsDenominatorClass(code), 0) << code;
    // A digit outside its class faults: 8 is no numerator and 3 is no denominator.
    EXPECT_THROW(TimeSignatureCode(408, 408), EngineFault);
    EXPECT_THROW(TimeSignatureCode(403, 403), EngineFault);
}

TEST(KernelDensity, TableAndBumpsFollowTheGaussian) {
    // The table is marked unbuilt, so a bump faults until BuildKernelTable runs.
    KernelTableReady = 0;
    std::vector<int32_t> values(5, 0);
    EXPECT_THROW(AddKernelBump(values.data(), 1, 1, 512, 5), EngineFault);
    BuildKernelTable();
    // The entries follow 255 × exp(-x² / 2) with x as the index over 256: about 155 at 256 and 35
    // at 512, reaching 0 from 904 on.
    EXPECT_EQ(KernelTable[0], 255);
    EXPECT_EQ(KernelTable[256], 155);
    EXPECT_EQ(KernelTable[512], 35);
    EXPECT_GT(KernelTable[903], 0);
    EXPECT_EQ(KernelTable[904], 0);
    // Width 1: the centre and three entries a side, those outside the array skipped.
    AddKernelBump(values.data(), 1, 1, 512, 5);
    // The neighbours get about 0.608 of the centre's value, the table's ratio at one unit, so a
    // width of 1 is one unit a place.
    EXPECT_EQ(values, (std::vector<int32_t>{127177, 209227, 127177, 28717, 2461}));
    // A wide bump adds about b x 1024 in all.
    std::vector<int32_t> wide(200, 0);
    AddKernelBump(wide.data(), 100, 10, 512, 200);
    int64_t total = 0;
    for (int32_t v : wide)
        total += v;
    EXPECT_NEAR(double(total), 512.0 * 1024, 512.0 * 1024 * 0.02);
    // A third argument of 0 is accepted, while a zero width or a third argument of 1024 faults.
    AddKernelBump(wide.data(), 100, 10, 0, 200);
    EXPECT_THROW(AddKernelBump(wide.data(), 100, 0, 512, 200), EngineFault);
    EXPECT_THROW(AddKernelBump(wide.data(), 100, 10, 1024, 200), EngineFault);
    std::vector<int32_t> floor(2048, 0);
    // Spreading 3 over 2048 entries leaves 1 at both the first and the last entry.
    AddUniformFloor(floor.data(), 3, 2048);
    EXPECT_EQ(floor.front(), 1);
    EXPECT_EQ(floor.back(), 1);
}

} // namespace
