/*
 * Tests loading a page's scan into the shared RecognitionPageRecord, naming a score from a page
 * file name, and reading recognised anchor rows. The PageLoading fixture registers page 0x45 at
 * resolution 150, creates its data folder and keeps the scan path. Each test writes a file there
 * and calls ReadPageScan. TearDown frees and nulls both image areas, so no image carries over into
 * the next test.
 */
#include "recognition/reading/page_loading.h"

#include "document/score_page_files.h"
#include "pages/page_files.h"
#include "pages/page_folders.h"
#include "pages/scan_file.h"
#include "platform/headless/recorded_ui.h"
#include "platform/sprite_area.h"
#include "platform/tiff_file.h"
#include "recognition/driver/recognition_progress_state.h"
#include "tests/pages/page_store_fixture.h"

#include <string>

namespace {

using namespace page_store_test;

constexpr int16_t kPageId = 0x45;
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 40;

// A 1-bit page with ink at (10, 5) and on the border at (0, 0).
SpriteArea* MakePage() {
    SpriteArea* area = AllocSpriteArea(SpriteRowBytes(kWidth, kSpriteMode1Bit) * kHeight + 64);
    Sprite_Create(area, "scanned", kWidth, kHeight, kSpriteMode1Bit);
    const int32_t rowBytes = SpriteHeaderRowBytes(SpriteHeaderOf(area));
    uint8_t* pixels = SpritePixels(area);
    pixels[5 * rowBytes + 1] = 0x04;
    pixels[0] = 0x01;
    return area;
}

SpriteArea* MakeGrey(int32_t width, int32_t height) {
    SpriteArea* area = AllocSpriteArea(SpriteRowBytes(width, kSpriteMode8Bit) * height + 64);
    Sprite_Create(area, "grey", width, height, kSpriteMode8Bit);
    return area;
}

// Reads bit x % 8 of byte x / 8 in row y, so the lowest bit is the leftmost pixel; for example, x
// 10 is bit 2 of byte 1.
bool Ink(SpriteArea* area, int32_t x, int32_t y) {
    const int32_t rowBytes = SpriteHeaderRowBytes(SpriteHeaderOf(area));
    return (SpritePixels(area)[y * rowBytes + x / 8] >> (x % 8) & 1) != 0;
}

class PageLoading : public PageStoreTest {
protected:
    void SetUp() override {
        PageStoreTest::SetUp();
        // Pointing RecognitionProgress.page at the new entry makes later reads address this page.
        RecognitionProgress.page = AddEntry(MakeEntry(kPageId, u"Sonata page 2.tif", 150));
        ASSERT_TRUE(EnsurePageDataFolder(kPageId, false));
        scanPath_ = PageScanFilePath(kPageId);
    }
    void TearDown() override {
        FreeSpriteArea(RecognitionPageRecord.pageImageArea);
        FreeSpriteArea(RecognitionPageRecord.originalImageArea);
        RecognitionPageRecord.pageImageArea = RecognitionPageRecord.originalImageArea = nullptr;
        PageStoreTest::TearDown();
    }
    std::u16string scanPath_;
};

// Either path separator is accepted. The loop writes the same image first through WriteScanFile,
// whose file starts with the 10 bytes "Compressed", then as a plain TIFF. Both must load with
// their size, the 150 resolution and the ink kept, the border pixel cleared and no original image.
TEST_F(PageLoading, TheScanOfPage45IsReadFromItsFolderInEitherForm) {
    EXPECT_TRUE(scanPath_.ends_with(u"Dir0002/Scan0045") ||
                scanPath_.ends_with(u"Dir0002\\Scan0045"))
        << Utf8(scanPath_);
    for (bool compressed : {true, false}) {
        SpriteArea* page = MakePage();
        if (compressed)
            ASSERT_EQ(WriteScanFile(page, scanPath_.c_str()), nullptr);
        else
            ASSERT_EQ(Sprite_SaveTIFF(page, scanPath_.c_str()), nullptr);
        FreeSpriteArea(page);
        if (compressed) {
            const Bytes bytes = ReadFileBytes(scanPath_);
            ASSERT_GE(bytes.size(), 11u);
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), "Compressed");
        }
        ASSERT_TRUE(ReadPageScan()) << compressed << ShownTexts();
        const ScoreRecord& record = RecognitionPageRecord;
        ASSERT_NE(record.pageImageArea, nullptr);
        EXPECT_EQ(record.imageInfo.width, kWidth);
        EXPECT_EQ(record.imageInfo.height, kHeight);
        EXPECT_EQ(record.resolution, 150);
        EXPECT_TRUE(Ink(record.pageImageArea, 10, 5));
        EXPECT_FALSE(Ink(record.pageImageArea, 0, 0)) << "the border is cleared";
        EXPECT_EQ(record.originalImageArea, nullptr);
    }
}

// The grey image is saved at the scan path plus ".tif". At the page's width it is loaded as
// originalImageArea; 8 pixels wider, it is not, though the read still succeeds.
TEST_F(PageLoading, AGreyTwinOfThePagesSizeComesAlongAndAnyOtherIsDropped) {
    SpriteArea* page = MakePage();
    ASSERT_EQ(WriteScanFile(page, scanPath_.c_str()), nullptr);
    FreeSpriteArea(page);
    for (int32_t width : {kWidth, kWidth + 8}) {
        SpriteArea* grey = MakeGrey(width, kHeight);
        ASSERT_EQ(Sprite_SaveTIFF(grey, (scanPath_ + u".tif").c_str()), nullptr);
        FreeSpriteArea(grey);
        ASSERT_TRUE(ReadPageScan());
        EXPECT_EQ(RecognitionPageRecord.originalImageArea != nullptr, width == kWidth) << width;
    }
}

// Three reads fail: one with no file yet, one with the Compressed header followed by only two
// bytes, and one for page index 7, which this fixture did not add.
TEST_F(PageLoading, AMissingOrDamagedScanFailsTheReadWithoutAnImage) {
    EXPECT_FALSE(ReadPageScan());
    EXPECT_EQ(RecognitionPageRecord.pageImageArea, nullptr);
    WriteFileBytes(scanPath_, {'C', 'o', 'm', 'p', 'r', 'e', 's', 's', 'e', 'd', 0, 0xFF});
    EXPECT_FALSE(ReadPageScan());
    EXPECT_EQ(RecognitionPageRecord.pageImageArea, nullptr);
    RecognitionProgress.page = 7;
    EXPECT_FALSE(ReadPageScan());
}

// Per the cases, a trailing number is kept, a trailing "copy" and a "page 2" are dropped, and
// "Scored" stays whole. A name with 1500 digits is cut to kScoreTitleUnits - 7 digits after "Score
// ".
TEST(ScoreTitle, ANewScoreIsNamedFromItsFirstPage) {
    struct Case {
        std::u16string name, title;
    };
    const Case cases[] = {
        {u"Score 12.tif", u"Score 12"},
        {u"Score 3 copy.tif", u"Score 3"},
        {u"Sonata page 2.tif", u"Sonata"},
        {u"Scored.tif", u"Scored"},
        {u"Score " + std::u16string(1500, u'7'),
         u"Score " + std::u16string(kScoreTitleUnits - 7, u'7')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(ScoreTitleFromPageName(c.name.c_str())), c.title) << Utf8(c.name);
}

// Row 0 holds {1, 2, 3, 4}, so the copied row's x1 is 2, Int3 reads 4 and Int2 reads 3. Index 1 is
// past anchorCount and -1 is below zero, and both give 0. anchorCount is reset at the end because
// the record is global.
TEST(RecognisedAnchors, RowsOfThePageBeingReadAndNoneBeyond) {
    RecognitionPageRecord.anchorCount = 1;
    RecognitionPageRecord.anchors[0] = {1, 2, 3, 4};
    ObjectAnchor row;
    EXPECT_EQ(CopyRecognisedAnchorRow(0, &row)->x1, 2);
    EXPECT_EQ(GetRecognisedAnchorInt3(0), 4);
    EXPECT_EQ(GetRecognisedAnchorInt2(0), 3);
    EXPECT_EQ(GetRecognisedAnchorInt3(1), 0);
    EXPECT_EQ(GetRecognisedAnchorInt2(-1), 0);
    RecognitionPageRecord.anchorCount = 0;
}

} // namespace
