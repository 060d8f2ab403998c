#pragma once
// The reading queue: pages marked for reading are handed one at a time, in the page list's
// order, to the recognition driver with the score page at which each result goes; afterwards
// the warnings and the outcome of a reading are shown once. Also the moves between scores that
// reading causes: shelving the open score as a working document and opening a listed score.

#include <cstdint>

// Starts reading the first marked page, or keeps the running reading consistent with the marks
// (a page no longer marked, or an earlier page marked, cancels it).
void ReadNextMarkedPage();
// Reads the current entry (again) into the score at a score page position (ScorePageCount + 1:
// at the end).
void ReadCurrentPageIntoScore(int32_t position);
// Shows the warnings and the outcome of the reading of the current score page's entry.
int32_t ShowPageReadWarnings();
// Shows the pending outcome message of an entry's last reading and clears it.
int32_t ShowPageReadResult(int32_t entry);
// Gives the open score a file in "Working Documents" when it has none (and keeps it there when
// it has unsaved changes), collapses its group (or deletes its entries) and, with close, closes
// the score.
void ShelveOpenScore(bool close, bool deletePages);
// Opens the score of a read entry and shows its page (showPage).
void OpenPageListEntry(int32_t entry, bool showPage);
