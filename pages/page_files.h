#pragma once
// The files of each page of the working folder, in its folder "Dir" + four hex digits of id / 32:
// the scan file "Scan" + "%04x" of id (the page image, run-length coded or a BMP file,
// pages/scan_file.h), its ".tif" twin with the page's original grey image, and the page data
// file "Data" + "%04x" of id with the page's staves (version 6 of the page data file). While a
// page belongs to the open score, the score keeps its own data file in the "TDir" twin folder,
// which is read in preference.

#include "score/score_record.h"

#include <cstdint>
#include <string>

// The version of the page data files the page store writes.
constexpr int32_t kPageStoreDataVersion = 6;

// Each path is empty when the working folder is unknown, so no file call reaches elsewhere.
std::u16string PageScanFilePath(int32_t id);
// The scan file's ".tif" twin.
std::u16string PageOriginalImagePath(int32_t id);
// The handwritten score kept with a handwritten entry ("SCBT" + "%04x" of id).
std::u16string PageHandwritingFilePath(int32_t id);
// The handwriting recogniser's data kept with a page ("KRWI" + "%04x" of id).
std::u16string PageRecogniserFilePath(int32_t id);
// The data file in the "Dir" folder, or with scoreFolder in the "TDir" folder.
std::u16string EntryDataFilePath(int32_t id, bool scoreFolder);

// Saves the current page image as the scan file of a page: asNew files a new entry first (at
// most kMaxPageEntries: message 10013), otherwise the current entry's files are rewritten.
// False when no page was filed (the table is full, or there is no current entry to rewrite).
bool AddScannedPage(bool asNew);
// Loads the scan file and the original image of the current entry; flag goes to LoadPageFile as
// both of its arguments. True on success.
bool LoadPageScan(bool flag);

// Fills record (null: the current page's) with the staves of the entry's data file (null: the
// current entry), the "TDir" file before the "Dir" file; without a readable file the record
// has no staves. Returns the record.
ScoreRecord* ReadPageDataFile(ScoreRecord* record, const int32_t* entry);
// Writes the data file of the current entry from the current record (record null), or of the
// entry being read from record. Nothing is written when the file cannot be created (message
// 25013 and the path); the old file then stays.
void WritePageDataFile(ScoreRecord* record);

// Deletes the temporary page folders ("TDir*") and the files "ScanData" and "Transfer" of the
// working folder.
void RemoveScanTempFolders();
// The score model's name for the same.
inline void RemoveTemporaryScanFolders() {
    RemoveScanTempFolders();
}
// Frees the current page's image and original image.
void ReleasePageImageAreas();

// Shows "cannot open" (message 25013) followed by path in the error box.
void ShowCannotOpenPath(const char16_t* path);
// Deletes path when it exists; a failure leaves message 25012 as the file layer's last error.
void DeleteIfExists(const std::u16string& path);
