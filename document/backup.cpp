/*
 * Writes the open score to its backup file, either on demand or once the autosave period has
 * passed with no playback, handwriting playback or drag under way, and reads that file back as an
 * unsaved score named Backup. LastBackupTime is shared by the period check, AutoSaveBackup and
 * RestartAutoSaveTimer, so a restart after an ordinary save postpones the next timed backup.
 */
#include "document/backup.h"

#include "pages/page_store_services.h"
#include "platform/clock.h"
#include "platform/drag_capture.h"
#include "platform/error_messages.h"
#include "platform/program_folders.h"
#include "platform/settings_groups.h"
#include "platform/uni_file.h"
#include "score/neighbours/render.h"
#include "document/score_file.h"
#include "score/score_messages.h"
#include "document/score_pages.h"
#include "score/score_state.h"

#include <algorithm>

int32_t LastBackupTime;

namespace {

constexpr char16_t kBackupName[] = u"Backup";

bool BackupPeriodPassed(int32_t now) {
    const int32_t minutes = std::max(GeneralSettings.autoSavePeriod, 1);
    // The mask keeps the elapsed time non-negative across a wrap of the clock; with a 5-minute
    // period the backup is due once 30000 centiseconds have passed.
    const int32_t elapsed = (now - LastBackupTime) & 0x7FFFFFFF;
    return int64_t{elapsed} >= int64_t{minutes} * kCentisecondsPerMinute;
}

} // namespace

void AutoSaveBackup(bool force, bool keepPage) {
    const int32_t now = ReadMonotonicTime();
    if (!force && (!BackupPeriodPassed(now) || PlaybackPosition >= 0.0f || IsHandwritingPlaying() ||
                   DragState.dragging))
        return;
    if (ScorePageCount <= 0)
        return;
    if (force && GetFreeDiskSpace(nullptr) < kBackupLowDiskBytes)
        ShowResMessage(0, kMsgLowDiskSpace);
    if (CurrentPageDirty && !keepPage)
        SaveCurrentPage(false, nullptr);
    char16_t path[kPathUnits];
    if (!BuildBackupFilePath(path))
        return;
    WriteScoreFile(path, true, kTransferNone, true, false, 0, false);
    LastBackupTime = now;
}

void OpenBackupFile() {
    char16_t path[kPathUnits];
    if (!BuildBackupFilePath(path) || !UniPathExists(path))
        return;
    if (!ReadScoreFile(path, false, true))
        return;
    std::copy(std::begin(kBackupName), std::end(kBackupName), ScoreBaseName);
    ScoreSaved = false;
    UpdateOutputTitle(ScoreBaseName);
}

void RestartAutoSaveTimer() {
    LastBackupTime = ReadMonotonicTime();
}
