/*
 * Keeps the page list's model in the page table: a natural name order, a stable sort into scans
 * and then read groups, and queries and updates that tie entries to the open score through
 * ScorePageKeys. RefreshPageList is the main path: it turns read entries whose score file is gone
 * back into scans, sets collapse flags, sorts with SortPageTable and remaps each stored index (the
 * current entry, the page being read, the kept one) through the old-to-new table the sort returns.
 * Loops that start at FirstReadEntry depend on that sort having put every scan first. Score page
 * loops stop at ScorePageCount or kMaxScorePages, whichever is smaller, and skip keys of -1.
 */
#include "document/page_list_model.h"

#include "pages/page_files.h"
#include "pages/page_store_services.h"
#include "pages/page_table.h"
#include "platform/program_folders.h"
#include "platform/uni_file.h"
#include "platform/wide_text.h"
#include "recognition/driver/recognition_progress_state.h"
#include "score/score_state.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Digit runs shorter than this are padded to it before names are compared.
constexpr size_t kNaturalDigits = 4;
// Flags a read entry loses when it becomes a scan again: its collapse state and its pending
// warnings and outcome.
constexpr int32_t kScanFlagsCleared =
    kPageGroupCollapsed | kPageWarningsPending | kPageOutcomePending | kPageOutcomeCodeMask;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Example: "Page 9b" becomes "Page 0009b" and "Page 10" becomes "Page 0010", so 9 sorts before 10;
// runs of four or more digits are copied unchanged.
std::u16string PadDigitRuns(const char16_t* text) {
    std::u16string out;
    for (const char16_t* p = text; *p != 0;) {
        if (!IsDigit(*p)) {
            out.push_back(*p++);
            continue;
        }
        const char16_t* run = p;
        while (IsDigit(*p))
            ++p;
        const size_t length = static_cast<size_t>(p - run);
        if (length < kNaturalDigits)
            out.append(kNaturalDigits - length, u'0');
        out.append(run, length);
    }
    return out;
}

// The name without its last run of digits and without trailing spaces.
std::u16string DocumentStem(const char16_t* name) {
    // Digits are searched backwards past any trailing non-digits: "Page 3a " loses the 3 and its
    // trailing space, giving "Page a", and "Score 12  " gives "Score"; a name with no digit only
    // loses trailing spaces.
    std::u16string text(name);
    size_t end = text.size();
    while (end > 0 && !IsDigit(text[end - 1]))
        --end;
    if (end > 0) {
        size_t start = end;
        while (start > 0 && IsDigit(text[start - 1]))
            --start;
        text.erase(start, end - start);
    }
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    return text;
}

bool IsScoreKey(int32_t pageId) {
    for (int32_t p = 0; p < ScorePageCount && p < kMaxScorePages; ++p)
        if (ScorePageKeys[p] != -1 && ScorePageKeys[p] == pageId)
            return true;
    return false;
}

bool SamePath(const char16_t* a, const char16_t* b) {
    return CompareWideNoCase(a, b) == 0;
}

// The group key of a read entry.
const char16_t* GroupKey(const PageEntry& entry) {
    return IsHandwrittenEntry(entry) ? entry.name : entry.scorePath;
}

// The name the open score's pages carry: its file, or its base name before it has one.
const char16_t* OpenScoreName() {
    return ScorePath[0] != 0 ? ScorePath : ScoreBaseName;
}

// Back to the scan section: the state becomes not read, the page number is zeroed and the group
// and outcome flags are dropped.
void ReturnToScans(PageEntry& entry) {
    entry.state = kPageNotRead;
    entry.flags &= ~kScanFlagsCleared;
    entry.scorePageNumber = 0;
}

// Sorts the table: scans first in their order, then read entries by group key and page number.
// Stable, as the neighbour-swapping sort it stands for. Returns where each old index went.
std::vector<int32_t> SortPageTable() {
    // Keys are padded only for read entries; scans keep empty keys, which the comparator never
    // reads.
    const int32_t count = PageEntryCount;
    std::vector<std::u16string> keys(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        if (IsReadEntry(PageTable[i]))
            keys[static_cast<size_t>(i)] = PadDigitRuns(GroupKey(PageTable[i]));
    std::vector<int32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // A scan precedes any read entry and two scans compare equal, so stable_sort keeps the filing
    // order; read entries compare by padded key ignoring case, then by absolute page number, so a
    // removed entry numbered -2 sorts between pages 1 and 3.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const bool readA = IsReadEntry(PageTable[a]);
        const bool readB = IsReadEntry(PageTable[b]);
        if (readA != readB)
            return readB;
        if (!readA)
            return false;
        const int32_t c = CompareWideNoCase(keys[static_cast<size_t>(a)].c_str(),
                                            keys[static_cast<size_t>(b)].c_str());
        if (c != 0)
            return c < 0;
        return std::abs(PageTable[a].scorePageNumber) < std::abs(PageTable[b].scorePageNumber);
    });
    std::vector<int32_t> newIndex(static_cast<size_t>(count));
    std::iota(newIndex.begin(), newIndex.end(), 0);
    // An unchanged order returns the identity mapping without rewriting the table.
    if (std::is_sorted(order.begin(), order.end()))
        return newIndex;
    std::vector<PageEntry> sorted(static_cast<size_t>(count));
    // order[i] is the old index now at position i, so newIndex is its inverse; for example order
    // {2,0,1} gives newIndex {1,2,0}.
    for (int32_t i = 0; i < count; ++i) {
        sorted[static_cast<size_t>(i)] = PageTable[order[static_cast<size_t>(i)]];
        newIndex[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
    }
    std::copy(sorted.begin(), sorted.end(), PageTable);
    return newIndex;
}

// Calls visit(entry, p) for every read entry of every score page p (0-based), pages in order;
// stops when visit returns true.
template <typename Visit> void ForEachScorePageEntry(Visit visit) {
    // Several entries may share a page's pageId, and each read one is visited.
    for (int32_t p = 0; p < ScorePageCount && p < kMaxScorePages; ++p) {
        if (ScorePageKeys[p] == -1)
            continue;
        for (int32_t i = 0; i < PageEntryCount; ++i)
            if (PageTable[i].pageId == ScorePageKeys[p] && IsReadEntry(PageTable[i]) &&
                visit(PageTable[i], p))
                return;
    }
}

// Indexes outside the mapping, such as -1, come back unchanged.
int32_t Remap(const std::vector<int32_t>& newIndex, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(newIndex.size())
               ? newIndex[static_cast<size_t>(index)]
               : index;
}

} // namespace

int32_t CompareNatural(const char16_t* a, const char16_t* b) {
    return CompareWideNoCase(PadDigitRuns(a).c_str(), PadDigitRuns(b).c_str());
}

bool SameDocumentName(const char16_t* a, const char16_t* b) {
    return CompareWideNoCase(DocumentStem(a).c_str(), DocumentStem(b).c_str()) == 0;
}

bool IsEntryInOpenScore(int32_t entry) {
    return IsValidPageEntry(entry) && IsScoreKey(PageTable[entry].pageId);
}

int32_t ScorePageIndexOfEntry(int32_t entry) {
    // -1 stands for the current entry.
    if (entry == -1)
        entry = CurrentPageEntry;
    if (!IsValidPageEntry(entry))
        return -1;
    for (int32_t p = 0; p < ScorePageCount && p < kMaxScorePages; ++p)
        if (ScorePageKeys[p] != -1 && ScorePageKeys[p] == PageTable[entry].pageId)
            return p;
    return -1;
}

bool IsEntryListed(int32_t entry) {
    // A negative score page number marks an entry removed from the list; it is listed again only
    // while it belongs to the open score.
    return IsValidPageEntry(entry) &&
           (PageTable[entry].scorePageNumber >= 0 || IsEntryInOpenScore(entry));
}

bool IsMultiSelected(int32_t entry) {
    // Only listed entries count as the other half of a selection, so a selected entry that was
    // removed from the list does not make a multi-selection.
    if (!IsValidPageEntry(entry) || (PageTable[entry].flags & kPageSelected) == 0)
        return false;
    for (int32_t i = 0; i < PageEntryCount; ++i)
        if (i != entry && (PageTable[i].flags & kPageSelected) != 0 && IsEntryListed(i))
            return true;
    return false;
}

int32_t FirstReadEntry() {
    // Relies on the sorted table, where the first read entry starts the read section.
    int32_t i = 0;
    while (i < PageEntryCount && !IsReadEntry(PageTable[i]))
        ++i;
    return i;
}

bool AnyPageMarked() {
    for (int32_t i = 0; i < PageEntryCount; ++i)
        if ((PageTable[i].flags & kPageMarked) != 0 && IsEntryListed(i))
            return true;
    return false;
}

int32_t FindFirstScorePageEntry() {
    if (ScorePageCount <= 0 || ScorePageKeys[0] == -1)
        return -1;
    // Searches the read section only, for a listed entry with the first score page's pageId.
    for (int32_t i = FirstReadEntry(); i < PageEntryCount; ++i)
        if (PageTable[i].pageId == ScorePageKeys[0] && IsEntryListed(i))
            return i;
    return -1;
}

int32_t RefreshPageList(bool collapseOthers, int32_t keepIndex) {
    // Caches UniPathExists per score path string, so each distinct path is tested once per
    // refresh.
    std::unordered_map<std::u16string, bool> fileExists;
    for (int32_t i = 0; i < PageEntryCount; ++i) {
        PageEntry& entry = PageTable[i];
        // Handwritten entries have no score file to test, and scans have nothing to demote.
        if (!IsReadEntry(entry) || IsHandwrittenEntry(entry))
            continue;
        const bool inScore = IsScoreKey(entry.pageId);
        // An empty score path counts as gone; an entry of the open score is never gone, whether or
        // not its file exists.
        bool gone = entry.scorePath[0] == 0;
        if (!gone && !inScore) {
            auto found = fileExists.find(entry.scorePath);
            if (found == fileExists.end())
                found = fileExists.emplace(entry.scorePath, UniPathExists(entry.scorePath)).first;
            gone = !found->second;
        }
        // The open score's group is always expanded; other groups collapse only on request and
        // otherwise keep their flag.
        if (gone)
            ReturnToScans(entry);
        else if (inScore)
            entry.flags &= ~kPageGroupCollapsed;
        else if (collapseOthers)
            entry.flags |= kPageGroupCollapsed;
    }

    // Sorting moves entries, so the stored indexes are remapped at once; the page being read is
    // remapped only while recognition runs.
    const std::vector<int32_t> newIndex = SortPageTable();
    CurrentPageEntry = Remap(newIndex, CurrentPageEntry);
    if (RecognitionProgress.running != 0)
        RecognitionProgress.page = Remap(newIndex, RecognitionProgress.page);
    const int32_t kept = keepIndex >= 0 ? Remap(newIndex, keepIndex) : -1;

    // With a kept entry the pane scrolls to it; otherwise it is repainted at once.
    LayoutPageList();
    if (kept >= 0)
        ScrollPageListToEntry(kept);
    else
        RepaintPageListNow();
    return kept;
}

int32_t NumberScorePages() {
    int32_t numbered = 0;
    ForEachScorePageEntry([&](PageEntry& entry, int32_t p) {
        // The sign of a removed entry is kept: on score page index 2 it becomes -3, where a listed
        // entry becomes 3.
        entry.scorePageNumber = static_cast<int16_t>(entry.scorePageNumber < 0 ? -(p + 1) : p + 1);
        ++numbered;
        return false;
    });
    return numbered;
}

void SetScorePathOfPages(const char16_t* path, bool expand) {
    ForEachScorePageEntry([&](PageEntry& entry, int32_t p) {
        // Unlike NumberScorePages, the number written is always positive.
        CopyEntryText(entry.scorePath, kPathUnits, path);
        entry.scorePageNumber = static_cast<int16_t>(p + 1);
        if (expand)
            entry.flags &= ~kPageGroupCollapsed;
        return false;
    });
}

bool GetScorePathOfPages(char16_t* path) {
    path[0] = 0;
    bool found = false;
    ForEachScorePageEntry([&](const PageEntry& entry, int32_t) {
        // found is set anew on each visit and the walk stops once it is true, so it ends false
        // only when no entry has both a path and a nonzero page number.
        found = entry.scorePath[0] != 0 && entry.scorePageNumber != 0;
        if (found)
            CopyEntryText(path, kPathUnits, entry.scorePath);
        return found;
    });
    return found;
}

void MarkCurrentPageEdited() {
    if (CurrentScorePage < 1 || CurrentScorePage > ScorePageCount)
        return;
    const int32_t key = ScorePageKeys[CurrentScorePage - 1];
    // Only the first listed entry with the current page's key is considered, and the list is
    // invalidated only when its mark actually changes.
    for (int32_t i = FirstReadEntry(); i < PageEntryCount; ++i) {
        if (PageTable[i].pageId != key || !IsEntryListed(i))
            continue;
        if ((PageTable[i].flags & kPageReadUnedited) != 0) {
            PageTable[i].flags &= ~kPageReadUnedited;
            InvalidatePageList();
        }
        return;
    }
}

bool IsInWorkingDocuments(const char16_t* path) {
    const char16_t* tested = path;
    if (tested == nullptr) {
        // With a null path the current entry decides: a score without a file whose entry is
        // flagged as a working document counts without a folder test.
        if (ScorePageCount <= 0 || !IsValidPageEntry(CurrentPageEntry))
            return false;
        const PageEntry& entry = PageTable[CurrentPageEntry];
        if (ScorePath[0] == 0 && (entry.flags & kPageWorkingDocument) != 0)
            return true;
        tested = entry.scorePath;
    }
    char16_t folder[kPathUnits];
    if (!BuildWorkingFolderPath(folder, u"Working Documents"))
        return false;
    const size_t length = std::char_traits<char16_t>::length(folder);
    // Case-insensitive prefix test over the length of the folder path.
    return CompareWideNoCaseN(tested, folder, length) == 0;
}

void ToggleScoreGroup() {
    if (!IsValidPageEntry(HoveredGroup))
        return;
    // The direction comes from the hovered header: a collapsed group expands and an expanded one
    // collapses.
    const std::u16string path = PageTable[HoveredGroup].scorePath;
    const bool expand = (PageTable[HoveredGroup].flags & kPageGroupCollapsed) != 0;
    for (int32_t i = FirstReadEntry(); i < PageEntryCount; ++i) {
        PageEntry& entry = PageTable[i];
        if (!SamePath(entry.scorePath, path.c_str()))
            continue;
        if (expand)
            entry.flags &= ~kPageGroupCollapsed;
        else
            entry.flags = (entry.flags | kPageGroupCollapsed) & ~kPageSelected;
    }
    LayoutPageList();
    InvalidatePageList();
}

void AdoptScorePages() {
    if (ScorePageCount <= 0)
        return;
    // Scans whose pageId is a page of the open score become read entries carrying the score's
    // path, or its base name while it has no file.
    const char16_t* name = OpenScoreName();
    for (int32_t i = 0; i < PageEntryCount; ++i) {
        PageEntry& entry = PageTable[i];
        if (!IsReadEntry(entry) && IsEntryInOpenScore(i)) {
            CopyEntryText(entry.scorePath, kPathUnits, name);
            entry.state = kPageRead;
        }
    }
}

void ClearMissingScorePaths() {
    // Needs an open score window; only listed read entries that carry the open score's name,
    // compared ignoring case, are tested.
    if (ScorePageCount <= 0 || !ScoreWindowOpen())
        return;
    const char16_t* name = OpenScoreName();
    for (int32_t i = 0; i < PageEntryCount; ++i) {
        PageEntry& entry = PageTable[i];
        if (!IsReadEntry(entry) || !IsEntryListed(i) || !SamePath(entry.scorePath, name))
            continue;
        // A handwritten entry is gone when its handwriting file is missing, any other when its
        // pageId is no longer a score page.
        const bool gone = IsHandwrittenEntry(entry)
                              ? !UniPathExists(PageHandwritingFilePath(entry.id).c_str())
                              : !IsEntryInOpenScore(i);
        if (gone) {
            entry.scorePath[0] = 0;
            entry.scorePageNumber = 0;
        }
    }
}
