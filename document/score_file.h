#pragma once
// The score file (".opt"): the staff slots with their properties and names, every slot's
// token stream, the page skeleton, the score's pages and each page's data file. Also written
// as the autosave "_BackupFile_", the undo snapshots and the hand-over files, with the header
// "Backup".

#include <cstdint>

// The current format version; the writer can also write 3 and 4 (and the layout of 0..2 for a
// score held in it), the reader takes 0..5.
constexpr int32_t kScoreFileVersion = 5;

// Hand-over targets.
constexpr int32_t kTransferNone = 0;
constexpr int32_t kTransferNotationProgram = 1;
constexpr int32_t kTransferGuitarProgram = 2;

// Writes the open score to path. temporary: an autosave or undo snapshot (the score's own
// state is left alone). backupHeader writes "Backup" and its filler instead of "Zivarudo".
// skipPageSave: the current page's data file is not saved first. version: 0 for the streams'
// own version, else the version to write. The file at path is replaced only when the new one
// was written completely. False when nothing was saved (the rhythm check was declined, the
// streams cannot be written in that version, or the file could not be written); a failure of
// a file the user saves is reported.
bool WriteScoreFile(const char16_t* path, bool temporary, int32_t transferTarget, bool backupHeader,
                    bool skipPageSave, int32_t version, bool skipRhythmCheck);

// Reads a score file and makes it the open score. path holds 260 units; for a "Backup" file
// it receives the score path recorded for the score's pages. restoring re-reads an undo
// snapshot into the open score without questions. backupHeader: the file must carry "Backup".
// The file is read into new buffers and checked completely before the open score is replaced:
// a damaged, cut or unknown file is refused with a message and the open score stays as it was.
bool ReadScoreFile(char16_t* path, bool restoring, bool backupHeader);

// The version to write for a hand-over target.
int32_t GetTransferVersion(int32_t target);
// Marks the page entries of the score's pages as saved with a score and writes the page index.
void MarkPagesUsed();
