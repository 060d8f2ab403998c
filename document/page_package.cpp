#include "document/page_package.h"

#include "pages/little_endian.h"
#include "pages/page_files.h"
#include "pages/page_index.h"
#include "document/page_lifecycle.h"
#include "pages/page_store_messages.h"
#include "pages/page_table.h"
#include "platform/error_messages.h"
#include "platform/uni_file.h"
#include "platform/checked_file_io.h"
#include "pages/page_folders.h"
#include "document/score_pages.h"

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

namespace {

// Record offsets.
constexpr int32_t kIdAt = 0;
constexpr int32_t kNameAt = 2;
constexpr int32_t kResolutionAt = 514;
constexpr int32_t kFlagsAt = 520;
constexpr int32_t kReserved1At = 528;
constexpr int32_t kReserved2At = 536;
// The flags that describe the page itself rather than its place in the working folder it came
// from.
constexpr int32_t kPageOwnFlags =
    kPageStavesFromFile | kPageFiledWithStaveFile | kPageEntryHandwritten;
constexpr int32_t kCopyChunkBytes = 64 * 1024;
constexpr int32_t kIdCount = 0x8000;

// The lowest id no entry uses.
int16_t LowestFreeId() {
    std::bitset<kIdCount> used;
    for (int32_t i = 0; i < PageEntryCount; ++i)
        if (PageTable[i].id >= 0)
            used.set(static_cast<size_t>(PageTable[i].id));
    int32_t id = 0;
    while (id < kIdCount - 1 && used.test(static_cast<size_t>(id)))
        ++id;
    return static_cast<int16_t>(id);
}

PageEntry EntryFromRecord(const uint8_t* record) {
    PageEntry entry{};
    entry.id = LoadLe16(record + kIdAt);
    LoadLeText(entry.name, record + kNameAt, kPageNameUnits - 1);
    entry.resolution = LoadLe16(record + kResolutionAt);
    entry.flags = LoadLe32(record + kFlagsAt) & kPageOwnFlags;
    // The state described the page in its old working folder: a handwritten page is always a
    // page of a score, any other arrives unread.
    entry.state = IsHandwrittenEntry(entry) ? kPageInScore : kPageNotRead;
    std::copy(record + kReserved1At, record + kReserved1At + 8, entry.reserved1);
    std::copy(record + kReserved2At, record + kReserved2At + 8, entry.reserved2);
    return entry;
}

// Copies one blob of the package into path. False when the package is cut or the length is
// impossible; a file that cannot be created is reported and its bytes are skipped.
bool CopyBlob(CheckedFileInput& in, const std::u16string& path) {
    const int32_t length = in.I32();
    if (!in.Ok() || length < 0 || length > in.Remaining())
        return false;
    CheckedFileOutput out(path.c_str());
    if (!out.Opened()) {
        ShowCannotOpenPath(path.c_str());
        return in.Skip(length);
    }
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min(length, kCopyChunkBytes)));
    for (int32_t left = length; left > 0;) {
        const int32_t n = std::min(left, kCopyChunkBytes);
        if (!in.Bytes(chunk.data(), n))
            return false;
        out.Bytes(chunk.data(), n);
        left -= n;
    }
    if (!out.Finish())
        ShowCannotOpenPath(path.c_str());
    return true;
}

} // namespace

bool ImportPagePackage(const char16_t* path) {
    if (PageEntryCount >= kMaxPageEntries) {
        ShowResMessage(0, kMsgTooManyScannedPages, kMaxPageEntries);
        return false;
    }
    CheckedFileInput in(path);
    if (!in.Opened()) {
        ShowCannotOpenPath(path);
        return false;
    }
    uint8_t record[kPackageRecordBytes];
    in.U8();
    if (!in.Bytes(record, kPackageRecordBytes)) {
        ShowResMessage(0, kMsgPagePackageDamaged, path);
        return false;
    }
    PageEntry entry = EntryFromRecord(record);
    entry.id = LowestFreeId();
    entry.pageId = MakeUniquePageId();

    EnsurePageDataFolder(entry.id, false);
    const std::u16string files[3] = {PageScanFilePath(entry.id), EntryDataFilePath(entry.id, false),
                                     PageRecogniserFilePath(entry.id)};
    bool sound = !files[0].empty();
    for (const std::u16string& file : files)
        sound = sound && CopyBlob(in, file);
    if (!sound) {
        for (const std::u16string& file : files)
            DeleteIfExists(file);
        ShowResMessage(0, kMsgPagePackageDamaged, path);
        return false;
    }
    const int32_t index = PageEntryCount;
    PageTable[index] = entry;
    ++PageEntryCount;
    // The page's files exist now; an index without it would leave them orphaned after a crash.
    WritePageIndex();
    ShowPageListEntry(index);
    return true;
}
