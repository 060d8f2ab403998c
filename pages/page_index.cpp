/*
 * Reads and writes the page index file in the working folder, which holds the page table.
 * ReadPageIndex takes the version from the file's first int32: the marker, the version-2 marker,
 * or else a version-1 entry count. It then reads entries one by one through ReadEntry into
 * PageTable, copies the file aside when anything is unsound, purges removed entries and lays out
 * the list. WritePageIndex always writes the newest layout, with AppendEntry building each record
 * in memory. PageIndexReserved carries the header's reserved value from the read to every later
 * write.
 */
#include "pages/page_index.h"

#include "pages/little_endian.h"
#include "pages/page_files.h"
#include "pages/page_store_messages.h"
#include "pages/page_store_services.h"
#include "pages/page_table.h"
#include "platform/clock.h"
#include "platform/error_messages.h"
#include "platform/message_text.h"
#include "platform/program_folders.h"
#include "platform/text_conversion.h"
#include "platform/uni_file.h"
#include "platform/checked_file_io.h"

#include <algorithm>
#include <string>
#include <vector>

// Set only when the header reads soundly; otherwise it keeps its previous value.
int32_t PageIndexReserved;

namespace {

constexpr char16_t kIndexName[] = u"!Index";
constexpr char16_t kDamagedIndexName[] = u"!Index.damaged";
// Bytes of the name field: 40 ANSI bytes (version 1), 40 units (2 and 3), 256 units (4, 5).
constexpr int32_t kVersion1NameBytes = 40;
constexpr int32_t kShortNameBytes = 80;
constexpr int32_t kLongNameBytes = 512;
// Bytes of the score path field as this program writes it (the whole path), and as versions
// 3 and 4 (and older writers of version 5) stored it.
constexpr int32_t kStoredPathBytes = kPathUnits * 2;
constexpr int32_t kOldPathBytes = 260;
// A longer path field than this is not a path: the file is damaged.
constexpr int32_t kMaxPathFieldBytes = 4096;
// Flags that belong to the last run only.
constexpr int32_t kSessionFlags =
    kPageMarked | kPageSelected | kPageMarkedOnArrival | kPageWorkingDocument;
constexpr int64_t kSecondsPerDay = 86400;

// The full path of name inside the working folder, built in a kPathUnits buffer.
std::u16string WorkingFile(const char16_t* name) {
    char16_t path[kPathUnits];
    BuildWorkingFolderPath(path, name);
    return path;
}

// The path text of a stored field: its units up to the first zero unit or the field's end.
void TakeScorePath(PageEntry& entry, const std::vector<uint8_t>& field) {
    // Static, so the message about an over-long path is shown at most once per run, however many
    // entries carry one.
    static bool tooLongReported = false;
    const int32_t units = static_cast<int32_t>(field.size() / 2);
    int32_t length = 0;
    // A unit counts as zero only when both of its bytes are zero; without a terminator the path
    // runs to the field's end.
    while (length < units && (field[2 * length] | field[2 * length + 1]) != 0)
        ++length;
    // A path of kPathUnits units or more is dropped, and the entry keeps an empty score path.
    if (length >= kPathUnits) {
        entry.scorePath[0] = 0;
        if (!tooLongReported) {
            tooLongReported = true;
            ShowErrorMessage(LoadMessageText(kMsgScorePathTooLong).c_str());
        }
        return;
    }
    LoadLeText(entry.scorePath, field.data(), length);
}

struct IndexReading {
    int32_t version = 0;
    bool wide = false;
    int32_t count = 0;
    bool damaged = false;
};

// One entry in the file's layout; false when the file is cut or the entry impossible.
bool ReadEntry(CheckedFileInput& in, const IndexReading& reading, PageEntry& entry) {
    // Reset first, so fields that older versions lack keep their defaults.
    entry = PageEntry{};
    entry.id = static_cast<int16_t>(in.I32());
    if (reading.wide) {
        uint8_t name[kLongNameBytes];
        const int32_t bytes = reading.version >= 4 ? kLongNameBytes : kShortNameBytes;
        if (!in.Bytes(name, bytes))
            return false;
        // At most kPageNameUnits - 1 units are taken, so a 256-unit field is cut to fit the
        // entry's name.
        LoadLeText(entry.name, name, std::min(bytes / 2, kPageNameUnits - 1));
    } else {
        char name[kVersion1NameBytes + 1] = {};
        if (!in.Bytes(name, kVersion1NameBytes))
            return false;
        CopyEntryText(entry.name, kPageNameUnits, NarrowToWide(name));
    }
    entry.resolution = static_cast<int16_t>(in.I32());
    entry.state = in.U8();
    // Session flags are cleared on every load, so marks and selection never survive a restart.
    // Version 1 and 2 files keep only the low byte.
    int32_t flags = in.I32() & ~kSessionFlags;
    if (reading.version < 3)
        flags &= 0xFF;
    entry.flags = flags;
    entry.pageId = in.I32();
    if (reading.version >= 3) {
        uint8_t fixed[24];
        if (!in.Bytes(fixed, sizeof fixed))
            return false;
        std::copy(fixed, fixed + 8, entry.reserved1);
        std::copy(fixed + 8, fixed + 16, entry.reserved2);
        entry.removedTime = LoadLe64(fixed + 16);
        // Versions 3 and 4 have no length field, and their path field is always 260 bytes.
        const int32_t pathBytes = reading.version >= 5 ? in.I32() : kOldPathBytes;
        // The length is checked before it sizes the buffer: a negative length or one over 4096
        // makes the entry impossible.
        if (!in.Ok() || pathBytes < 0 || pathBytes > kMaxPathFieldBytes)
            return false;
        std::vector<uint8_t> path(static_cast<size_t>(pathBytes));
        if (!in.Bytes(path.data(), pathBytes))
            return false;
        entry.scorePageNumber = static_cast<int16_t>(in.U16());
        if (!in.Ok())
            return false;
        TakeScorePath(entry, path);
    }
    // A handwritten entry is raised to at least kPageInScore, whatever state was stored.
    if (IsHandwrittenEntry(entry))
        entry.state = std::max<uint8_t>(entry.state, kPageInScore);
    return in.Ok();
}

IndexReading ReadIndexFile(CheckedFileInput& in) {
    IndexReading reading;
    // Example: a version-1 file with 12 entries begins with 12, which matches neither marker, so
    // that value is taken as the count.
    const int32_t first = in.I32();
    if (first == kPageIndexVersion2Marker) {
        reading.version = 2;
        reading.count = in.I32();
    } else if (first == kPageIndexMarker) {
        // Files with the marker name their version, 2 or later; 0 and 1 are no version.
        reading.version = in.U8();
        if (reading.version < 2)
            reading.version = 0;
        reading.count = in.I32();
    } else {
        reading.version = 1;
        reading.count = first;
    }
    reading.wide = reading.version >= 2;
    // Read for every version, so version-1 files also carry the reserved int32 after their count.
    const int32_t reserved = in.I32();
    // A failed header read, an unknown version or a negative count stops reading with no entries
    // and damaged set.
    if (!in.Ok() || reading.version < 1 || reading.version > kPageIndexVersion ||
        reading.count < 0) {
        reading.damaged = true;
        return reading;
    }
    PageIndexReserved = reserved;
    // With more entries than the table holds, the first kMaxPageEntries are read and the file is
    // still treated as damaged.
    if (reading.count > kMaxPageEntries)
        reading.damaged = true;
    const int32_t count = std::min(reading.count, kMaxPageEntries);
    for (int32_t i = 0; i < count; ++i) {
        PageEntry entry;
        // A bad entry ends the loop, but the entries already read stay in the table.
        if (!ReadEntry(in, reading, entry)) {
            reading.damaged = true;
            break;
        }
        // Relies on PageEntryCount being zero on entry; ReadPageIndex resets it.
        PageTable[PageEntryCount++] = entry;
    }
    return reading;
}

// A damaged or newer index is kept as it is, since the next write replaces "!Index".
void KeepDamagedIndex(const std::u16string& path) {
    UniCopyFile(path.c_str(), WorkingFile(kDamagedIndexName).c_str());
    ShowResMessage(0, kMsgPageIndexDamaged, PageEntryCount);
}

// Always writes the version-5 layout: all kPageNameUnits name units, then the path length 2 ×
// kPathUnits and all kPathUnits path units, whatever the lengths of the texts.
void AppendEntry(std::vector<uint8_t>& out, const PageEntry& entry) {
    AppendLe32(out, entry.id);
    AppendLeText(out, entry.name, kPageNameUnits);
    AppendLe32(out, entry.resolution);
    out.push_back(entry.state);
    AppendLe32(out, entry.flags);
    AppendLe32(out, entry.pageId);
    out.insert(out.end(), entry.reserved1, entry.reserved1 + 8);
    out.insert(out.end(), entry.reserved2, entry.reserved2 + 8);
    AppendLe64(out, entry.removedTime);
    AppendLe32(out, kStoredPathBytes);
    AppendLeText(out, entry.scorePath, kPathUnits);
    AppendLe16(out, entry.scorePageNumber);
}

} // namespace

void ReadPageIndex() {
    // Reset first, so a failed open leaves an empty table instead of stale entries.
    PageEntryCount = 0;
    const std::u16string path = WorkingFile(kIndexName);
    // With no index yet, an empty one (count 0) is written first, so the read below finds a sound
    // file.
    if (!UniPathExists(path.c_str()))
        WritePageIndex();
    bool damaged = false;
    {
        // Kept in its own block, so the file is closed before KeepDamagedIndex copies it.
        CheckedFileInput in(path.c_str());
        if (!in.Opened()) {
            ShowCannotOpenPath(path.c_str());
            return;
        }
        damaged = ReadIndexFile(in).damaged;
    }
    if (damaged)
        KeepDamagedIndex(path);
    PurgeRemovedEntries();
    LayoutPageList();
}

int32_t WritePageIndex() {
    const std::u16string path = WorkingFile(kIndexName);
    // The lambda returns out.Ok(), so the save can tell whether every write succeeded.
    const bool written = SaveFileReplacing(path.c_str(), [](CheckedFileOutput& out) {
        out.I32(kPageIndexMarker);
        out.U8(kPageIndexVersion);
        out.I32(PageEntryCount);
        out.I32(PageIndexReserved);
        // A single buffer is reused for every record; clear keeps its capacity.
        std::vector<uint8_t> record;
        for (int32_t i = 0; i < PageEntryCount; ++i) {
            record.clear();
            AppendEntry(record, PageTable[i]);
            out.Bytes(record.data(), static_cast<int64_t>(record.size()));
        }
        return out.Ok();
    });
    if (!written) {
        ShowCannotOpenPath(path.c_str());
        return 0;
    }
    return 1;
}

void PurgeRemovedEntries() {
    // Whole day numbers. Example: with a removal in day 19000 and 7 days kept, the entry goes once
    // today exceeds 19007.
    const int64_t today = ReadCalendarTime() / kSecondsPerDay;
    // i advances only when the entry stays, so after a removal the same index is examined again.
    for (int32_t i = 0; i < PageEntryCount;) {
        const PageEntry& entry = PageTable[i];
        // Only entries with a negative score page number count as removed. The count test is
        // re-evaluated after each removal, so purging-all stops once the count falls below
        // kPurgeAllAtEntries.
        if (entry.scorePageNumber < 0 &&
            (today > entry.removedTime / kSecondsPerDay + kRemovedEntryKeepDays ||
             PageEntryCount >= kPurgeAllAtEntries)) {
            // The index is read before any page is current; an entry named current is forgotten.
            if (RemovePageEntry(i))
                CurrentPageEntry = -1;
        } else
            ++i;
    }
}
