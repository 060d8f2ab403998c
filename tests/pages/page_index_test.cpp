/*
 * Checks the page index file and the page entries it lists. WritePageIndex stores the table and
 * ReadPageIndex loads it, while BuildIndex writes hand-made indexes in the layouts of versions 1
 * to 5 so the reader can be checked against each one. ReadAgain wipes the table, the count and the
 * reserved word before every read, so each result comes only from the file. Further cases cover
 * damaged files, which are copied to "!Index.damaged", a failed write that must leave the old
 * index, the purge of removed entries on reading, and how deleting an entry shifts the current
 * entry and the stave-problem list.
 */
#include "pages/page_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>

#include "pages/page_files.h"
#include "pages/page_store_messages.h"
#include "document/page_lifecycle.h"
#include "pages/page_table.h"
#include "platform/binary_file.h"
#include "platform/clock.h"
#include "platform/headless/recorded_ui.h"
#include "pages/page_folders.h"
#include "tests/pages/page_store_fixture.h"

namespace page_store_test {
namespace {

using PageIndex = PageStoreTest;

// The index file sits in the working folder under the name "!Index".
std::u16string IndexPath() {
    return WorkingPath(u"!Index");
}

// Returns a path of exactly units code units (for units of 10 or more): the 10-unit prefix is
// followed by letters chosen by position, so LongPath(12) ends in "kl" because 10 % 26 gives 'k'.
std::u16string LongPath(size_t units) {
    std::u16string path = u"C:\\Scores\\";
    while (path.size() < units)
        path += u'a' + static_cast<char16_t>(path.size() % 26);
    return path;
}

// The reserved word is zeroed too, so a later check for 0x1234 or 0x5A5A proves the value was read
// from the file.
void ReadAgain() {
    std::memset(PageTable, 0, sizeof PageTable);
    PageEntryCount = 0;
    PageIndexReserved = 0;
    ReadPageIndex();
}

// One entry of a hand-made index of the given version.
struct StoredEntry {
    // The defaults make one plain, valid entry; each case changes only the fields it is about.
    int32_t id = 1;
    std::u16string name = u"Page";
    int32_t resolution = 300;
    // Written as a single byte in every version.
    uint8_t state = 0;
    int32_t flags = 0;
    // Each version stores this value, so every layout case expects 99 back.
    int32_t pageId = 99;
    int64_t removedTime = 0;
    // Left empty by default; only versions 3 and later write a path at all.
    std::u16string path;
    int32_t pathBytes = 260; // the stored length field (version 5)
    int16_t scorePageNumber = 0;
};

// This sentinel means "use entries.size()", so callers can still pass any other count, including
// negative ones such as -6.
constexpr int32_t kEntriesCount = INT32_MIN;

// The stored path field holds at most this many bytes of text, whatever its length field says.
constexpr int32_t kMostPathBytesWritten = 1040;

// Version 1 has no header, version 2 starts with its own marker, and version 3 and later start
// with the marker followed by one version byte, which is why byte 4 is the version byte patched by
// the damage cases.
Bytes BuildIndex(int32_t version, const std::vector<StoredEntry>& entries,
                 int32_t count = kEntriesCount) {
    Bytes out;
    if (count == kEntriesCount)
        count = static_cast<int32_t>(entries.size());
    if (version == 2) {
        PutLe32(out, kPageIndexVersion2Marker);
    } else if (version >= 3) {
        PutLe32(out, kPageIndexMarker);
        out.push_back(static_cast<uint8_t>(version));
    }
    PutLe32(out, count);
    // The reserved word written after the count, which every version is expected to read back as
    // 0x5A5A.
    PutLe32(out, 0x5A5A);
    for (const StoredEntry& e : entries) {
        PutLe32(out, e.id);
        // Version 1 keeps 40 bytes of names, one byte per unit with only its low byte, so é is
        // written as 0xE9; later versions write a text field of 40 or, from version 4, 256.
        if (version == 1) {
            for (int32_t i = 0; i < 40; ++i)
                out.push_back(i < static_cast<int32_t>(e.name.size())
                                  ? static_cast<uint8_t>(e.name[static_cast<size_t>(i)])
                                  : 0);
        } else {
            PutText(out, e.name, version >= 4 ? 256 : 40);
        }
        PutLe32(out, e.resolution);
        out.push_back(e.state);
        PutLe32(out, e.flags);
        PutLe32(out, e.pageId);
        // Versions 1 and 2 end each entry at the page id, which is why their removed time and
        // reserved bytes read back as zero.
        if (version < 3)
            continue;
        // The sixteen reserved bytes hold 1 to 16, so reserved1[0] reads back as 1 from version 3
        // onwards.
        for (int32_t i = 0; i < 16; ++i)
            out.push_back(static_cast<uint8_t>(i + 1));
        PutLe64(out, e.removedTime);
        if (version >= 5)
            PutLe32(out, e.pathBytes);
        // The path text gets min(length, 1040) / 2, with a length of 260 before version 5: a
        // default entry gets 130, a 700-byte field gets 350 and 0x7FFFFFF0 gets 520.
        PutText(out, e.path, std::min(version >= 5 ? e.pathBytes : 260, kMostPathBytesWritten) / 2);
        PutLe16(out, e.scorePageNumber);
    }
    return out;
}

TEST_F(PageIndex, EntriesReadBackWithTheirFieldsAndWholeScorePaths) {
    PageEntry a = MakeEntry(3, u"Etude pg1.tif", 400);
    a.state = kPageRead;
    a.flags = kPageMarked | kPageStavesFromFile | kPageSelected | kPageWarningsPending |
              kPageFiledWithStaveFile | kPageMarkedOnArrival | kPageWorkingDocument |
              kPageInsertPosition | (5 << kPageInsertPositionShift);
    a.pageId = 123456;
    for (int32_t i = 0; i < 8; ++i) {
        a.reserved1[i] = static_cast<uint8_t>(i + 10);
        a.reserved2[i] = static_cast<uint8_t>(200 - i);
    }
    a.removedTime = 1234567890123;
    // At 200 units the path is longer than the 130 units an older 260-byte field held, so reading
    // it back whole proves the newest layout keeps every unit.
    const std::u16string path = LongPath(200);
    CopyEntryText(a.scorePath, kPathUnits, path.c_str());
    a.scorePageNumber = -4;
    PageEntry b = MakeEntry(-1, u"Handwritten", 0);
    b.flags = kPageEntryHandwritten;
    AddEntry(a);
    AddEntry(b);
    // A value other than zero shows that the reserved word survives the round trip.
    PageIndexReserved = 0x1234;
    ASSERT_EQ(WritePageIndex(), 1);

    ReadAgain();
    ASSERT_EQ(PageEntryCount, 2);
    const PageEntry& r = PageTable[0];
    EXPECT_EQ(r.id, 3);
    EXPECT_EQ(std::u16string(r.name), u"Etude pg1.tif");
    EXPECT_EQ(r.resolution, 400);
    EXPECT_EQ(r.state, kPageRead);
    // What belonged to the last run (marks, selection, working-document mark) is gone.
    EXPECT_EQ(r.flags, kPageStavesFromFile | kPageWarningsPending | kPageFiledWithStaveFile |
                           kPageInsertPosition | (5 << kPageInsertPositionShift));
    EXPECT_EQ(r.pageId, 123456);
    EXPECT_EQ(0, std::memcmp(r.reserved1, a.reserved1, 8));
    EXPECT_EQ(0, std::memcmp(r.reserved2, a.reserved2, 8));
    EXPECT_EQ(r.removedTime, 1234567890123);
    EXPECT_EQ(std::u16string(r.scorePath), path) << "the whole path is kept";
    EXPECT_EQ(r.scorePageNumber, -4);
    EXPECT_EQ(PageTable[1].id, -1);
    // The handwritten entry was written with state 0, so the state seen after reading comes from
    // the reader.
    EXPECT_EQ(PageTable[1].state, kPageInScore) << "a handwritten page is always a score's";
    EXPECT_EQ(PageIndexReserved, 0x1234);
    EXPECT_TRUE(TheRecordedUi().boxes.empty()) << ShownTexts();
}

TEST_F(PageIndex, OlderIndexesAreReadInTheirOwnLayout) {
    const std::u16string path129 = LongPath(129);
    const std::u16string path200 = LongPath(200);
    struct Case {
        int32_t version;
        StoredEntry entry;
        std::u16string name;
        int32_t flags;
        std::u16string scorePath;
    };
    StoredEntry latin;
    latin.name = u"Sonate \u00e9";
    // The expected flags show which bits the reader keeps: 0x1234 comes back as 0x30 in versions 1
    // and 2, and as 0x1230 from version 3 on.
    latin.flags = 0x1234 | kPageMarked;
    StoredEntry shortPath;
    shortPath.path = path129;
    shortPath.flags = 0x1234;
    StoredEntry longPath = shortPath;
    longPath.path = path200;
    // A 129-unit path fits version 3's field whole; versions 4 and 5, each with 260 bytes, keep
    // only the first 130 units of the 200-unit path.
    const Case cases[] = {
        {1, latin, u"Sonate \u00e9", 0x30, u""},
        {2, latin, u"Sonate \u00e9", 0x30, u""},
        {3, shortPath, u"Page", 0x1230, path129},
        {4, longPath, u"Page", 0x1230, path200.substr(0, 130)},
        {5, longPath, u"Page", 0x1230, path200.substr(0, 130)}, // an older writer's 260 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        StoredEntry second = c.entry;
        second.id = 2;
        WriteFileBytes(IndexPath(), BuildIndex(c.version, {c.entry, second}));
        ReadAgain();
        ASSERT_EQ(PageEntryCount, 2) << ShownTexts();
        EXPECT_EQ(PageTable[1].id, 2);
        EXPECT_EQ(std::u16string(PageTable[0].name), c.name);
        EXPECT_EQ(PageTable[0].flags, c.flags);
        EXPECT_EQ(PageTable[0].pageId, 99);
        EXPECT_EQ(std::u16string(PageTable[0].scorePath), c.scorePath);
        if (c.version < 3) {
            EXPECT_EQ(PageTable[0].removedTime, 0);
            EXPECT_EQ(PageTable[0].reserved1[0], 0);
        } else {
            EXPECT_EQ(PageTable[0].reserved1[0], 1);
        }
        EXPECT_EQ(PageIndexReserved, 0x5A5A);
    }
    EXPECT_TRUE(TheRecordedUi().boxes.empty()) << ShownTexts();
}

// Every case must show the damaged-index message, keep the entries that were read whole, and copy
// the file byte for byte to "!Index.damaged".
TEST_F(PageIndex, DamagedIndexesKeepTheSoundEntriesAndTheFile) {
    StoredEntry good;
    good.path = u"C:\\a.opt";
    StoredEntry hostile = good;
    hostile.id = 2;
    hostile.pathBytes = 0x7FFFFFF0;
    Bytes cut = BuildIndex(5, {good, good});
    // Cutting 100 bytes leaves the second entry incomplete, so only the first is kept.
    cut.resize(cut.size() - 100);
    Bytes newer = BuildIndex(5, {good});
    newer[4] = 9;
    Bytes noVersion = BuildIndex(5, {good});
    noVersion[4] = 1;
    struct Case {
        const char* what;
        Bytes file;
        int32_t entries;
    };
    const Case cases[] = {
        {"negative count", BuildIndex(5, {good}, -6), 0},
        {"count beyond the entries", BuildIndex(5, {good, good}, 5000), 2},
        {"newer version", newer, 0},
        {"version byte below 2", noVersion, 0},
        {"impossible path length", BuildIndex(5, {good, hostile}), 1},
        {"cut short", cut, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorded messages and the earlier damaged copy are cleared so each case checks only
        // its own output.
        ResetRecordedUi();
        std::filesystem::remove(Utf8(WorkingPath(u"!Index.damaged")));
        WriteFileBytes(IndexPath(), c.file);
        ReadAgain();
        EXPECT_EQ(PageEntryCount, c.entries);
        EXPECT_TRUE(Shown(kMsgPageIndexDamaged)) << ShownTexts();
        EXPECT_EQ(ReadFileBytes(WorkingPath(u"!Index.damaged")), c.file);
    }

    // A name that fills its field is cut to 255 units and terminated.
    StoredEntry full = good;
    // 256 units fill the version-5 name field exactly, leaving no room for a terminator, so the
    // reader must cut the name itself.
    full.name = std::u16string(256, u'A');
    WriteFileBytes(IndexPath(), BuildIndex(5, {full}));
    ReadAgain();
    ASSERT_EQ(PageEntryCount, 1);
    EXPECT_EQ(std::u16string(PageTable[0].name), std::u16string(255, u'A'));
}

TEST_F(PageIndex, AScorePathTooLongForAPathIsDropped) {
    StoredEntry entry;
    entry.path = LongPath(300);
    // A length field of 700 makes the builder write 350 units, which the reader drops for both
    // entries while keeping the entries themselves.
    entry.pathBytes = 700;
    StoredEntry second = entry;
    second.id = 2;
    WriteFileBytes(IndexPath(), BuildIndex(5, {entry, second}));
    ReadAgain();
    ASSERT_EQ(PageEntryCount, 2);
    EXPECT_EQ(PageTable[0].scorePath[0], 0);
    EXPECT_EQ(PageTable[1].scorePath[0], 0);
    int32_t shown = 0;
    for (const RecordedMessageBox& box : TheRecordedUi().boxes)
        shown += box.text.starts_with(u"Staveglass file path too long") ? 1 : 0;
    EXPECT_EQ(shown, 1) << "once per run";
}

TEST_F(PageIndex, AFailedWriteLeavesThePreviousIndex) {
    AddEntry(MakeEntry(1, u"One"));
    ASSERT_EQ(WritePageIndex(), 1);
    const Bytes before = ReadFileBytes(IndexPath());
    AddEntry(MakeEntry(2, u"Two"));
    // The new index cannot be written beside the old one.
    std::filesystem::create_directory(Utf8(IndexPath() + u".tmp"));
    // WritePageIndex returns 1 when it writes and 0 when it fails; the old bytes and its single
    // entry must be what remains.
    EXPECT_EQ(WritePageIndex(), 0);
    EXPECT_TRUE(Shown(kMsgFileCannotOpenPrefix)) << ShownTexts();
    EXPECT_EQ(ReadFileBytes(IndexPath()), before);
    ReadAgain();
    EXPECT_EQ(PageEntryCount, 1);
}

TEST_F(PageIndex, AMissingIndexIsWrittenEmpty) {
    ReadAgain();
    // With no file, reading yields an empty table, writes a new index and shows no message.
    EXPECT_EQ(PageEntryCount, 0);
    EXPECT_TRUE(Exists(IndexPath()));
    EXPECT_TRUE(TheRecordedUi().boxes.empty()) << ShownTexts();
}

// The files of an entry, made so that deleting the entry can be seen.
void MakeEntryFiles(int16_t id) {
    // ASSERT inside a void helper returns only from the helper, so the calling test carries on
    // even if the folder cannot be made.
    ASSERT_TRUE(EnsurePageDataFolder(id, false));
    WriteFileBytes(PageScanFilePath(id), {1});
    WriteFileBytes(PageOriginalImagePath(id), {2});
    WriteFileBytes(EntryDataFilePath(id, false), {3});
}
// True while any of the three files remains, so false means every file of the entry is gone.
bool HasFiles(int16_t id) {
    return Exists(PageScanFilePath(id)) || Exists(PageOriginalImagePath(id)) ||
           Exists(EntryDataFilePath(id, false));
}

// A negative score page number marks an entry as removed; eight days after removal it is purged
// with its files, but exactly seven days is not yet past the limit.
TEST_F(PageIndex, RemovedEntriesArePurgedAfterSevenWholeDays) {
    const int64_t now = ReadCalendarTime();
    PageEntry old = MakeEntry(1, u"Old");
    old.scorePageNumber = -1;
    old.removedTime = now - 8 * 86400;
    PageEntry recent = MakeEntry(2, u"Recent");
    recent.scorePageNumber = -2;
    recent.removedTime = now - 7 * 86400;
    AddEntry(old);
    AddEntry(recent);
    AddEntry(MakeEntry(3, u"Listed"));
    for (int16_t id : {1, 2, 3})
        MakeEntryFiles(id);
    ASSERT_EQ(WritePageIndex(), 1);
    ReadAgain();
    ASSERT_EQ(PageEntryCount, 2);
    EXPECT_EQ(PageTable[0].id, 2);
    EXPECT_EQ(PageTable[1].id, 3);
    EXPECT_FALSE(HasFiles(1));
    EXPECT_TRUE(HasFiles(2));
}

// The table is filled to kPurgeAllAtEntries with two entries removed just now, at positions 10 and
// 20.
TEST_F(PageIndex, AFullTablePurgesRemovedEntriesWhateverTheirAge) {
    const int64_t now = ReadCalendarTime();
    for (int32_t i = 0; i < kPurgeAllAtEntries; ++i) {
        PageEntry entry = MakeEntry(static_cast<int16_t>(i), u"Page");
        if (i == 10 || i == 20) {
            entry.scorePageNumber = -1;
            entry.removedTime = now;
        }
        AddEntry(entry);
    }
    ASSERT_EQ(WritePageIndex(), 1);
    ReadAgain();
    // The first removed entry goes; below 3072 entries the second, removed today, stays.
    ASSERT_EQ(PageEntryCount, kPurgeAllAtEntries - 1);
    // Entries after the purged position 10 move down by one: id 11 now sits at index 10 and id 20,
    // still removed, at index 19.
    EXPECT_EQ(PageTable[10].id, 11);
    EXPECT_EQ(PageTable[19].id, 20);
    EXPECT_EQ(PageTable[19].scorePageNumber, -1);
}

// Deleting entry 0 must move the current entry from 2 to 1, still id 2, drop 0 from the
// stave-problem list and renumber 3 to 2.
TEST_F(PageIndex, DeletingAnEntryKeepsTheSamePageCurrent) {
    for (int16_t id = 0; id < 4; ++id) {
        AddEntry(MakeEntry(id, u"Page"));
        MakeEntryFiles(id);
    }
    CurrentPageEntry = 2;
    StaveProblemEntries[0] = 0;
    StaveProblemEntries[1] = 3;
    StaveProblemEntryCount = 2;
    DeletePageEntry(0);
    EXPECT_FALSE(HasFiles(0));
    ASSERT_EQ(PageEntryCount, 3);
    EXPECT_EQ(CurrentPageEntry, 1);
    EXPECT_EQ(PageTable[CurrentPageEntry].id, 2);
    ASSERT_EQ(StaveProblemEntryCount, 1);
    EXPECT_EQ(StaveProblemEntries[0], 2);

    // Deleting the current entry leaves no current entry, shown by -1, and removes only that
    // entry's files.
    DeletePageEntry(CurrentPageEntry);
    EXPECT_EQ(CurrentPageEntry, -1);
    EXPECT_FALSE(HasFiles(2));
    EXPECT_TRUE(HasFiles(1));
    EXPECT_TRUE(HasFiles(3));
}

} // namespace
} // namespace page_store_test
