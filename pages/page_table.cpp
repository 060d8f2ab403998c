/*
 * Holds the page table and keeps every index into it right when entries move or leave.
 * MovePageEntry shifts the entries between two positions and remaps CurrentPageEntry and the page
 * under recognition through IndexAfterMove. RemovePageEntry deletes an entry's three files, closes
 * the gap, and renumbers the same two indexes and the stave-problem list. CopyEntryText fills the
 * table's fixed text fields.
 */
#include "pages/page_table.h"

#include "pages/page_files.h"
#include "pages/page_store_services.h"
#include "recognition/driver/recognition_progress_state.h"

#include <algorithm>
#include <string_view>

PageEntry PageTable[kMaxPageEntries];
int32_t PageEntryCount;
int32_t CurrentPageEntry = -1;
int32_t StaveProblemEntries[kMaxStaveProblemEntries];
int32_t StaveProblemEntryCount;

void CopyEntryText(char16_t* field, int32_t capacity, const char16_t* text) {
    if (capacity <= 0)
        return;
    // A null text copies as empty.
    const size_t length = text != nullptr ? std::u16string_view(text).size() : 0;
    // Cut to leave room for the terminator: capacity 4 and "abcdef" give "abc" and 0.
    const size_t n = std::min<size_t>(length, static_cast<size_t>(capacity - 1));
    std::copy(text, text + n, field);
    field[n] = 0;
}

// With from 2 and to 5, index 2 becomes 5, 3 to 5 become 2 to 4, the rest stay. With from 5 and to
// 2, 2 to 4 become 3 to 5.
int32_t IndexAfterMove(int32_t index, int32_t from, int32_t to) {
    if (index == from)
        return to;
    if (from < to && index > from && index <= to)
        return index - 1;
    if (to < from && index >= to && index < from)
        return index + 1;
    return index;
}

void MovePageEntry(int32_t from, int32_t to) {
    if (!IsValidPageEntry(from) || !IsValidPageEntry(to) || from == to)
        return;
    // Copied first, because the shift overwrites slot from.
    const PageEntry moved = PageTable[from];
    if (from < to)
        std::copy(PageTable + from + 1, PageTable + to + 1, PageTable + from);
    else
        std::copy_backward(PageTable + to, PageTable + from, PageTable + from + 1);
    PageTable[to] = moved;
    CurrentPageEntry = IndexAfterMove(CurrentPageEntry, from, to);
    if (RecognitionProgress.running != 0)
        RecognitionProgress.page = IndexAfterMove(RecognitionProgress.page, from, to);
}

bool RemovePageEntry(int32_t index) {
    if (!IsValidPageEntry(index))
        return false;
    const int32_t id = PageTable[index].id;
    DeleteIfExists(PageScanFilePath(id));
    DeleteIfExists(PageOriginalImagePath(id));
    DeleteIfExists(EntryDataFilePath(id, false));

    std::copy(PageTable + index + 1, PageTable + PageEntryCount, PageTable + index);
    --PageEntryCount;
    // The vacated last slot is cleared.
    PageTable[PageEntryCount] = PageEntry{};

    int32_t kept = 0;
    // Drops index and moves later entries down by one: {1, 4, 7} less 4 gives {1, 6}.
    for (int32_t i = 0; i < StaveProblemEntryCount && i < kMaxStaveProblemEntries; ++i) {
        const int32_t entry = StaveProblemEntries[i];
        if (entry != index)
            StaveProblemEntries[kept++] = entry > index ? entry - 1 : entry;
    }
    StaveProblemEntryCount = kept;

    if (RecognitionProgress.running != 0 && RecognitionProgress.page > index)
        --RecognitionProgress.page;

    const bool wasCurrent = index == CurrentPageEntry;
    // The same page stays current whether or not the score window is open.
    if (index < CurrentPageEntry) {
        // Keeps the same page current after the gap closes.
        --CurrentPageEntry;
        UpdatePageViewTitle();
    }
    return wasCurrent;
}
