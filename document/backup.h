#pragma once
// The backup of the open score: "_BackupFile_" in the working folder, a score file in its backup
// form, written after every edit that leaves unsaved changes and otherwise every few minutes,
// reopened at start-up when the last run ended abnormally and the user accepts it.

#include <cstdint>

// Below this many free bytes on the working drive a forced backup warns (and is written).
constexpr uint32_t kBackupLowDiskBytes = 4u * 1024 * 1024;
// Hundredths of a second in a minute of the autosave period.
constexpr int32_t kCentisecondsPerMinute = 6000;

// The time of the last backup (and of the last ordinary save of the score), in hundredths of a
// second (ReadMonotonicTime).
extern int32_t LastBackupTime;

// Writes the backup when forced, or when the autosave period ("Auto save period" minutes, at
// least 1) has passed and neither playback nor a drag is in progress. Never for a score without
// pages. A forced backup saves the current page's layout first unless keepPage.
void AutoSaveBackup(bool force, bool keepPage = false);
// Reads "_BackupFile_" as the open score when it exists and names it "Backup", with its changes
// counted as unsaved.
void OpenBackupFile();
// Restarts the autosave period (after an ordinary save of the score).
void RestartAutoSaveTimer();
