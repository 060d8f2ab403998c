// Opening files through the open queue: page images become pages of the working folder with
// their scan and data files, and survive a restart of the program.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <map>

#include "document/score_page_files.h"
#include "pages/page_files.h"
#include "pages/page_index.h"
#include "pages/page_store_messages.h"
#include "pages/scan_file.h"
#include "platform/headless/recorded_ui.h"
#include "platform/settings_groups.h"
#include "platform/sprite_area.h"
#include "platform/tiff_file.h"
#include "document/open_queue.h"
#include "score/score_state.h"
#include "tests/pages/page_store_fixture.h"
#include "tests/platform/image_test_support.h"

namespace page_store_test {
namespace {

using ImageImport = PageStoreTest;

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;

// A 1-bit page whose ink differs from page to page and keeps away from the page's edge (page
// preparation clears a frame of two pixels).
SpriteAreaPtr MakePage(int32_t k) {
    // The ink stays at least 10 pixels inside every edge, well clear of the two-pixel frame that
    // page preparation clears.
    SpriteAreaPtr page = MakeSprite(kWidth, kHeight, kSpriteMode1Bit);
    for (int32_t y = 10; y < kHeight - 10; ++y)
        for (int32_t x = 10; x < kWidth - 10; ++x)
            if ((x * (k + 3) + y * (k + 1)) % (7 + k) == 0 || (y > 40 + 10 * k && y < 45 + 10 * k))
                SetBit(page.get(), x, y);
    return page;
}

// Writes the pages as one TIFF file, 1 bit per pixel, 300 dpi; bigEndian writes a "MM" file.
void WriteTiff(const std::u16string& path, const std::vector<SpriteArea*>& pages,
               bool bigEndian = false) {
    // libtiff's "l" and "b" mode letters choose little- ("II") or big-endian ("MM") byte order.
    TIFF* tiff = TIFFOpen(Utf8(path).c_str(), bigEndian ? "wb" : "wl");
    ASSERT_NE(tiff, nullptr);
    for (SpriteArea* page : pages) {
        const SpriteInfo info = InfoOf(page);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(info.width));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(info.height));
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        // With MINISWHITE a set bit is black, matching the set bits of the sprite's ink.
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 300.0);
        // One bit a pixel, so a row takes width / 8 bytes rounded up: 160 pixels give 20 bytes.
        std::vector<uint8_t> row(static_cast<size_t>((info.width + 7) / 8));
        for (int32_t y = 0; y < info.height; ++y) {
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = kReversedBits[RowOf(page, y)[i]];
            TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0);
        }
        // Each call closes one directory, so every page becomes its own directory (one image) of
        // the same file.
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
}

// A stave position file: per stave lines, joined, left, top, width, height.
void WriteStaveFile(const std::u16string& path, const std::vector<std::array<int32_t, 6>>& staves) {
    Bytes bytes;
    // The stave count comes first, then six little-endian 32-bit values for each stave.
    PutLe32(bytes, static_cast<int32_t>(staves.size()));
    for (const auto& stave : staves)
        for (int32_t v : stave)
            PutLe32(bytes, v);
    WriteFileBytes(path, bytes);
}

// Appends entries straight into the global open queue the way an outside request would, each with
// the same type hint.
void Queue(std::initializer_list<std::u16string> paths, const std::u16string& hint = u"") {
    for (const std::u16string& path : paths) {
        // The path must be strictly shorter than an entry, so that its terminating zero still
        // fits.
        ASSERT_LT(path.size(), static_cast<size_t>(kOpenQueueEntryUnits));
        // The copy runs to size() + 1 so the terminating zero goes into the entry too.
        std::copy(path.c_str(), path.c_str() + path.size() + 1, OpenQueue[OpenQueueCount]);
        std::copy(hint.c_str(), hint.c_str() + hint.size() + 1, OpenQueueTypeHints[OpenQueueCount]);
        ++OpenQueueCount;
    }
}

// Pages match only when width, height, mode and every pixel agree; sprites of another size or mode
// are never equal.
bool SamePixels(SpriteArea* a, SpriteArea* b) {
    const SpriteInfo ia = InfoOf(a);
    const SpriteInfo ib = InfoOf(b);
    if (ia.width != ib.width || ia.height != ib.height || ia.mode != ib.mode)
        return false;
    for (int32_t y = 0; y < ia.height; ++y)
        for (int32_t x = 0; x < ia.width; ++x)
            if (BitAt(a, x, y) != BitAt(b, x, y))
                return false;
    return true;
}

// Reads back the scan file stored for a page id; a failed read leaves the area null, which callers
// check.
SpriteAreaPtr DecodeScan(int16_t id) {
    SpriteArea* area = nullptr;
    EXPECT_EQ(ReadScanFile(PageScanFilePath(id).c_str(), &area), nullptr);
    return SpriteAreaPtr(area);
}

// The TIFF has three directories and a stave file named after it, so each page must be filed with
// the stave positions from that file.
TEST_F(ImageImport, AThreePageTiffWithAStaveFileBecomesThreePagesThatSurviveARestart) {
    std::vector<SpriteAreaPtr> pages;
    for (int32_t k = 0; k < 3; ++k)
        pages.push_back(MakePage(k));
    const std::u16string tif = OutsidePath(u"page.tif");
    WriteTiff(tif, {pages[0].get(), pages[1].get(), pages[2].get()});
    WriteStaveFile(tif + u".stv", {{5, 0, 12, 20, 130, 16}, {5, 1, 12, 60, 130, 16}});
    Queue({tif});
    // A successful run must empty the queue and clear the OpeningFiles flag.
    OpenQueuedFiles();

    EXPECT_EQ(OpenQueueCount, 0);
    EXPECT_FALSE(OpeningFiles);
    ASSERT_EQ(PageEntryCount, 3) << ShownTexts();
    struct Filed {
        int16_t id;
        std::u16string name;
        int16_t resolution;
    };
    std::vector<Filed> filed;
    for (int32_t i = 0; i < 3; ++i) {
        const PageEntry& entry = PageTable[i];
        SCOPED_TRACE(Utf8(entry.name));
        filed.push_back({entry.id, entry.name, entry.resolution});
        // Pages of a multi-page file are named after the file with " pg" and their number before
        // the extension: page pg1.tif, page pg2.tif, page pg3.tif.
        EXPECT_EQ(std::u16string(entry.name), u"page pg" + std::u16string(1, u'1' + i) + u".tif");
        EXPECT_EQ(entry.resolution, 300);
        // The pages arrive unread and carry both stave flags, since their staves come from the
        // file.
        EXPECT_EQ(entry.state, kPageNotRead);
        EXPECT_EQ(entry.flags & (kPageStavesFromFile | kPageFiledWithStaveFile),
                  kPageStavesFromFile | kPageFiledWithStaveFile);
        // Each page gets its own scan file and data file, both found by its id.
        EXPECT_TRUE(Exists(PageScanFilePath(entry.id)));
        EXPECT_TRUE(Exists(EntryDataFilePath(entry.id, false)));
    }
    EXPECT_NE(filed[0].id, filed[1].id);
    EXPECT_NE(filed[1].id, filed[2].id);
    // No message box may have been shown; ShownTexts lists any that were, to explain a failure.
    EXPECT_TRUE(TheRecordedUi().boxes.empty()) << ShownTexts();

    // A restart: nothing of the page table is left in memory.
    std::memset(PageTable, 0, sizeof PageTable);
    // The count and the current entry are reset too, so that ReadPageIndex starts from nothing.
    PageEntryCount = 0;
    CurrentPageEntry = -1;
    // Only the index on disk can bring the three pages back, with the same ids, names and
    // resolutions as before.
    ReadPageIndex();
    ASSERT_EQ(PageEntryCount, 3);
    for (int32_t i = 0; i < 3; ++i) {
        const PageEntry& entry = PageTable[i];
        SCOPED_TRACE(Utf8(entry.name));
        EXPECT_EQ(entry.id, filed[static_cast<size_t>(i)].id);
        EXPECT_EQ(std::u16string(entry.name), filed[static_cast<size_t>(i)].name);
        EXPECT_EQ(entry.resolution, filed[static_cast<size_t>(i)].resolution);
        SpriteAreaPtr scan = DecodeScan(entry.id);
        ASSERT_NE(scan, nullptr);
        // The stored scan must hold exactly the pixels of the page it came from, so preparation
        // changed nothing inside the cleared frame.
        EXPECT_TRUE(SamePixels(scan.get(), pages[static_cast<size_t>(i)].get()));

        ScoreRecord& record = CurrentPageRecord;
        // The page index i picks which page's data file fills the shared CurrentPageRecord.
        ReadPageDataFile(&record, &i);
        ASSERT_EQ(record.staveCount, 2);
        EXPECT_EQ(record.rows[0].left, 12);
        EXPECT_EQ(record.rows[0].top, 20);
        // Right is left plus width (12 + 130 = 142) and bottom is top plus height (20 + 16 = 36).
        EXPECT_EQ(record.rows[0].right, 142);
        EXPECT_EQ(record.rows[0].bottom, 36);
        EXPECT_EQ(record.rows[1].top, 60);
        EXPECT_EQ(record.rows[1].lineCount, 5);
        // The second stave's joined value of 1 puts it in the group of the first.
        EXPECT_EQ(record.rows[1].group, record.rows[0].group) << "the second stave is joined";
        EXPECT_EQ(record.samplesPresent[1], 1);
        // The sample checked equals the height 16 that the stave file gives each stave.
        EXPECT_EQ(record.lineSamples[1][4][500], 16);
    }
}

// With autoReadAlways set, a page must be marked on arrival and queued for reading at once.
TEST_F(ImageImport, PagesMarkedOnArrivalAreReadAtOnce) {
    GeneralSettings.autoReadAlways = true;
    SpriteAreaPtr page = MakePage(0);
    const std::u16string tif = OutsidePath(u"one.tif");
    WriteTiff(tif, {page.get()});
    Queue({tif});
    OpenQueuedFiles();
    ASSERT_EQ(PageEntryCount, 1) << ShownTexts();
    // A TIFF with only one page keeps its own name, with no " pg1" added.
    EXPECT_EQ(std::u16string(PageTable[0].name), u"one.tif");
    EXPECT_EQ(PageTable[0].flags & (kPageMarked | kPageMarkedOnArrival),
              kPageMarked | kPageMarkedOnArrival);
    ASSERT_FALSE(ReadingRequests().empty());
    // The request holds the page's table index, 0 here.
    EXPECT_EQ(ReadingRequests().front(), 0);
}

// One TIFF carries a JPEG name and the other no extension at all, so both must be recognised by
// their first bytes.
TEST_F(ImageImport, ImagesAreKnownByTheirFirstBytesWhenTheNameSaysOtherwise) {
    SpriteAreaPtr page = MakePage(1);
    const std::u16string lying = OutsidePath(u"photo.jpg");
    const std::u16string bare = OutsidePath(u"scan");
    WriteTiff(lying, {page.get()});
    WriteTiff(bare, {page.get()}, true);
    // The first byte 'M' shows that the bare file really is big-endian.
    ASSERT_EQ(ReadFileBytes(bare)[0], 'M');
    // Stave files keep the pages as they are, so the scans can be compared with them.
    for (const std::u16string& image : {lying, bare})
        WriteStaveFile(image + u".stv", {{5, 0, 12, 20, 130, 16}});
    Queue({lying, bare});
    OpenQueuedFiles();
    ASSERT_EQ(PageEntryCount, 2) << ShownTexts();
    // The names are kept as given, even the misleading one.
    EXPECT_EQ(std::u16string(PageTable[0].name), u"photo.jpg");
    EXPECT_EQ(std::u16string(PageTable[1].name), u"scan");
    for (int32_t i = 0; i < 2; ++i) {
        SpriteAreaPtr scan = DecodeScan(PageTable[i].id);
        ASSERT_NE(scan, nullptr);
        EXPECT_TRUE(SamePixels(scan.get(), page.get()));
    }
}

TEST_F(ImageImport, QueuedFilesOpenInOrderOfTheirPaths) {
    WriteFileBytes(OutsidePath(u"a.txt"), {'h', 'i', '!', '!'});
    // The paths are queued out of order; A.opt, b.tif and c.pdf are never written, and a.txt is
    // not an image.
    Queue({OutsidePath(u"b.tif"), OutsidePath(u"A.opt"), OutsidePath(u"a.txt"),
           OutsidePath(u"c.pdf")});
    // d has no extension and is sent to the PDF import only by its type hint.
    Queue({OutsidePath(u"d")}, u".pdf");
    OpenQueuedFiles();
    const std::vector<RecordedMessageBox>& boxes = TheRecordedUi().boxes;
    // Four boxes come out in sorted path order: A.opt, b.tif, c.pdf, d; a.txt gives none.
    ASSERT_EQ(boxes.size(), 4u) << ShownTexts();
    // A.opt cannot be opened, b.tif is no TIFF, a.txt is skipped, the PDF files go to the PDF
    // import (c.pdf by its name, d by its hint).
    EXPECT_NE(boxes[0].text.find(u"A.opt"), std::u16string::npos);
    EXPECT_EQ(boxes[1].text, u"TIFF didn't Open");
    EXPECT_NE(boxes[2].text.find(u"c.pdf"), std::u16string::npos);
    EXPECT_NE(boxes[3].text.find(u"/d"), std::u16string::npos);
    EXPECT_EQ(OpenQueueCount, 0);
}

// Every entry is filled to its last unit with no terminating zero, and the count is far beyond the
// queue's capacity.
TEST_F(ImageImport, ADamagedQueueNeitherOverflowsNorReadsPastItsEntries) {
    for (int32_t i = 0; i < kOpenQueueCapacity; ++i) {
        std::fill(OpenQueue[i], OpenQueue[i] + kOpenQueueEntryUnits, u'x');
        std::fill(OpenQueueTypeHints[i], OpenQueueTypeHints[i] + kOpenQueueEntryUnits, u'y');
    }
    OpenQueueCount = 100000;
    OpenQueuedFiles();
    // The run must drop the whole queue, open nothing and show no message.
    EXPECT_EQ(OpenQueueCount, 0);
    EXPECT_EQ(PageEntryCount, 0);
    EXPECT_TRUE(TheRecordedUi().boxes.empty()) << ShownTexts();
}

TEST_F(ImageImport, FirstBytesNameTheirType) {
    struct Case {
        Bytes head;
        std::u16string extension;
    };
    // Only the two TIFF byte orders, the PDF header and a JPEG whose third marker byte is E0 are
    // named; the E1 JPEG, a TIFF header cut to three bytes and a BMP header all give no extension.
    const Case cases[] = {
        {{0x49, 0x49, 0x2A, 0x00, 9}, u".tif"},
        {{0x4D, 0x4D, 0x00, 0x2A}, u".tif"},
        {{'%', 'P', 'D', 'F', '-'}, u".pdf"},
        {{0xFF, 0xD8, 0xFF, 0xE0}, u".jpg"},
        {{0xFF, 0xD8, 0xFF, 0xE1}, u""},
        {{0x49, 0x49, 0x2A}, u""},
        {{'B', 'M', 0, 0}, u""},
    };
    const std::u16string path = OutsidePath(u"head");
    for (const Case& c : cases) {
        WriteFileBytes(path, c.head);
        // The '?' shows whether the call really wrote a result, even an empty one.
        char16_t extension[kSniffedExtensionUnits] = {u'?'};
        SniffFileType(path.c_str(), extension);
        EXPECT_EQ(std::u16string(extension), c.extension) << c.head.size();
    }
    char16_t none[kSniffedExtensionUnits] = {u'?'};
    SniffFileType(OutsidePath(u"missing").c_str(), none);
    // A missing file also gives an empty extension.
    EXPECT_EQ(none[0], 0);
    // The extension is matched without regard to case: ".TIFF" and ".Sgx" are both recognised.
    EXPECT_EQ(OpenCommandForExtension(u".TIFF"), kOpenTiff);
    EXPECT_EQ(OpenCommandForExtension(u".Sgx"), kOpenPagePackage);
    EXPECT_EQ(OpenCommandForExtension(u".txt"), kOpenNothing);
}

// Six paths go into a list of five, so the first one added drops out and 2.opt becomes the last.
TEST_F(ImageImport, RecentFilesKeepFivePathsMostRecentFirst) {
    for (const char16_t* path :
         {u"C:\\1.opt", u"C:\\2.opt", u"C:\\3.opt", u"C:\\4.opt", u"C:\\5.opt", u"C:\\6.opt"})
        AddRecentFile(path);
    ASSERT_EQ(GlobalSettings.recentFileCount, 5);
    EXPECT_EQ(std::u16string(GlobalSettings.recentFiles[0]), u"C:\\6.opt");
    EXPECT_EQ(std::u16string(GlobalSettings.recentFiles[4]), u"C:\\2.opt");
    // This path differs from C:\4.opt only in case, so it counts as the same file. It moves to the
    // front with its new spelling, and the count stays 5 because the old entry goes. 2.opt stays
    // last.
    AddRecentFile(u"c:\\4.OPT");
    EXPECT_EQ(GlobalSettings.recentFileCount, 5);
    EXPECT_EQ(std::u16string(GlobalSettings.recentFiles[0]), u"c:\\4.OPT");
    EXPECT_EQ(std::u16string(GlobalSettings.recentFiles[1]), u"C:\\6.opt");
    EXPECT_EQ(std::u16string(GlobalSettings.recentFiles[4]), u"C:\\2.opt");
    // A path that does not fit an entry is not remembered cut short.
    AddRecentFile(std::u16string(300, u'a').c_str());
    EXPECT_EQ(std::u16string(GlobalSettings.recentFiles[0]), u"c:\\4.OPT");

    char16_t text[300];
    // An item is its position plus one, a space and the name after the last backslash: "1 4.OPT".
    FormatRecentFileItem(0, text, 300);
    EXPECT_EQ(std::u16string(text), u"1 4.OPT");
    // A position beyond the five entries gives an empty text.
    FormatRecentFileItem(5, text, 300);
    EXPECT_EQ(text[0], 0);
    // A buffer of four units holds three characters and the terminating zero, so "2 6.opt" is cut
    // to "2 6".
    FormatRecentFileItem(1, text, 4);
    EXPECT_EQ(std::u16string(text), u"2 6");
}

} // namespace
} // namespace page_store_test
