// The files of each page: filing a page, its data file, loading it again, and the temporary
// folders.

#include "document/score_page_files.h"
#include "pages/page_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "pages/page_images.h"
#include "pages/page_index.h"
#include "document/page_lifecycle.h"
#include "pages/page_store_messages.h"
#include "pages/scan_file.h"
#include "platform/binary_file.h"
#include "platform/headless/recorded_ui.h"
#include "platform/sprite_area.h"
#include "pages/page_folders.h"
#include "score/score_state.h"
#include "tests/pages/page_store_fixture.h"
#include "tests/platform/image_test_support.h"

namespace page_store_test {
namespace {

using PageFiles = PageStoreTest;

// Makes a 1-bit page the current page image.
SpriteAreaPtr LoadPageImage(uint32_t seed) {
    // The pattern-filled source stays with the caller for later pixel comparison; a byte-for-byte
    // copy of the whole area, header included and sized by areaSize, is what ReplacePageImage
    // receives.
    SpriteAreaPtr page = MakeSprite(96, 64, kSpriteMode1Bit);
    FillPattern(page.get(), seed);
    SpriteArea* copy = AllocSpriteArea(page->areaSize);
    std::memcpy(copy, page.get(), static_cast<size_t>(page->areaSize));
    ReplacePageImage(copy);
    // Set after the image is replaced; the filing code later records it as the entry's resolution,
    // and the first test expects 300 back.
    CurrentPageResolution = 300;
    return page;
}

void GiveCurrentRecordOneStave() {
    CurrentPageRecord.staveCount = 1;
    // One stave whose right edge is 90 and line spacing 5.0, the two values the data-file test
    // reads back after a round trip.
    CurrentPageRecord.rows[0] =
        StaffLayoutRow{10, 20, 90, 40, 0, 1, 5, 1, 50, 20, 20, 0, 5.0, -1, -1, 0, 0};
    // Stave 0 is marked as having no samples.
    CurrentPageRecord.samplesPresent[0] = 0;
}

// Score folders 4099 and 4100 and entries 4101 and 4102 are all taken, so the new page must get
// 4103, one past every id in use.
TEST_F(PageFiles, ANewPageTakesTheFirstIdAfterTheScoresFoldersThatNoEntryUses) {
    ScorePageCount = 2;
    ScorePageTable[0].folderNumber = 4099;
    ScorePageTable[1].folderNumber = 4100;
    AddEntry(MakeEntry(4101, u"Taken"));
    AddEntry(MakeEntry(4102, u"Taken too"));
    SpriteAreaPtr page = LoadPageImage(1);
    CopyEntryText(CurrentPageName, kPageNameUnits, u"Scan 5");
    ASSERT_TRUE(AddScannedPage(true));
    // The fake score table is emptied right after filing so it cannot affect the checks and
    // teardown that follow.
    ScorePageCount = 0;
    ASSERT_EQ(PageEntryCount, 3);
    ASSERT_TRUE(IsValidPageEntry(CurrentPageEntry));
    const PageEntry& entry = PageTable[CurrentPageEntry];
    EXPECT_EQ(entry.id, 4103);
    EXPECT_EQ(std::u16string(entry.name), u"Scan 5");
    EXPECT_EQ(entry.resolution, 300);
    EXPECT_EQ(entry.flags, 0);
    SpriteArea* scan = nullptr;
    // ReadScanFile returns null on success and hands back the sprite through its out parameter;
    // SpriteAreaPtr then takes it so it is freed.
    ASSERT_EQ(ReadScanFile(PageScanFilePath(4103).c_str(), &scan), nullptr);
    SpriteAreaPtr owned(scan);
    EXPECT_EQ(PixelBytes(scan), PixelBytes(page.get()));
    // Wiping the table before reading shows that the three entries come back from the index file
    // written by AddScannedPage.
    std::memset(PageTable, 0, sizeof PageTable);
    ReadPageIndex();
    EXPECT_EQ(PageEntryCount, 3) << "the index was written";
}

// The current entry's data file is written first as a baseline, then the table is made to look
// full so AddOpenedImagePage must refuse, and the baseline must be unchanged.
TEST_F(PageFiles, ARefusedPageWritesNothingOverTheCurrentPage) {
    AddEntry(MakeEntry(0, u"Current"));
    CurrentPageEntry = 0;
    GiveCurrentRecordOneStave();
    WritePageDataFile(nullptr);
    const Bytes data = ReadFileBytes(EntryDataFilePath(0, false));
    ASSERT_FALSE(data.empty());
    PageEntryCount = kMaxPageEntries;
    SpriteAreaPtr page = LoadPageImage(2);
    EXPECT_FALSE(AddOpenedImagePage());
    EXPECT_TRUE(Shown(kMsgTooManyScannedPages));
    // The real count is restored so teardown sees only the one entry that exists.
    PageEntryCount = 1;
    EXPECT_EQ(ReadFileBytes(EntryDataFilePath(0, false)), data);
}

TEST_F(PageFiles, DataFilesAreWrittenAsVersion6AndTheScoresOwnCopyIsPreferred) {
    AddEntry(MakeEntry(40, u"Page"));
    CurrentPageEntry = 0;
    // A stale copy of the score's that describes another page now.
    ASSERT_TRUE(EnsurePageDataFolder(40, true));
    // The stale score copy holds version byte 6; writing the page's data file must delete it.
    WriteFileBytes(EntryDataFilePath(40, true), {0, 6, 0, 0});
    GiveCurrentRecordOneStave();
    WritePageDataFile(nullptr);
    EXPECT_FALSE(Exists(EntryDataFilePath(40, true)));
    const Bytes data = ReadFileBytes(EntryDataFilePath(40, false));
    ASSERT_GE(data.size(), 4u);
    // The first byte holds the stave count and the second the data version.
    EXPECT_EQ(data[0], 1) << "one stave";
    EXPECT_EQ(data[1], kPageStoreDataVersion);

    ScoreRecord& record = RecognitionPageRecord;
    // A stave count of 9 set beforehand shows that ReadPageDataFile replaces the record's
    // contents.
    record.staveCount = 9;
    int32_t entry = 0;
    ReadPageDataFile(&record, &entry);
    ASSERT_EQ(record.staveCount, 1);
    EXPECT_EQ(record.rows[0].right, 90);
    EXPECT_EQ(record.rows[0].lineSpacing, 5.0);

    // The score's copy wins while it exists; without any file the page has no staves.
    ASSERT_TRUE(EnsurePageDataFolder(40, true));
    // The page's own file is moved into the score's folder, so the single stave read next can only
    // come from the score's copy.
    std::filesystem::copy_file(Utf8(EntryDataFilePath(40, false)),
                               Utf8(EntryDataFilePath(40, true)));
    std::filesystem::remove(Utf8(EntryDataFilePath(40, false)));
    ReadPageDataFile(&record, &entry);
    EXPECT_EQ(record.staveCount, 1);
    std::filesystem::remove(Utf8(EntryDataFilePath(40, true)));
    ReadPageDataFile(&record, &entry);
    EXPECT_EQ(record.staveCount, 0);
}

TEST_F(PageFiles, SelectingAnEntryLoadsItsPage) {
    SpriteAreaPtr page = LoadPageImage(3);
    CopyEntryText(CurrentPageName, kPageNameUnits, u"Loaded");
    CurrentPageResolution = 240;
    ASSERT_TRUE(AddScannedPage(true));
    const int32_t loaded = CurrentPageEntry;
    // Releasing the images and zeroing the resolution forces SelectPageListEntry to restore
    // pixels, resolution 240 and name from the stored files.
    ReleasePageImageAreas();
    AddEntry(MakeEntry(9, u"No scan file"));
    CurrentPageResolution = 0;

    ASSERT_TRUE(SelectPageListEntry(loaded, false, true)) << ShownTexts();
    EXPECT_EQ(CurrentPageEntry, loaded);
    ASSERT_NE(PageImageArea, nullptr);
    EXPECT_EQ(PixelBytes(PageImageArea), PixelBytes(page.get()));
    EXPECT_EQ(CurrentPageResolution, 240);
    EXPECT_EQ(std::u16string(CurrentPageName), u"Loaded");

    // Entry 1 has id 9 and no scan file, so selecting it fails and both the cannot-open and the
    // no-memory messages appear.
    EXPECT_FALSE(SelectPageListEntry(1, false, true));
    EXPECT_TRUE(Shown(kMsgFileCannotOpenPrefix));
    EXPECT_TRUE(Shown(kMsgNoMemoryToProcessPage));
}

TEST_F(PageFiles, TemporaryFoldersGoButNothingOutsideTheWorkingFolder) {
    // TDir folders, ScanData and Transfer inside the working folder count as temporary; Dir0000
    // and a TDir folder outside the working folder must survive.
    for (const char16_t* name : {u"TDir0000", u"TDir0001", u"Dir0000"})
        std::filesystem::create_directories(Utf8(WorkingPath(name)));
    WriteFileBytes(WorkingPath(u"TDir0000/Data0000"), {1});
    WriteFileBytes(WorkingPath(u"Dir0000/Data0000"), {1});
    WriteFileBytes(WorkingPath(u"ScanData"), {1});
    WriteFileBytes(WorkingPath(u"Transfer"), {1});
    std::filesystem::create_directories(Utf8(OutsidePath(u"TDir0000")));
    WriteFileBytes(OutsidePath(u"TDir0000/Data0000"), {1});
    RemoveScanTempFolders();
    EXPECT_FALSE(Exists(WorkingPath(u"TDir0000")));
    EXPECT_FALSE(Exists(WorkingPath(u"TDir0001")));
    EXPECT_FALSE(Exists(WorkingPath(u"ScanData")));
    EXPECT_FALSE(Exists(WorkingPath(u"Transfer")));
    EXPECT_TRUE(Exists(WorkingPath(u"Dir0000/Data0000")));
    EXPECT_TRUE(Exists(OutsidePath(u"TDir0000/Data0000")));

    // Without a known working folder no page path exists, so nothing is deleted anywhere.
    const std::u16string saved = AppDataFolder;
    // An empty AppDataFolder gives empty page paths, so the cleanup has nothing to delete; the
    // saved text, terminator included, is copied back afterwards.
    AppDataFolder[0] = 0;
    EXPECT_TRUE(PageScanFilePath(0).empty());
    EXPECT_TRUE(EntryDataFilePath(0, false).empty());
    RemoveScanTempFolders();
    std::copy(saved.c_str(), saved.c_str() + saved.size() + 1, AppDataFolder);
}

} // namespace
} // namespace page_store_test
