/*
 * Files page images into the working folder's page table and loads them back into the current
 * page. AddScannedPage writes the current image and original image as an entry's scan and TIFF
 * files, creating the entry with a fresh id when asked. LoadPageScan reads an entry's scan and
 * optional original into CurrentPageRecord and then loads the page file. ReadPageDataFile and
 * WritePageDataFile move a record's staves to and from the entry's data files. Each image area is
 * installed with ReplacePageImage or ReplaceOriginalImage, and the matching CurrentPageRecord
 * field is set beside it so the two stay equal.
 */
#include "document/score_page_files.h"

#include "pages/page_files.h"

#include "pages/image_file.h"
#include "pages/page_images.h"
#include "pages/page_index.h"
#include "document/page_lifecycle.h"
#include "document/page_list_model.h"
#include "pages/page_names.h"
#include "pages/page_store_messages.h"
#include "pages/page_store_services.h"
#include "pages/page_table.h"
#include "pages/preparation_services.h"
#include "pages/scan_file.h"
#include "platform/binary_file.h"
#include "platform/error_messages.h"
#include "platform/folder_queries.h"
#include "platform/format_text.h"
#include "platform/message_text.h"
#include "platform/program_folders.h"
#include "platform/settings_groups.h"
#include "platform/tiff_file.h"
#include "platform/uni_file.h"
#include "platform/working_folders.h"
#include "platform/checked_file_io.h"
#include "recognition/driver/recognition_progress_state.h"
#include "document/open_queue.h"
#include "score/page_data_file.h"
#include "pages/page_folders.h"
#include "document/score_pages.h"
#include "score/score_state.h"

#include <algorithm>
#include <bitset>
#include <string_view>

namespace {

// Ids name the page folders through four hex digits of id / 32; negative ids would all share
// the folder "ffff".
constexpr int32_t kIdCount = 0x8000;
// The original image's area: its rows (width rounded up to 4) and this much more.
constexpr int32_t kOriginalAreaSlack = 1032;

// The id of a new entry: one more than the largest folder number of the open score's pages (0
// without a score), then the next one no entry uses.
int16_t ChooseNewPageId() {
    // The search starts past the largest folder number of the score's pages: if the largest is 5
    // and ids 6 and 7 are taken, the result is 8.
    int32_t id = 0;
    for (int32_t p = 0; p < ScorePageCount && p < kMaxScorePages; ++p)
        id = std::max(id, ScorePageTable[p].folderNumber + 1);
    std::bitset<kIdCount> used;
    for (int32_t i = 0; i < PageEntryCount; ++i)
        if (PageTable[i].id >= 0)
            used.set(static_cast<size_t>(PageTable[i].id));
    for (int32_t tries = 0; tries < kIdCount; ++tries, ++id) {
        // The search wraps to 0 at kIdCount and tries each id at most once.
        if (id >= kIdCount)
            id = 0;
        if (!used.test(static_cast<size_t>(id)))
            break;
    }
    return static_cast<int16_t>(id);
}

std::u16string_view FileNameOf(std::u16string_view path) {
    // Both backslash and slash count as separators; a path with neither is returned whole.
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// The name of a page being filed: a page of a file of several pages is named after the file and
// its page number, another page from a file after the file, a scan as the user named it.
void NameNewEntry(char16_t* name) {
    const std::u16string_view file = FileNameOf(CurrentImagePath);
    if (ImportPageCount > 1) {
        // The page number goes before the extension: page index 2 of "book.tif" gives "book", the
        // page abbreviation, "3", then ".tif". Without a dot the whole name is the base and the
        // extension is empty.
        const size_t dot = file.rfind(u'.');
        const std::u16string base(file.substr(0, dot));
        const std::u16string extension(dot == std::u16string_view::npos ? u"" : file.substr(dot));
        const std::u16string pg = LoadMessageText(kMsgPageAbbreviation);
        FormatText(name, kPageNameUnits, u"%s%s%d%s", base.c_str(), pg.c_str(), ImportPageIndex + 1,
                   extension.c_str());
    } else if (ImportPageCount == 1 || CurrentPageName[0] == 0) {
        CopyEntryText(name, kPageNameUnits, std::u16string(file).c_str());
    } else {
        CopyEntryText(name, kPageNameUnits, CurrentPageName);
    }
}

// Loads the original grey image beside the scan file; the page goes on without it on failure.
void LoadOriginalImage(const std::u16string& path) {
    // ImportPageIndex is held at 0 for the read and restored afterwards, whatever the outcome.
    const int32_t page = ImportPageIndex;
    ImportPageIndex = 0;
    ImageFileInfo info{};
    SpriteArea* area = nullptr;
    if (ReadImageFileInfo(path.c_str(), &info) == nullptr) {
        // The area size follows the rows: widthWords1 99 and heightRows1 49 give 400-byte rows and
        // 400 * 50 + 1032 = 21032 bytes. A non-null result from ReadImageFileInfo leaves the area
        // null.
        const int64_t rowBytes = (int64_t{info.widthWords1} + 1) * 4;
        const int64_t size = rowBytes * (int64_t{info.heightRows1} + 1) + kOriginalAreaSlack;
        area = AllocPageArea(size, kMsgNoMemoryToLoadPage);
        if (area != nullptr && LoadImageFileToSprite(area, path.c_str(), false) != nullptr) {
            FreeSpriteArea(area);
            area = nullptr;
        }
    }
    ImportPageIndex = page;
    // The original image is replaced even when area is null, so any previous original is dropped.
    ReplaceOriginalImage(area);
    CurrentPageRecord.originalImageArea = area;
}

} // namespace

void ReportUnlessShown(const ErrorBlock* error) {
    if (error == nullptr)
        return;
    const std::u16string shown = LoadMessageText(kMsgFileCannotOpenPrefix);
    // A message beginning with the cannot-open text was already shown by the codec. An empty
    // prefix text never suppresses a message.
    if (std::u16string_view(error->message).starts_with(shown) && !shown.empty())
        return;
    ShowErrorMessage(error->message);
}

bool AddScannedPage(bool asNew) {
    int32_t index = CurrentPageEntry;
    if (asNew) {
        if (PageEntryCount >= kMaxPageEntries) {
            ShowResMessage(0, kMsgTooManyScannedPages, kMaxPageEntries);
            return false;
        }
        index = PageEntryCount;
        PageEntry& entry = PageTable[index];
        // The slot is reset before it is filled, so nothing from an earlier entry in that slot
        // carries over.
        entry = PageEntry{};
        entry.id = ChooseNewPageId();
        NameNewEntry(entry.name);
        entry.resolution = static_cast<int16_t>(CurrentPageResolution);
        entry.state = kPageNotRead;
        entry.flags = GeneralSettings.autoReadAlways ? kPageMarked | kPageMarkedOnArrival : 0;
        entry.pageId = MakeUniquePageId();
        SetPageImageSaveNames(entry.name);
    } else if (!IsValidPageEntry(index)) {
        return false;
    }
    const int32_t id = PageTable[index].id;
    // The folder is ensured first because both image writes go into it.
    EnsurePageDataFolder(id, false);
    if (PageImageArea != nullptr) {
        BeginWaitCursor();
        // Write failures are reported but do not stop the filing.
        ReportUnlessShown(WriteScanFile(PageImageArea, PageScanFilePath(id).c_str()));
        EndWaitCursor();
    }
    const std::u16string original = PageOriginalImagePath(id);
    if (OriginalPageImage != nullptr)
        ReportUnlessShown(Sprite_SaveTIFF(OriginalPageImage, original.c_str()));
    else
        DeleteIfExists(original);
    if (!asNew)
        return true;
    // The count grows only after the files are written. The index is then saved, and the current
    // entry becomes whatever RefreshPageList returns for the new index.
    ++PageEntryCount;
    WritePageIndex();
    CurrentPageEntry = index;
    CurrentPageEntry = RefreshPageList(false, index);
    return true;
}

bool LoadPageScan(bool flag) {
    const int32_t entry = CurrentPageEntry;
    if (!IsValidPageEntry(entry))
        return false;
    // A scan preview is closed, and its rotate commands disabled, before the entry's scan replaces
    // it.
    if (ScanPreviewMode) {
        CloseScanWindow();
        ScanPreviewMode = false;
        EnablePageRotateCommands(false);
    }
    const PageEntry& page = PageTable[entry];
    // The name is copied before the read, so it changes even when the read fails.
    CopyEntryText(CurrentPageName, kPageNameUnits, page.name);
    SpriteArea* area = nullptr;
    BeginWaitCursor();
    const ErrorBlock* error = ReadScanFile(PageScanFilePath(page.id).c_str(), &area);
    EndWaitCursor();
    if (error != nullptr) {
        ReportUnlessShown(error);
        return false;
    }
    ReplacePageImage(area);
    CurrentPageRecord.pageImageArea = area;
    std::copy(std::begin(PageSpriteName), std::end(PageSpriteName), CurrentPageRecord.imageName);
    CurrentPageRecord.imageInfo = {CurrentPageImageInfo.width, CurrentPageImageInfo.height,
                                   CurrentPageImageInfo.mask, CurrentPageImageInfo.mode};

    // The old original is dropped before the check, so an entry without an original file ends with
    // none.
    const std::u16string original = PageOriginalImagePath(page.id);
    ReplaceOriginalImage(nullptr);
    CurrentPageRecord.originalImageArea = nullptr;
    if (UniPathExists(original.c_str()))
        LoadOriginalImage(original);

    // The resolution, entry, page-list scroll and preparation state are set before LoadPageFile
    // runs.
    CurrentPageResolution = page.resolution;
    CurrentPageRecord.resolution = page.resolution;
    CurrentPageEntry = entry;
    ScrollPageListToEntry(entry);
    ResetPagePreparationState();
    LoadPageFile(flag, flag);
    return true;
}

ScoreRecord* ReadPageDataFile(ScoreRecord* record, const int32_t* entry) {
    ScoreRecord& target = record != nullptr ? *record : CurrentPageRecord;
    const int32_t index = entry != nullptr ? *entry : CurrentPageEntry;
    // The stave count is zeroed first, so an invalid entry or a missing file yields a record with
    // no staves.
    target.staveCount = 0;
    if (!IsValidPageEntry(index))
        return &target;
    // The score-folder path is tried first. The first path that exists ends the search even when
    // it cannot be opened.
    for (bool scoreFolder : {true, false}) {
        const std::u16string path = EntryDataFilePath(PageTable[index].id, scoreFolder);
        if (path.empty() || !UniPathExists(path.c_str()))
            continue;
        CheckedFileInput in(path.c_str());
        if (in.Opened())
            ReadPageData(in, target, nullptr, nullptr, nullptr);
        break;
    }
    return &target;
}

void WritePageDataFile(ScoreRecord* record) {
    const bool current = record == nullptr;
    const ScoreRecord& page = current ? CurrentPageRecord : *record;
    // A record that is passed in belongs to the page being recognised, so its entry comes from
    // RecognitionProgress rather than CurrentPageEntry.
    const int32_t index = current ? CurrentPageEntry : RecognitionProgress.page.load();
    if (!IsValidPageEntry(index))
        return;
    const PageEntry& entry = PageTable[index];
    int32_t stamp = 0;
    if (current) {
        const bool scorePage = CurrentScorePage >= 1 && CurrentScorePage <= ScorePageCount;
        // The score's own copy of the page's data describes another page now.
        if (!scorePage || entry.pageId != ScorePageKeys[CurrentScorePage - 1])
            DeleteIfExists(EntryDataFilePath(entry.id, true));
        if (scorePage)
            stamp = ScorePageStamps[CurrentScorePage - 1];
        // Any score page whose key matches the entry overrides the stamp taken from the current
        // score page.
        for (int32_t p = 0; p < ScorePageCount && p < kMaxScorePages; ++p)
            if (ScorePageKeys[p] != -1 && ScorePageKeys[p] == entry.pageId) {
                stamp = ScorePageStamps[p];
                break;
            }
    }
    const std::u16string path = EntryDataFilePath(entry.id, false);
    if (path.empty())
        return;
    EnsurePageDataFolder(entry.id, false);
    const int32_t staves = std::clamp(page.staveCount, 0, kMaxPageStaves);
    const bool written = SaveFileReplacing(path.c_str(), [&](CheckedFileOutput& out) {
        // The version sits above the stave count: version 6 with 3 staves gives 0x603.
        out.I32(kPageStoreDataVersion << 8 | staves);
        WritePageStaves(out, page, page.rows, staves);
        // No anchors, the stamp, no page size and no offsets.
        const int32_t tail[6] = {0, stamp, 0, 0, 0, 0};
        for (int32_t value : tail)
            out.I32(value);
        return true;
    });
    // When the file cannot be created, only the message with the path is shown and the old file
    // stays.
    if (!written)
        ShowCannotOpenPath(path.c_str());
}

void ReleasePageImageAreas() {
    ReplacePageImage(nullptr);
    ReplaceOriginalImage(nullptr);
    CurrentPageRecord.pageImageArea = nullptr;
    CurrentPageRecord.originalImageArea = nullptr;
}
