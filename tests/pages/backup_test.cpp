// The backup of the open score and working documents kept in their files.

#include "document/backup.h"

#include <gtest/gtest.h>

#include "document/page_list_model.h"
#include "pages/page_store_services.h"
#include "document/reading_queue.h"
#include "platform/clock.h"
#include "platform/drag_capture.h"
#include "platform/headless/recorded_ui.h"
#include "platform/settings_groups.h"
#include "platform/uni_file.h"
#include "document/score_file.h"
#include "document/score_pages.h"
#include "score/score_state.h"
#include "score/stream_buffers.h"
#include "tests/pages/page_store_fixture.h"

namespace page_store_test {
namespace {

using Backup = PageStoreTest;

// The backup has this fixed name in the working folder, so every test checks the same file.
std::u16string BackupPath() {
    return WorkingPath(u"_BackupFile_");
}

// Pretends the last backup was that many hundredths of a second ago.
void LastBackupAgo(int32_t centiseconds) {
    // The clock minus the offset is masked to 31 bits, so the stored time stays non-negative when
    // the clock is smaller than the offset.
    LastBackupTime = (ReadMonotonicTime() - centiseconds) & 0x7FFFFFFF;
}

// Removes the file after checking, so each check sees only a backup written since the previous
// check.
bool Written() {
    const bool written = Exists(BackupPath());
    std::remove(Utf8(BackupPath()).c_str());
    return written;
}

TEST_F(Backup, TheScoreWindowsCallWritesTheBackupOnceThePeriodHasPassed) {
    MakeScore(2);
    // Periods 0 and 1 both wait 6000 hundredths, one minute: 5900 is short, 6000 writes, and that
    // write starts the wait again.
    for (int32_t period : {0, 1}) {
        SCOPED_TRACE(period);
        GeneralSettings.autoSavePeriod = period;
        LastBackupAgo(5900);
        AutoSaveBackup(false);
        EXPECT_FALSE(Written()) << "59 seconds";
        LastBackupAgo(6000);
        AutoSaveBackup(false);
        EXPECT_TRUE(Written()) << "60 seconds";
        AutoSaveBackup(false);
        EXPECT_FALSE(Written()) << "the period starts again";
    }
    // A period of 5 waits 5 x 6000 = 30000 hundredths; 29900 is a second short.
    GeneralSettings.autoSavePeriod = 5;
    LastBackupAgo(5 * 6000 - 100);
    AutoSaveBackup(false);
    EXPECT_FALSE(Written());

    // Nothing in progress is interrupted by an unforced backup; an edit forces one at once.
    LastBackupAgo(100000);
    // A playback position of 0 counts as playing and -1 as stopped.
    PlaybackPosition = 0.0f;
    AutoSaveBackup(false);
    EXPECT_FALSE(Written()) << "while the score plays";
    PlaybackPosition = -1.0f;
    DragState.dragging = true;
    AutoSaveBackup(false);
    DragState.dragging = false;
    EXPECT_FALSE(Written()) << "while a drag runs";
    // A forced backup writes although the last one was just now, and shows no message box.
    LastBackupAgo(0);
    AutoSaveBackup(true);
    EXPECT_TRUE(Written()) << "forced";
    EXPECT_TRUE(TheRecordedUi().boxes.empty()) << ShownTexts();
}

TEST_F(Backup, AnOrdinarySaveStartsThePeriodAgain) {
    MakeScore(1);
    GeneralSettings.autoSavePeriod = 1;
    // Long past the period, yet the save that follows restarts the wait, so the unforced call
    // writes nothing.
    LastBackupAgo(100000);
    ASSERT_TRUE(WriteScoreFile(OutsidePath(u"saved.opt").c_str(), false, kTransferNone, false,
                               false, 0, true));
    AutoSaveBackup(false);
    EXPECT_FALSE(Written());
}

TEST_F(Backup, AScoreWithoutPagesIsNeverBackedUp) {
    // No MakeScore here: with no pages even a forced backup writes nothing.
    LastBackupAgo(1000000);
    AutoSaveBackup(false);
    AutoSaveBackup(true);
    EXPECT_FALSE(Written());
}

TEST_F(Backup, ABackupFoundAtStartOpensAgainWithNothingLost) {
    MakeScore(3);
    for (int16_t p = 0; p < 3; ++p) {
        PageEntry entry = MakeEntry(p, u"Sonata");
        // Ids 1000 to 1002 let the recovered page keys be checked.
        entry.pageId = 1000 + p;
        AddEntry(entry);
    }
    CopyEntryText(ScorePath, kPathUnits, OutsidePath(u"Sonata.opt").c_str());
    AdoptScorePages();
    SetScorePathOfPages(ScorePath, false);
    const std::vector<Bytes> before = ScoreBytes();
    AutoSaveBackup(true);
    ASSERT_TRUE(Exists(BackupPath()));

    // The program ends without closing the score; the next run finds the backup.
    ReleaseScoreStreams();
    // These resets stand for a fresh run: no pages, no path or name, marked saved, and every page
    // key up to kMaxScorePages at -1.
    ScorePageCount = 0;
    CurrentScorePage = 0;
    ScorePath[0] = 0;
    ScoreBaseName[0] = 0;
    ScoreSaved = true;
    for (int32_t p = 0; p <= kMaxScorePages; ++p)
        ScorePageKeys[p] = -1;
    OpenBackupFile();
    ASSERT_EQ(ScorePageCount, 3) << ShownTexts();
    const std::vector<Bytes> after = ScoreBytes();
    // Only the first two stream slots are compared byte for byte.
    for (int32_t slot = 0; slot < 2; ++slot)
        EXPECT_EQ(after[static_cast<size_t>(slot)], before[static_cast<size_t>(slot)]) << slot;
    for (int32_t p = 0; p < 3; ++p)
        EXPECT_EQ(ScorePageKeys[p], 1000 + p);
    // The recovered score takes the name Backup and stays unsaved, while its pages keep the path
    // they had.
    EXPECT_EQ(std::u16string(ScoreBaseName), u"Backup");
    EXPECT_FALSE(ScoreSaved) << "the recovered score still has to be saved";
    char16_t path[kPathUnits];
    ASSERT_TRUE(GetScorePathOfPages(path));
    EXPECT_EQ(std::u16string(path), OutsidePath(u"Sonata.opt"));
}

TEST_F(Backup, NoBackupNoScore) {
    // With no backup file nothing opens and no message is shown.
    OpenBackupFile();
    EXPECT_EQ(ScorePageCount, 0);
    EXPECT_TRUE(TheRecordedUi().boxes.empty()) << ShownTexts();
}

TEST_F(Backup, ClosingAnUnsavedWorkingDocumentKeepsItInItsFile) {
    MakeScore(2);
    // Shelving writes the score to its working document and marks it saved.
    ShelveOpenScore(false, false);
    const std::u16string file = WorkingPath(u"Working Documents/Sonata.opt");
    ASSERT_TRUE(Exists(file));
    ASSERT_TRUE(ScoreSaved);
    // An edit after shelving: one more page.
    MakeScore(3);
    // Points the score at the working file, so closing writes there.
    CopyEntryText(ScorePath, kPathUnits, file.c_str());
    const Bytes shelved = ReadFileBytes(file);
    // Closing an unsaved working document writes it back without a question; reading it again
    // gives the three pages.
    ASSERT_TRUE(CloseScore(0, true, true));
    EXPECT_NE(ReadFileBytes(file), shelved) << "the edit reached the file";
    EXPECT_TRUE(TheRecordedUi().boxes.empty()) << "no question for a working document";
    char16_t path[kPathUnits];
    CopyEntryText(path, kPathUnits, file.c_str());
    ASSERT_TRUE(ReadScoreFile(path, false, false)) << ShownTexts();
    EXPECT_EQ(ScorePageCount, 3);
}

} // namespace
} // namespace page_store_test
