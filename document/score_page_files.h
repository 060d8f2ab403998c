#pragma once
// The page files that join a page to the score: filing the current page image as a page of the
// working folder, loading a page's scan into the score's current page, and the page data files
// of the score's pages (version 6 of the page data file), written from and read into the
// score's page records. The paths are the page store's (pages/page_files.h).

#include "platform/error_block.h"
#include "score/score_record.h"

#include <cstdint>

// The version of the page data files the page store writes.
constexpr int32_t kPageStoreDataVersion = 6;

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

// Shows a failure of the scan codec unless it showed one itself (it reports the files it cannot
// open).
void ReportUnlessShown(const ErrorBlock* error);

// Frees the current page's image and original image.
void ReleasePageImageAreas();
