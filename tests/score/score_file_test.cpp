/*
 * Saves the global score model with WriteScoreFile and reads it back with ReadScoreFile. It checks
 * that streams, staff names and properties, page tables and page data files come back, that older
 * stream versions are written with their tokens converted by EncodeStreamForFile, and that
 * DecodeStreamFromFile upgrades them on reading. MakeSampleScore fills the globals and the page
 * data folder that most tests start from, and ResetScoreModel clears them between a write and a
 * read. Failure cases check the message id shown through the recorded user interface and, through
 * Snapshot, that a refused read leaves the open score as it was.
 */
#include "pages/page_table.h"
#include "platform/binary_file.h"
#include "platform/folder_queries.h"
#include "platform/message_text.h"
#include "platform/program_folders.h"
#include "platform/settings_groups.h"
#include "platform/ui_services.h"
#include "platform/uni_file.h"
#include "document/score_file.h"
#include "score/score_file_tokens.h"
#include "pages/page_folders.h"
#include "document/score_pages.h"
#include "score_fixture.h"

#include <cstring>
#include <filesystem>

namespace {

// A title at (0x0102, 0x0204) in 0.2 mm reading "So", as the wide layout holds it.
const Bytes kTitle = {0x2F, 0x08, 0x00, 0x02, 0x01, 0x04, 0x02, 'S', 0, 'o', 0};
// A lyric "a" at offsets +4 and -2 (0.5 mm).
const Bytes kLyric = {0x0F, 0x04, 0x00, 0x04, 0x82, 'a', 0};

// Concatenates byte runs in order, so that streams can be built from named tokens.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The streams and page data that MakeSampleScore writes, kept for comparison with what is read
// back.
struct SampleScore {
    Bytes slots[3];
    Bytes pageData;
};

// Three slots over two pages: page texts, a violin with notes and a lyric, an empty piano.
SampleScore MakeSampleScore() {
    SampleScore s;
    // Slot 0 holds the page texts; slots 1 and 2 are the two staves.
    s.slots[0] = Join({kTitle, {0x88}, {0x88, 0x90}});
    s.slots[1] = Join({{0x09, 0x00, 0x1A, 0x23, 0x05},             // G clef, 1 sharp, 4/4
                       {0x0C, 0x14, 0x00, 0x00, 0x08, 0x0A},       // quarter, voice 1
                       kLyric,                                     // attached lyric
                       {0x00, 0x03, 0x80, 0x80, 0x88},             // barline, row end
                       {0x55, 0x00, 0x18, 0x03, 0x80, 0x80, 0x88}, // rest, final barline
                       {0x90}});
    s.slots[2] = {0x80, 0x88, 0x80, 0x88, 0x90};
    for (int32_t slot = 0; slot < 3; ++slot)
        SetScoreStream(slot, s.slots[slot]);
    // The count includes slot 0, so three slots give 3.
    StaffCount = 3;
    std::memcpy(StaffNames[1], u"Violin", sizeof u"Violin");
    std::memcpy(StaffNames[2], u"Guitar", sizeof u"Guitar");
    // The fields are the three reserved bytes, the line count, then the small, hidden and
    // tablature flags, as the read-back checks show.
    StaffProperties[0] = {{0, 0, 0}, 0, false, true, false};
    StaffProperties[1] = {{3, 17, 31}, 5, true, false, false};
    StaffProperties[2] = {{0, 0, 0}, 6, false, false, true};
    ScorePageCount = 2;
    PageStaffOffsets[1][0] = 0;
    // Each entry holds the folder number, resolution and page id; keys and stamps are kept per
    // page in arrays beside it.
    ScorePageTable[0] = {5, 300, 1000};
    ScorePageTable[1] = {6, 400, 1001};
    ScorePageKeys[0] = 1000;
    ScorePageKeys[1] = 1001;
    ScorePageStamps[0] = 77;
    ScorePageStamps[1] = 78;
    ScorePageWidth = 2100;
    ScorePageHeight = 2970;
    AverageStaveHeight = 70;
    MaxStaveWidth = 1800;
    // Page 1 has a data file; page 2 has none.
    s.pageData = {0x00, 0x07, 0, 0, 0, 0, 0, 0, 0x4D, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Folder 5 is page 1's folder number, so the writer finds this file there; folder 6 gets none.
    EXPECT_TRUE(EnsurePageDataFolder(5, true));
    WriteFileBytes(PageDataFilePath(5, true), s.pageData);
    return s;
}

// ReadScoreFile takes a mutable path of fixed size and its flags in the order restoring, backup,
// which is the reverse of this helper's parameters.
bool ReadScore(const std::u16string& file, bool backup = false, bool restoring = false) {
    char16_t path[kPathUnits] = {};
    std::copy(file.begin(), file.end(), path);
    return ReadScoreFile(path, restoring, backup);
}

// The parts of the open score a failed read must leave as they were.
struct ScoreSnapshot {
    Bytes streams[kStaffSlots];
    int32_t staffCount, pageCount;
    std::u16string name1;
    bool operator==(const ScoreSnapshot&) const = default;
};
ScoreSnapshot Snapshot() {
    ScoreSnapshot s;
    for (int32_t slot = 0; slot < kStaffSlots; ++slot)
        s.streams[slot] = ScoreStreamBytes(slot);
    s.staffCount = StaffCount;
    s.pageCount = ScorePageCount;
    // Only staff name 1 is compared, which is the name the damaged-file test sets to Flute.
    s.name1 = StaffNames[1];
    return s;
}

} // namespace

using ScoreFile = ScoreModelTest;

// A full round trip of the sample score through a file written at version 0.
TEST_F(ScoreFile, ScoreReadsBackIdentical) {
    SampleScore sample = MakeSampleScore();
    std::u16string file = TestPath(u"score.opt");
    ASSERT_TRUE(WriteScoreFile(file.c_str(), false, kTransferNone, false, false, 0, false));
    EXPECT_TRUE(ScoreSaved);
    EXPECT_EQ(std::u16string(ScorePath), file);
    EXPECT_EQ(std::u16string(ScoreBaseName), u"score");

    // Cleared so that everything checked below must come from the file.
    ResetScoreModel();
    // The reader writes the page data into the working folder again.
    ASSERT_TRUE(ReadScore(file)) << (TheRecordedUi().boxes.empty()
                                         ? ""
                                         : Utf8Text(TheRecordedUi().boxes[0].text));
    EXPECT_EQ(StaffCount, 3);
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(ScoreStreamBytes(slot), sample.slots[slot]) << "slot " << slot;
    // Unused slots carry the skeleton of rows and pages.
    EXPECT_EQ(ScoreStreamBytes(40), (Bytes{0x80, 0x88, 0x80, 0x88, 0x90}));
    EXPECT_EQ(std::u16string(StaffNames[1]), u"Violin");
    EXPECT_EQ(std::u16string(StaffNames[2]), u"Guitar");
    EXPECT_TRUE(StaffProperties[0].hidden);
    EXPECT_EQ(StaffProperties[1].lineCount, 5);
    EXPECT_TRUE(StaffProperties[1].small);
    EXPECT_EQ(StaffProperties[1].reserved[0], 3);
    EXPECT_EQ(StaffProperties[1].reserved[1], 17);
    EXPECT_EQ(StaffProperties[1].reserved[2], 31);
    EXPECT_TRUE(StaffProperties[2].tablature);
    EXPECT_EQ(StaffProperties[2].lineCount, 6);
    ASSERT_EQ(ScorePageCount, 2);
    // Recomputed on reading: page 2 starts in slot 1 after the clef (5 bytes), chord (6), lyric
    // (7) and barline group (5), at offset 23.
    EXPECT_EQ(PageStaffOffsets[2][1], 5 + 6 + static_cast<int32_t>(kLyric.size()) + 5);
    EXPECT_EQ(ScorePageTable[0].folderNumber, 5);
    EXPECT_EQ(ScorePageTable[0].resolution, 300);
    EXPECT_EQ(ScorePageTable[0].pageId, 1000);
    EXPECT_EQ(ScorePageTable[1].folderNumber, 6);
    EXPECT_EQ(ScorePageTable[1].resolution, 400);
    EXPECT_EQ(ScorePageKeys[1], 1001);
    EXPECT_EQ(ScorePageStamps[0], 77);
    EXPECT_EQ(ScorePageWidth, 2100);
    EXPECT_EQ(ScorePageHeight, 2970);
    EXPECT_EQ(AverageStaveHeight, 70);
    EXPECT_EQ(MaxStaveWidth, 1800);
    // The page data of folder 5 came through the file byte for byte.
    EXPECT_EQ(ReadFileBytes(PageDataFilePath(5, true)), sample.pageData);
    EXPECT_EQ(ReadFileBytes(PageDataFilePath(6, true)),
              (Bytes{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})); // the empty page data
    EXPECT_EQ(StreamVersion, kCurrentStreamVersion);
    // Reading opens the score at page 1 and marks it saved.
    EXPECT_EQ(CurrentScorePage, 1);
    EXPECT_EQ(std::u16string(ScorePath), file);
    EXPECT_TRUE(ScoreSaved);
}

TEST_F(ScoreFile, SixtyFourStavesCanBeSavedAndOpenedAgain) {
    // Every slot holds the minimal stream, so the last staff, slot 64, can be checked after the
    // read.
    StaffCount = kMaxStaffCount;
    for (int32_t slot = 0; slot < kStaffSlots; ++slot)
        SetScoreStream(slot, {0x80, 0x88, 0x90});
    ScorePageCount = 1;
    std::u16string file = TestPath(u"big.opt");
    ASSERT_TRUE(WriteScoreFile(file.c_str(), false, kTransferNone, false, false, 0, false));
    ResetScoreModel();
    ASSERT_TRUE(ReadScore(file));
    EXPECT_EQ(StaffCount, kMaxStaffCount);
    EXPECT_EQ(ScoreStreamBytes(64), (Bytes{0x80, 0x88, 0x90}));
}

// Each case is a single token, so any difference comes from that token's conversion for the target
// version; the third argument stays 5 throughout.
TEST_F(ScoreFile, OlderVersionsAreWrittenWithTheirTokensConverted) {
    struct Case {
        Bytes memory;
        int32_t version;
        Bytes file;
    };
    const Case cases[] = {
        {{0x48}, 4, {0x00}},             // ignored barline: plain
        {{0x48}, 5, {0x48}},             //
        {{0x9A}, 4, {0x1A}},             // key not exported
        {{0x51, 0x01}, 4, {0x51, 0x01}}, // percussion clef stays in 4
        {{0x51, 0x01}, 3, {0x09, 0x01}}, // but not in 3
        {{0x0C, 0x14, 0x1C, 0x00, 0x18, 0x0A},
         4,                                     //
         {0x0C, 0x14, 0x00, 0x00, 0x18, 0x0A}}, // byte 2 bits 2-4 go
        {{0x0C, 0x14, 0x00, 0x00, 0x18, 0x0A},
         3,                                     //
         {0x0C, 0x14, 0x00, 0x00, 0x10, 0x0A}}, // voice 3 written as voice 2
        {{0x0C, 0x14, 0x00, 0x00, 0x08, 0x0A},
         3,                                     //
         {0x0C, 0x14, 0x00, 0x00, 0x08, 0x0A}}, // voice 1 unchanged
        {{0x55, 0xFC}, 3, {0x55, 0x80}},        // rest marks go, voice 3 -> 2
        {{0xFD, 0x3F}, 4, {0xFD, 0x3F}},        // multi-bar rest kept
        {{0xE6, 0x00, 0x00, 0x02, 0x00}, 4, {0xFE, 0x00, 0x00, 0x02, 0x00}}, // ornament
        {{0xD6, 0x00, 0x00, 0x01, 0x00}, 5, {0xD6, 0x00, 0x00, 0x01, 0x00}}, // pedal in 5
        {{0x8E, 0x20, 0xC0, 0x11, 0x22}, 3, {0x8E, 0x20, 0x80, 0x11, 0x22}}, // slur voice 3
        {{0x4F, 0x03, 0x00, 0x02, 0x04, 'T'}, 4, {0x07, 0x03, 0x00, 0x01, 0x02, 'T'}}, // coda
        {{0x67, 0x04, 0x00, 0x02, 0x04, 0x09, 'x'},
         4,                                          // ending: its byte goes
         {0x07, 0x04, 0x00, 0x01, 0x02, 'x', 0x00}}, //
    };
    for (const Case& c : cases) {
        Bytes out;
        ASSERT_EQ(EncodeStreamForFile(c.memory.data(), static_cast<int32_t>(c.memory.size()), 5,
                                      c.version, out),
                  StreamEncodeResult::kOk);
        EXPECT_EQ(out, c.file) << "first byte " << int(c.memory[0]) << " version " << c.version;
    }
}

TEST_F(ScoreFile, TextPositionsAreHalvedInTheFileAndCappedWhenRead) {
    struct Case {
        Bytes memory, file, readBack;
    };
    const Case cases[] = {
        // Title at 301 and 300 (0.2 mm): 301 comes back as 302, 300 exactly.
        {{0x2F, 0x04, 0x00, 0x2D, 0x01, 0x2C, 0x01},
         {0x2F, 0x04, 0x00, 0x97, 0x00, 0x96, 0x00},
         {0x2F, 0x04, 0x00, 0x2E, 0x01, 0x2C, 0x01}},
        // Offsets -125 and 127: the largest magnitude comes back capped, not negative.
        {{0x07, 0x02, 0x00, 0xFD, 0x7F},
         {0x07, 0x02, 0x00, 0xBF, 0x40},
         {0x07, 0x02, 0x00, 0xFE, 0x7F}},
        // A position of 0xFFFF stays the largest position.
        {{0x87, 0x04, 0x00, 0xFF, 0xFF, 0x00, 0x00},
         {0x87, 0x04, 0x00, 0x00, 0x80, 0x00, 0x00},
         {0x87, 0x04, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
        // Hairpin: the 15-bit magnitudes keep their signs and never overflow into them.
        {{0x97, 0x07, 0x00, 0xFF, 0xFF, 0x83, 0x10, 0x00, 0x05, 0xFF},
         {0x97, 0x07, 0x00, 0x00, 0xC0, 0x82, 0x08, 0x00, 0x03, 0x80},
         {0x97, 0x07, 0x00, 0xFF, 0xFF, 0x84, 0x10, 0x00, 0x06, 0xFF}},
    };
    // Positions are halved on writing, rounding up, and doubled on reading, so 301 becomes 151 and
    // then 302. The offset 127 becomes 64; doubled back it would be 128, which does not fit, so it
    // is held at 127, while -125 becomes -63 and comes back as -126.
    for (const Case& c : cases) {
        Bytes out;
        ASSERT_EQ(
            EncodeStreamForFile(c.memory.data(), static_cast<int32_t>(c.memory.size()), 5, 5, out),
            StreamEncodeResult::kOk);
        EXPECT_EQ(out, c.file);
        // Decoding works in place on out, which afterwards holds what memory would get.
        ASSERT_TRUE(DecodeStreamFromFile(out.data(), static_cast<int32_t>(out.size()), 5, false));
        EXPECT_EQ(out, c.readBack);
    }
}

// Each version is written with the same slot 1 and read back, so the upgrade on reading can be
// compared with what the older file lost.
TEST_F(ScoreFile, VersionThreeAndFourFilesReadBackUpgraded) {
    SetScoreStream(0, {0x88, 0x90});
    // Voice 3 chord, voice 1 chord, an ornament, a percussion clef.
    SetScoreStream(1, {0x51, 0x00, 0x0C, 0x14, 0x00, 0x00, 0x18, 0x0A, 0x0C, 0x14, 0x00,
                       0x00, 0x08, 0x0A, 0xE6, 0x00, 0x00, 0x01, 0x00, 0x80, 0x88, 0x90});
    StaffCount = 2;
    ScorePageCount = 1;
    struct Case {
        int32_t version;
        Bytes slot1;
    };
    const Case cases[] = {
        {4, {0x51, 0x00, 0x0C, 0x14, 0x00, 0x00, 0x18, 0x0A, 0x0C, 0x14, 0x00,
             0x00, 0x08, 0x0A, 0xFE, 0x00, 0x00, 0x01, 0x00, 0x80, 0x88, 0x90}},
        {3, {0x09, 0x00, 0x0C, 0x14, 0x00, 0x00, 0x00, 0x0A, 0x0C, 0x14, 0x00,
             0x00, 0x08, 0x0A, 0xFE, 0x00, 0x00, 0x01, 0x00, 0x80, 0x88, 0x90}},
    };
    // Kept so that each version starts from the same stream, because each read replaces slot 1.
    Bytes original = ScoreStreamBytes(1);
    for (const Case& c : cases) {
        SetScoreStream(1, original);
        StaffCount = 2;
        ScorePageCount = 1;
        std::u16string file = TestPath(c.version == 4 ? u"v4.opt" : u"v3.opt");
        ASSERT_TRUE(
            WriteScoreFile(file.c_str(), false, kTransferNone, false, false, c.version, false));
        EXPECT_EQ(ReadFileBytes(file)[30], c.version); // the version byte after the header
        ASSERT_TRUE(ReadScore(file));
        // Below 4, voices 2 and 3 cannot be told apart; they read back as voice 0.
        EXPECT_EQ(ScoreStreamBytes(1), c.slot1) << "version " << c.version;
        // Whatever version the file had, the score is held in the current version once it is read.
        EXPECT_EQ(StreamVersion, kCurrentStreamVersion);
    }
}

TEST_F(ScoreFile, OldLayoutScoreSavedAsANewerVersionGetsWideTexts) {
    // The score starts in the layout of stream version 2.
    StreamVersion = 2;
    // Title "Sonata" at (126, 84) with a one-byte length and 8-bit text.
    SetScoreStream(0,
                   {0x2F, 0x0A, 0x7E, 0x00, 0x54, 0x00, 'S', 'o', 'n', 'a', 't', 'a', 0x88, 0x90});
    SetScoreStream(1, {0x80, 0x88, 0x90});
    StaffCount = 2;
    ScorePageCount = 1;
    std::u16string same = TestPath(u"old.opt");
    // Written with version 0, the file keeps the version-2 layout.
    ASSERT_TRUE(WriteScoreFile(same.c_str(), false, kTransferNone, false, false, 0, false));
    std::u16string newer = TestPath(u"newer.opt");
    // The same score saved as version 4, whose text layout the reader widens.
    ASSERT_TRUE(WriteScoreFile(newer.c_str(), false, kTransferNone, false, false, 4, false));

    ResetScoreModel();
    ASSERT_TRUE(ReadScore(same));
    EXPECT_EQ(StreamVersion, 2); // old layouts stay as they are in memory
    EXPECT_EQ(ScoreStreamBytes(0), (Bytes{0x2F, 0x0A, 0x7E, 0x00, 0x54, 0x00, 'S', 'o', 'n', 'a',
                                          't', 'a', 0x88, 0x90}));
    ResetScoreModel();
    ASSERT_TRUE(ReadScore(newer));
    EXPECT_EQ(StreamVersion, kCurrentStreamVersion);
    EXPECT_EQ(ScoreStreamBytes(0),
              (Bytes{0x2F, 0x10, 0x00, 0x7E, 0x00, 0x54, 0x00, 'S', 0,    'o', 0,
                     'n',  0,    'a',  0,    't',  0,    'a',  0,   0x88, 0x90}));
}

// A wide title cannot be written as version 2, so the save fails before any file appears.
TEST_F(ScoreFile, WideLayoutIsNotWrittenIntoAnOldVersion) {
    SetScoreStream(0, Join({kTitle, {0x88, 0x90}}));
    StaffCount = 1;
    ScorePageCount = 1;
    std::u16string file = TestPath(u"two.opt");
    EXPECT_FALSE(WriteScoreFile(file.c_str(), false, kTransferNone, false, false, 2, false));
    EXPECT_FALSE(UniPathExists(file.c_str()));
    EXPECT_TRUE(MessageShown(25033));
}

TEST_F(ScoreFile, BackupCarriesItsHeaderAndIsNamedFromItsPages) {
    MakeSampleScore();
    std::u16string file = TestPath(u"_BackupFile_");
    // A temporary backup write; the file must start with the text Backup.
    ASSERT_TRUE(WriteScoreFile(file.c_str(), true, kTransferNone, true, false, 0, false));
    Bytes bytes = ReadFileBytes(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "Backup");
    EXPECT_TRUE(ScorePath[0] == 0);       // a temporary write leaves the document alone
    // Read as an ordinary score, the backup is refused with message 10052.
    EXPECT_FALSE(ReadScore(file, false)); // not a score file
    EXPECT_TRUE(MessageShown(10052));
    char16_t path[kPathUnits] = {};
    std::copy(file.begin(), file.end(), path);
    // With the backup flag, the same file opens, and the path buffer is overwritten with Backup.
    ASSERT_TRUE(ReadScoreFile(path, false, true));
    EXPECT_EQ(std::u16string(path), u"Backup");
    EXPECT_EQ(StaffCount, 3);
}

TEST_F(ScoreFile, RestoringAnUndoSnapshotKeepsThePageAndTheFileVersion) {
    MakeSampleScore();
    std::u16string file = TestPath(u"Undo0001");
    // Written as an undo snapshot; afterwards the page and slot 1 are changed so that the restore
    // can be seen.
    ASSERT_TRUE(WriteScoreFile(file.c_str(), true, kTransferNone, true, true, 0, true));
    CurrentScorePage = 2;
    SetScoreStream(1, {0x80, 0x88, 0x90});
    ScoreSaved = false;
    ASSERT_TRUE(ReadScore(file, true, true));
    EXPECT_EQ(CurrentScorePage, 2);
    EXPECT_FALSE(ScoreSaved); // restoring changes the document's state only through the edit
    // Slot 1 holds the sample's first token again, not the edit's.
    EXPECT_EQ(ScoreStreamBytes(1)[0], 0x09);
    // No message box appears while restoring.
    EXPECT_TRUE(TheRecordedUi().boxes.empty());
}

TEST_F(ScoreFile, AFailedSaveKeepsTheOldFileAndSaysSo) {
    MakeSampleScore();
    std::u16string file = TestPath(u"kept.opt");
    // Old content that must survive the failed save.
    WriteFileBytes(file, {'O', 'L', 'D'});
    // The temporary file cannot be created where a folder of its name stands.
    std::filesystem::create_directory(Utf8Path(file + u".tmp"));
    EXPECT_FALSE(WriteScoreFile(file.c_str(), false, kTransferNone, false, false, 0, false));
    EXPECT_EQ(ReadFileBytes(file), (Bytes{'O', 'L', 'D'}));
    // Message 25032 reports the failure, and ScorePath stays empty.
    EXPECT_TRUE(MessageShown(25032));
    EXPECT_TRUE(ScorePath[0] == 0);

    // A path inside a folder that does not exist also fails.
    std::u16string nowhere = TestPath(u"missing/score.opt");
    EXPECT_FALSE(WriteScoreFile(nowhere.c_str(), false, kTransferNone, false, false, 0, false));
}

TEST_F(ScoreFile, DamagedFilesAreRefusedAndTheOpenScoreStays) {
    MakeSampleScore();
    std::u16string file = TestPath(u"good.opt");
    ASSERT_TRUE(WriteScoreFile(file.c_str(), false, kTransferNone, false, false, 0, false));
    // The bytes of a valid file, to be damaged one field at a time below.
    const Bytes good = ReadFileBytes(file);
    // The open score: one staff with one chord.
    ResetScoreModel();
    SetScoreStream(0, {0x88, 0x90});
    SetScoreStream(1, {0x0C, 0x14, 0x00, 0x00, 0x00, 0x0A, 0x80, 0x88, 0x90});
    StaffCount = 2;
    ScorePageCount = 1;
    std::memcpy(StaffNames[1], u"Flute", sizeof u"Flute");
    // What every refused read must leave unchanged.
    const ScoreSnapshot before = Snapshot();

    struct Damage {
        const char* what;
        size_t at;
        Bytes bytes;
        int32_t message;
    };
    // Offsets of the staff count and of slot 0's stream length in the file written above; byte 30
    // is the version byte, as the version test reads it.
    const size_t staffCountAt = 9 + 21 + 1 + 7;
    const size_t firstLengthAt = staffCountAt + 1 + 3 + 2 + 2; // slot 0: no name, no short name
    const Damage damages[] = {
        {"unknown version", 30, {6}, 25031},
        {"more staves than there are slots", staffCountAt, {66}, 11590},
        {"stream longer than the file", firstLengthAt, {0xFF, 0xFF, 0xFF, 0x7F}, 25030},
        {"negative stream length", firstLengthAt, {0xFF, 0xFF, 0xFF, 0xFF}, 25030},
        // The title's length field points past the end of the stream.
        {"token cut by the end of its stream", firstLengthAt + 5, {0x40}, 25030},
    };
    // Each damage goes into a fresh copy. The recorded UI is cleared first, so MessageShown sees
    // only the message from this read.
    for (const Damage& d : damages) {
        Bytes bad = good;
        std::copy(d.bytes.begin(), d.bytes.end(), bad.begin() + static_cast<ptrdiff_t>(d.at));
        std::u16string damaged = TestPath(u"damaged.opt");
        WriteFileBytes(damaged, bad);
        ResetRecordedUi();
        EXPECT_FALSE(ReadScore(damaged)) << d.what;
        EXPECT_TRUE(MessageShown(d.message)) << d.what;
        EXPECT_TRUE(Snapshot() == before) << d.what;
    }
    // Every cut of the file is found out.
    for (size_t length = 0; length < good.size(); length += 1) {
        // Every prefix shorter than the whole file, the empty one included, must be refused;
        // ASSERT stops at the first length that fails.
        std::u16string cut = TestPath(u"cut.opt");
        WriteFileBytes(cut, Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(length)));
        ResetRecordedUi();
        ASSERT_FALSE(ReadScore(cut)) << "cut at " << length;
        ASSERT_TRUE(Snapshot() == before) << "cut at " << length;
    }
    // The file itself still opens.
    EXPECT_TRUE(ReadScore(file));
}

TEST_F(ScoreFile, UnsavedChangesAreNotLostWhenTheSaveBeforeOpeningFails) {
    MakeSampleScore();
    std::u16string file = TestPath(u"other.opt");
    ASSERT_TRUE(WriteScoreFile(file.c_str(), false, kTransferNone, false, false, 0, false));
    // Unsaved changes make the read ask first; each answer is taken from the queue in order.
    ScoreSaved = false;
    TheRecordedUi().answers = {kAnswerYes}; // save first: the save does not happen
    EXPECT_FALSE(ReadScore(file));
    EXPECT_FALSE(ScoreSaved);
    TheRecordedUi().answers = {kAnswerCancel};
    // Cancel stops the open.
    EXPECT_FALSE(ReadScore(file));
    TheRecordedUi().answers = {kAnswerNo};
    // No drops the changes, and the file opens.
    EXPECT_TRUE(ReadScore(file));
}

TEST_F(ScoreFile, PagesWithoutAPageListEntryGetFolderNumbersOfTheirOwn) {
    MakeSampleScore();
    ScorePageTable[1].folderNumber = 5; // both pages claim folder 5
    std::u16string file = TestPath(u"clash.opt");
    ASSERT_TRUE(WriteScoreFile(file.c_str(), false, kTransferNone, false, false, 0, false));
    ResetScoreModel();
    ASSERT_TRUE(ReadScore(file));
    EXPECT_EQ(ScorePageTable[0].folderNumber, 5);
    // The second page no longer shares folder 5 and is given 6.
    EXPECT_EQ(ScorePageTable[1].folderNumber, 6);
}

TEST_F(ScoreFile, TransferVersionFollowsTheTarget) {
    EXPECT_EQ(GetTransferVersion(kTransferNotationProgram), 5); // no program installed
    EXPECT_EQ(GetTransferVersion(kTransferGuitarProgram), 5);
    StreamVersion = 2;
    // With the score in stream version 2, the guitar target follows it.
    EXPECT_EQ(GetTransferVersion(kTransferGuitarProgram), 2);
}

TEST_F(ScoreFile, BaseFileNames) {
    struct Case {
        const char16_t* path;
        const char16_t* base;
    };
    const Case cases[] = {
        {u"C:\\Scores\\Sonata.opt", u"Sonata"},
        {u"/home/me/Sonata.opt", u"Sonata"},
        {u"C:\\Scores\\My.Sonata", u"My.Sonata"}, // the dot is not within the last five
        {u"Sonata", u"Sonata"},
    };
    // The extension is dropped only when its dot lies within the last five units; either separator
    // ends the folder part.
    for (const Case& c : cases) {
        char16_t base[kPathUnits];
        GetBaseFileName(base, c.path);
        EXPECT_EQ(std::u16string(base), c.base);
    }
}

TEST_F(ScoreFile, VersionOneFilesHaveNoPageBlocks) {
    // At version 1 the page table is not written, so only the page count survives.
    StreamVersion = 1;
    SetScoreStream(0, {0x88, 0x88, 0x90});
    SetScoreStream(1, {0x80, 0x88, 0x80, 0x88, 0x90});
    StaffCount = 2;
    ScorePageCount = 2;
    ScorePageTable[0] = {5, 300, 1000};
    std::u16string file = TestPath(u"one.opt");
    ASSERT_TRUE(WriteScoreFile(file.c_str(), false, kTransferNone, false, false, 0, false));
    ResetScoreModel();
    ASSERT_TRUE(ReadScore(file));
    EXPECT_EQ(StreamVersion, 1);
    ASSERT_EQ(ScorePageCount, 2);
    for (int32_t p = 0; p < 2; ++p) {
        // Read back, every page entry holds -1, 0 and -1, with key -1.
        EXPECT_EQ(ScorePageTable[p].folderNumber, -1);
        EXPECT_EQ(ScorePageTable[p].resolution, 0);
        EXPECT_EQ(ScorePageTable[p].pageId, -1);
        EXPECT_EQ(ScorePageKeys[p], -1);
    }
    // No page data is restored for folder 5.
    EXPECT_FALSE(UniPathExists(PageDataFilePath(5, true).c_str()));
}

TEST_F(ScoreFile, AnOpenedScoreNamesNewScansAfterItsFile) {
    MakeSampleScore();
    std::u16string file = TestPath(u"Sonata: slow 2.opt");
    ASSERT_TRUE(WriteScoreFile(file.c_str(), false, kTransferNone, false, false, 0, false));
    ResetScoreModel();
    // From Sonata: slow 2, the colon becomes _ and the trailing space and page number are dropped,
    // giving Sonata_ slow.
    ASSERT_TRUE(ReadScore(file));
    // Without the page number and with no character a file name cannot hold.
    EXPECT_EQ(std::u16string(DefaultPageName), u"Sonata_ slow");
}

TEST_F(ScoreFile, PagesOfTheScoreKeepItsNameWhileNoScoreWindowShowsIt) {
    MakeSampleScore();
    std::u16string file = TestPath(u"Sonata.opt");
    ASSERT_TRUE(WriteScoreFile(file.c_str(), false, kTransferNone, false, false, 0, false));
    ResetScoreModel();
    // A read page whose page left the score, and an unread page of the score.
    PageEntryCount = 2;
    // Entry 0 claims page 3 of this two-page score and already names the file. Entry 1 has page id
    // 1001, the key of page 2, and no path.
    PageTable[0] = PageEntry{};
    PageTable[0].pageId = 5000;
    PageTable[0].state = 2;
    PageTable[0].scorePageNumber = 3;
    std::copy(file.begin(), file.end(), PageTable[0].scorePath);
    PageTable[1] = PageEntry{};
    PageTable[1].pageId = 1001;
    ASSERT_TRUE(ReadScore(file));
    EXPECT_EQ(std::u16string(PageTable[0].scorePath), file);
    EXPECT_EQ(std::u16string(PageTable[1].scorePath), file);
    // The unread page gets state 2, the same value entry 0 was given.
    EXPECT_EQ(PageTable[1].state, 2);
}

TEST_F(ScoreFile, SavingAWorkingDocumentElsewhereDeletesTheWorkingCopy) {
    MakeSampleScore();
    char16_t folder[kPathUnits];
    // The draft lives in the working documents folder; saving it as Final elsewhere must delete
    // it.
    ASSERT_TRUE(BuildWorkingFolderPath(folder, u"Working Documents"));
    std::filesystem::create_directories(Utf8Path(folder));
    const std::u16string saved = TestPath(u"Final.opt");

    const std::u16string draft = std::u16string(folder) + PathSeparator() + u"Draft.opt";
    WriteFileBytes(draft, {'O', 'L', 'D'});
    std::memcpy(ScorePath, draft.c_str(), (draft.size() + 1) * sizeof(char16_t));
    ASSERT_TRUE(WriteScoreFile(saved.c_str(), false, kTransferNone, false, false, 0, false));
    EXPECT_FALSE(std::filesystem::exists(Utf8Path(draft)));
    EXPECT_EQ(std::u16string(ScorePath), saved);

    // A working copy that cannot go stays, and the file layer says why.
    const std::u16string stuck = std::u16string(folder) + PathSeparator() + u"Stuck.opt";
    // Stuck.opt is made a folder with content, so deleting it as the working copy fails.
    std::filesystem::create_directories(Utf8Path(stuck) / "inside");
    std::memcpy(ScorePath, stuck.c_str(), (stuck.size() + 1) * sizeof(char16_t));
    // Cleared so that the check sees only the message this save sets.
    FileErrorBlock.message[0] = 0;
    // The save itself still succeeds and moves ScorePath to the new file.
    ASSERT_TRUE(WriteScoreFile(saved.c_str(), false, kTransferNone, false, false, 0, false));
    EXPECT_TRUE(std::filesystem::exists(Utf8Path(stuck)));
    EXPECT_EQ(std::u16string(FileErrorBlock.message), LoadMessageText(kMsgFileDeleteFailed));
    EXPECT_EQ(std::u16string(ScorePath), saved);
}
