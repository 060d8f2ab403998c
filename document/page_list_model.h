#pragma once
// What the page list holds and in which order. The list is the page table itself in two
// sections: the scans (entries not read yet, state below 2) in the order they were filed, then
// the read pages grouped by the score file they belong to (for a handwritten page its name),
// groups in natural order of their keys and pages by their number in the score. An entry that
// was removed from the list (negative score page number) is not listed unless it belongs to the
// open score. Entries are linked to the open score by their pageId (ScorePageKeys).

#include <cstdint>

// Compares two names with every run of fewer than four decimal digits padded with '0' to four
// digits, ignoring case: "Page 9" comes before "Page 10". Below, at or above zero.
int32_t CompareNatural(const char16_t* a, const char16_t* b);
// Whether two page names name one document: equal, ignoring case, once their last run of
// digits and then their trailing spaces are removed.
bool SameDocumentName(const char16_t* a, const char16_t* b);

// Queries of the open score's pages.
bool IsEntryInOpenScore(int32_t entry);
// The score page index (page number - 1) of the entry (-1: the current entry), or -1.
int32_t ScorePageIndexOfEntry(int32_t entry);
bool IsEntryListed(int32_t entry);
// Selected together with at least one other listed entry.
bool IsMultiSelected(int32_t entry);
// The first read entry, or PageEntryCount when there is none.
int32_t FirstReadEntry();
bool AnyPageMarked();
// The first listed read entry holding score page 1; -1 when none.
int32_t FindFirstScorePageEntry();

// Turns read pages whose score file has gone back into scans, expands the open score's group
// (collapseOthers collapses the others), sorts the table and repaints the pane. Returns the new
// index of the entry that was at keepIndex (-1 when keepIndex is below 0).
int32_t RefreshPageList(bool collapseOthers = false, int32_t keepIndex = -1);
// Writes into every listed read entry of the open score its page number in the score (kept
// negative for a removed entry). Returns the number of entries numbered.
int32_t NumberScorePages();
// Records path and the page number in the read entries of the score's pages; expand clears
// their collapsed flag.
void SetScorePathOfPages(const char16_t* path, bool expand);
// The score path recorded in the entries of the score's pages (path holds kPathUnits units);
// false (and an empty path) when none has one.
bool GetScorePathOfPages(char16_t* path);
// Clears the read-unedited mark of the entry of the current score page.
void MarkCurrentPageEdited();
// Whether path (null: the current entry's score) lies in the working folder's "Working
// Documents".
bool IsInWorkingDocuments(const char16_t* path);
// Expands or collapses the score group whose header is HoveredGroup.
void ToggleScoreGroup();
// Gives every listed scan of the open score the score's path and state 2.
void AdoptScorePages();
// Empties the score path and page number of read entries that carry the open score's path but
// no longer belong to it (a handwritten entry: whose handwriting file is gone).
void ClearMissingScorePaths();
