/*
 * Tests importing a page package: a single leading byte, a fixed-size record describing the page,
 * then three blobs, each preceded by a 32-bit length. BuildPackage writes that layout with the
 * fixture's little-endian writers. Each test writes the bytes to a path outside the working folder
 * and calls ImportPagePackage. It then checks the page table, the files that appear under Dir0000
 * and the message boxes the headless UI recorded. The PageStoreTest fixture resets the page
 * store's globals and gives every test a fresh folder.
 */
#include "document/page_package.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pages/page_files.h"
#include "pages/page_index.h"
#include "pages/page_store_messages.h"
#include "pages/scan_file.h"
#include "platform/binary_file.h"
#include "platform/headless/recorded_ui.h"
#include "score/page_data_file.h"
#include "tests/pages/page_store_fixture.h"
#include "tests/platform/image_test_support.h"

namespace page_store_test {
namespace {

using PagePackage = PageStoreTest;

// Its defaults fill every field with values the import must either keep or drop, so a test changes
// only the field it is about.
struct Package {
    std::u16string name = u"Imported page";
    // Every listed flag bit plus 3 << 16 (0x30000); the first test expects only
    // kPageStavesFromFile and kPageFiledWithStaveFile to survive the import.
    int32_t flags = kPageMarked | kPageStavesFromFile | kPageSelected | kPageGroupCollapsed |
                    kPageOutcomePending | kPageReadUnedited | kPageInsertPosition |
                    kPageFiledWithStaveFile | kPageMarkedOnArrival | kPageWorkingDocument |
                    (3 << 16);
    // In file order: the scan file, the page data and the third file, which lands as KRWI<id> in
    // the working folder.
    Bytes blobs[3];
    // This lets a test claim a size that differs from the bytes that follow. A shorter vector
    // overrides only the first blobs, e.g. {3, 1000000, 0} makes blob 1 claim a million bytes with
    // none behind it.
    std::vector<int32_t> lengths; // stored lengths; the blob sizes when empty
};

// The size check after the record catches any field that no longer adds up to kPackageRecordBytes,
// before the blobs are appended.
Bytes BuildPackage(const Package& p) {
    // The leading byte sits outside the record, which is why the size check below adds 1.
    Bytes out = {7};
    PutLe16(out, 77);                    // id
    // Pads with zeros to 256 units or writes only the first 256, so a 300-unit name reaches the
    // file as 256 units.
    PutText(out, p.name, 256);           // name
    PutLe16(out, 400);                   // resolution
    out.insert(out.end(), {4, 0, 0, 0}); // state 4, padding
    PutLe32(out, p.flags);
    PutLe32(out, 5);                 // pageId
    // The first and last of these bytes are the values the first test finds in reserved1[0] and
    // reserved2[7].
    for (int32_t i = 0; i < 16; ++i) // reserved
        out.push_back(static_cast<uint8_t>(0xA0 + i));
    PutLe64(out, 1700000000); // removedTime
    PutText(out, u"C:\\Other\\Score.opt", 260);
    // Written as 16 bits, -3 becomes the bytes FD FF.
    PutLe16(out, -3); // scorePageNumber
    out.insert(out.end(), 6, 0);
    EXPECT_EQ(out.size(), 1u + kPackageRecordBytes);
    for (size_t b = 0; b < 3; ++b) {
        // A stored length, when one is given, replaces the real size, but the real blob bytes
        // still follow it.
        PutLe32(out, b < p.lengths.size() ? p.lengths[b] : static_cast<int32_t>(p.blobs[b].size()));
        out.insert(out.end(), p.blobs[b].begin(), p.blobs[b].end());
    }
    return out;
}

// A scan file of a small page, as the page store writes it.
Bytes ScanFileBytes() {
    // WriteScanFile is expected to return nullptr here. The bytes read back are what the import
    // must copy unchanged into Scan0002.
    SpriteAreaPtr page = MakeSprite(64, 40, kSpriteMode1Bit);
    FillPattern(page.get(), 3);
    const std::u16string path = OutsidePath(u"scan");
    EXPECT_EQ(WriteScanFile(page.get(), path.c_str()), nullptr);
    return ReadFileBytes(path);
}

// With ids 0, 1 and 3 taken, the lowest free id is 2, while the new entry is appended as table
// index 3.
TEST_F(PagePackage, APackageBecomesANewPageUnderTheLowestFreeId) {
    for (int16_t id : {0, 1, 3})
        AddEntry(MakeEntry(id, u"Page"));
    Package p;
    p.blobs[0] = ScanFileBytes();
    p.blobs[1] = Bytes(kEmptyPageData, kEmptyPageData + sizeof kEmptyPageData);
    p.blobs[2] = {'K', 'R', 'W'};
    const std::u16string path = OutsidePath(u"page.sgx");
    WriteFileBytes(path, BuildPackage(p));

    // On failure, ShownTexts prints every recorded message box, which usually names the refusal.
    ASSERT_TRUE(ImportPagePackage(path.c_str())) << ShownTexts();
    ASSERT_EQ(PageEntryCount, 4);
    const PageEntry& entry = PageTable[3];
    EXPECT_EQ(entry.id, 2);
    EXPECT_EQ(CurrentPageEntry, 3) << "the new page is shown";
    EXPECT_EQ(std::u16string(entry.name), u"Imported page");
    EXPECT_EQ(entry.resolution, 400);
    // The package's pageId of 5 is not reused.
    EXPECT_NE(entry.pageId, 5);
    EXPECT_EQ(entry.reserved1[0], 0xA0);
    EXPECT_EQ(entry.reserved2[7], 0xAF);
    // What described the page in the other working folder does not come along.
    EXPECT_EQ(entry.state, kPageNotRead);
    // Of the many flags written, only these two survive, and the bits from 3 << 16 are cleared as
    // well.
    EXPECT_EQ(entry.flags, kPageStavesFromFile | kPageFiledWithStaveFile);
    EXPECT_EQ(entry.scorePath[0], 0);
    EXPECT_EQ(entry.scorePageNumber, 0);
    EXPECT_EQ(entry.removedTime, 0);

    // The file names take the new id as four digits: id 2 gives Scan0002, Data0002 and KRWI0002.
    const std::u16string folder = WorkingPath(u"Dir0000/");
    EXPECT_EQ(ReadFileBytes(folder + u"Scan0002"), p.blobs[0]);
    EXPECT_EQ(ReadFileBytes(folder + u"Data0002"), p.blobs[1]);
    EXPECT_EQ(ReadFileBytes(folder + u"KRWI0002"), p.blobs[2]);
    // The index knows the page, so its files are never left without an entry.
    std::memset(PageTable, 0, sizeof PageTable);
    ReadPageIndex();
    EXPECT_EQ(PageEntryCount, 4);
}

// A handwritten page keeps only kPageEntryHandwritten and enters as kPageInScore rather than
// kPageNotRead. Its name of 300 units is written as 256 and kept as 255.
TEST_F(PagePackage, AHandwrittenPageStaysAScorePageAndNamesAreCut) {
    Package p;
    p.name = std::u16string(300, u'N');
    p.flags = kPageEntryHandwritten | kPageMarked;
    const std::u16string path = OutsidePath(u"hand.sgx");
    WriteFileBytes(path, BuildPackage(p));
    ASSERT_TRUE(ImportPagePackage(path.c_str()));
    ASSERT_EQ(PageEntryCount, 1);
    EXPECT_EQ(std::u16string(PageTable[0].name), std::u16string(255, u'N'));
    EXPECT_EQ(PageTable[0].flags, kPageEntryHandwritten);
    EXPECT_EQ(PageTable[0].state, kPageInScore);
}

// Each case must fail, leave the one existing entry alone, show kMsgPagePackageDamaged and write
// no files under id 1, which is the lowest free id after entry 0.
TEST_F(PagePackage, DamagedPackagesFileNothing) {
    AddEntry(MakeEntry(0, u"Page"));
    Package beyond;
    beyond.blobs[0] = {1, 2, 3};
    beyond.lengths = {3, 1000000, 0};
    Package negative;
    negative.lengths = {0, -5, 0};
    Bytes cut = BuildPackage(Package{});
    // The header fields take 1 + 2 + 512 + 2 + 4 + 4 + 4 + 16 + 8 = 553 bytes and the score path
    // adds 520 more, so cutting at 600 ends the file inside the path.
    cut.resize(600);
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {{"a blob longer than the file", BuildPackage(beyond)},
                          {"a negative length", BuildPackage(negative)},
                          {"a cut record", cut},
                          {"no blobs", Bytes(1 + kPackageRecordBytes, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, so Shown sees only this case's boxes.
        ResetRecordedUi();
        const std::u16string path = OutsidePath(u"bad.sgx");
        WriteFileBytes(path, c.file);
        EXPECT_FALSE(ImportPagePackage(path.c_str()));
        EXPECT_EQ(PageEntryCount, 1);
        EXPECT_TRUE(Shown(kMsgPagePackageDamaged)) << ShownTexts();
        EXPECT_FALSE(Exists(WorkingPath(u"Dir0000/Scan0001")));
        EXPECT_FALSE(Exists(WorkingPath(u"Dir0000/Data0001")));
    }

    ResetRecordedUi();
    // Shown compares only the text before the message's first '%', so a prefix message matches
    // whatever path was filled in.
    EXPECT_FALSE(ImportPagePackage(OutsidePath(u"missing.sgx").c_str()));
    EXPECT_TRUE(Shown(kMsgFileCannotOpenPrefix));
    // With the table full, the import is refused with kMsgTooManyScannedPages, even though bad.sgx
    // from the loop still exists.
    PageEntryCount = kMaxPageEntries;
    EXPECT_FALSE(ImportPagePackage(OutsidePath(u"bad.sgx").c_str()));
    EXPECT_TRUE(Shown(kMsgTooManyScannedPages));
    PageEntryCount = 1;
}

} // namespace
} // namespace page_store_test
