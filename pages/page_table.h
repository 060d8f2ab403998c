#pragma once
// The page table: one entry for every page of the working folder, whether or not it belongs to
// the open score, in the order the page list shows them. Saved as the page index
// (pages/page_index.h); each entry's files are named after its id (pages/page_files.h).

#include "platform/program_folders.h"

#include <cstdint>

constexpr int32_t kMaxPageEntries = 4096;
constexpr int32_t kPageNameUnits = 256; // 255 units and the terminator

// `state` of an entry.
enum : uint8_t {
    kPageNotRead = 0,
    kPageBeingRead = 1,
    kPageRead = 2,          // this and above: a read page
    kPageInScore = 3,       // read into the score; every handwritten page
    kPageSavedWithScore = 4 // saved or exported with a score
};

// Bits of `flags`.
enum : int32_t {
    kPageMarked = 0x0001,             // marked for reading
    kPageStavesFromFile = 0x0002,     // staves placed by a stave position file
    kPageSelected = 0x0004,           // selected in the page list
    kPageGroupCollapsed = 0x0008,     // the entry's score group is collapsed
    kPageWarningsPending = 0x0010,    // the reading left warnings to show once
    kPageOutcomePending = 0x0020,     // an outcome message is pending, code in bits 8-11
    kPageReadUnedited = 0x0040,       // read into the score and not edited since
    kPageInsertPosition = 0x0080,     // bits 16-31 hold the score page the result goes to
    kPageOutcomeCodeMask = 0x0F00,    // the outcome code of the last reading
    kPageFiledWithStaveFile = 0x1000, // a stave position file stood beside the image
    kPageMarkedOnArrival = 0x2000,    // marked for reading when it was filed
    kPageWorkingDocument = 0x4000,    // its score is kept in "Working Documents"
    kPageEntryHandwritten = 0x8000,   // its music comes from the handwriting window
};
constexpr int32_t kPageOutcomeCodeShift = 8;
constexpr int32_t kPageInsertPositionShift = 16;

struct PageEntry {
    int16_t id; // names the page's folder and files; unique among the entries
    char16_t name[kPageNameUnits];
    int16_t resolution; // dpi of the page image
    uint8_t state;
    int32_t flags;
    int32_t pageId;       // links the entry to a score page (ScorePageKeys)
    uint8_t reserved1[8]; // kept as stored, never interpreted
    uint8_t reserved2[8];
    int64_t removedTime; // seconds since 1970 (UTC) at which the entry left the list
    char16_t scorePath[kPathUnits];
    // The page's number in the open score; negated while the entry is removed from the list;
    // 0 outside the score.
    int16_t scorePageNumber;
};

extern PageEntry PageTable[kMaxPageEntries];
extern int32_t PageEntryCount;
extern int32_t CurrentPageEntry; // shown in the scanned-page view and selected; -1 none

// The entries whose stave location reported a problem, by index; the toolbar's page buttons
// step through them with Ctrl held.
constexpr int32_t kMaxStaveProblemEntries = 400;
extern int32_t StaveProblemEntries[kMaxStaveProblemEntries];
extern int32_t StaveProblemEntryCount;

inline bool IsValidPageEntry(int32_t index) {
    return index >= 0 && index < PageEntryCount;
}
inline bool IsHandwrittenEntry(const PageEntry& entry) {
    return (entry.flags & kPageEntryHandwritten) != 0;
}
inline bool IsReadEntry(const PageEntry& entry) {
    return entry.state >= kPageRead;
}

// Copies text into a fixed field of capacity units, cut to fit and always terminated.
void CopyEntryText(char16_t* field, int32_t capacity, const char16_t* text);

// Removes entry index with its scan, original-image and data files and closes the gap; the
// current entry, the entry being read and the stave-problem list follow their entries. True when
// the entry was the current one, which then stays named by CurrentPageEntry for the caller to
// end (document/page_lifecycle.h: DeletePageEntry ends it with the score's view of it).
bool RemovePageEntry(int32_t index);

// Moves the entry at from to position to, the entries between shifting by one; the current
// entry and the entry being read follow their entries.
void MovePageEntry(int32_t from, int32_t to);
// Where an index lands when the entry at from moves to to.
int32_t IndexAfterMove(int32_t index, int32_t from, int32_t to);
