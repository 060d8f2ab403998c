/*
 * Drains the queue of files to open: the entries are sorted once by path, ignoring ASCII case, and
 * then the head is taken, typed, dispatched and removed until none remain or Escape cancels the
 * rest. A file's type comes from its extension or hint, and its first four bytes can override an
 * image or PDF type. Image files are imported page by page, with ImportPath, ImportPageIndex and
 * ImportPagePrepared telling the callback ReloadPageImage which page to load and whether it was
 * prepared already. A stave position file next to an image supplies that page's staves. The
 * recent-file list and the Save As handlers for projects and page images also live here.
 */
#include "document/open_queue.h"

#include "document/backup.h"
#include "pages/image_file.h"
#include "document/score_page_files.h"
#include "pages/page_files.h"
#include "pages/page_images.h"
#include "pages/page_index.h"
#include "document/page_lifecycle.h"
#include "pages/page_names.h"
#include "document/page_package.h"
#include "pages/page_preparation.h"
#include "pages/page_raster.h"
#include "pages/page_store_messages.h"
#include "pages/page_store_services.h"
#include "pages/preparation_services.h"
#include "document/reading_queue.h"
#include "pages/stave_file.h"
#include "platform/bmp_file.h"
#include "platform/error_messages.h"
#include "platform/format_text.h"
#include "platform/message_text.h"
#include "platform/settings_groups.h"
#include "platform/tiff_file.h"
#include "platform/uni_file.h"
#include "platform/wide_text.h"
#include "recognition/driver/recognition_progress_state.h"
#include "document/score_file.h"
#include "score/score_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

// Paths and their hints are parallel arrays: every move of an entry moves both at the same index.
char16_t OpenQueue[kOpenQueueCapacity][kOpenQueueEntryUnits];
char16_t OpenQueueTypeHints[kOpenQueueCapacity][kOpenQueueEntryUnits];
int32_t OpenQueueCount;
// Guards OpenQueuedFiles against being entered again while it runs.
bool OpeningFiles;
int32_t ImportPageCount;
char16_t ProjectPath[kOpenQueueEntryUnits];

namespace {

struct ExtensionType {
    const char16_t* extension;
    int32_t command;
};
constexpr ExtensionType kExtensionTypes[] = {
    {u".bmp", kOpenBitmap},    {u".tif", kOpenTiff},        {u".tiff", kOpenTiff},
    {u".jpg", kOpenJpeg},      {u".jpeg", kOpenJpeg},       {u".pdf", kOpenPdf},
    {u".opt", kOpenScoreFile}, {u".vtc", kOpenProject},     {u".sbt", kOpenProject},
    {u".snx", kOpenProject},   {u".sgx", kOpenPagePackage},
};

struct FileSignature {
    uint8_t bytes[4];
    const char16_t* extension;
};
// Each file's first four bytes are compared exactly with every row; the first match gives the
// extension.
constexpr FileSignature kSignatures[] = {
    {{0x49, 0x49, 0x2A, 0x00}, u".tif"},
    {{0x4D, 0x4D, 0x00, 0x2A}, u".tif"},
    {{0x25, 0x50, 0x44, 0x46}, u".pdf"},
    {{0xFF, 0xD8, 0xFF, 0xE0}, u".jpg"},
};

// The image file being imported and whether its current page was prepared already.
std::u16string ImportPath;
// Cleared for each imported page so that ReloadPageImage prepares that page only once.
bool ImportPagePrepared;

// Only ASCII letters fold; other characters compare by their code unit.
char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// Compares until units differ or both end: "a" is less than "AB" because its terminator meets 'b',
// and equal paths give false, so the stable sort keeps their order.
bool PathLess(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        const char16_t x = FoldAscii(*a);
        const char16_t y = FoldAscii(*b);
        if (x != y)
            return x < y;
        if (x == 0)
            return false;
    }
}

// Every entry ends within its units, whatever a filler left there.
void TerminateQueueEntries() {
    for (int32_t i = 0; i < OpenQueueCount; ++i) {
        OpenQueue[i][kOpenQueueEntryUnits - 1] = 0;
        OpenQueueTypeHints[i][kOpenQueueEntryUnits - 1] = 0;
    }
}

// Orders the queue by path, hints travelling with their paths; equal paths keep their order.
void SortOpenQueue() {
    // Sorts indexes rather than moving entries of kOpenQueueEntryUnits units at each comparison;
    // an already sorted order leaves the arrays untouched.
    std::vector<int32_t> order(static_cast<size_t>(OpenQueueCount));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [](int32_t a, int32_t b) { return PathLess(OpenQueue[a], OpenQueue[b]); });
    if (std::is_sorted(order.begin(), order.end()))
        return;
    // Entries go out to copies and back because permuting in place would overwrite entries not yet
    // moved.
    std::vector<char16_t> paths(static_cast<size_t>(OpenQueueCount) * kOpenQueueEntryUnits);
    std::vector<char16_t> hints(paths.size());
    for (int32_t i = 0; i < OpenQueueCount; ++i) {
        const int32_t from = order[static_cast<size_t>(i)];
        std::copy_n(OpenQueue[from], kOpenQueueEntryUnits,
                    &paths[size_t(i) * kOpenQueueEntryUnits]);
        std::copy_n(OpenQueueTypeHints[from], kOpenQueueEntryUnits,
                    &hints[size_t(i) * kOpenQueueEntryUnits]);
    }
    for (int32_t i = 0; i < OpenQueueCount; ++i) {
        std::copy_n(&paths[size_t(i) * kOpenQueueEntryUnits], kOpenQueueEntryUnits, OpenQueue[i]);
        std::copy_n(&hints[size_t(i) * kOpenQueueEntryUnits], kOpenQueueEntryUnits,
                    OpenQueueTypeHints[i]);
    }
}

// Expects at least one entry; the rest shift down by one, hints with them.
void RemoveQueueHead() {
    for (int32_t i = 1; i < OpenQueueCount; ++i) {
        std::copy_n(OpenQueue[i], kOpenQueueEntryUnits, OpenQueue[i - 1]);
        std::copy_n(OpenQueueTypeHints[i], kOpenQueueEntryUnits, OpenQueueTypeHints[i - 1]);
    }
    --OpenQueueCount;
}

// An entry as a terminated text, even when a filler left it unterminated.
void TakeQueuedPath(char16_t* dest, const char16_t* entry) {
    int32_t n = 0;
    // dest needs kOpenQueueEntryUnits units; at most one fewer are copied before the terminator.
    while (n < kOpenQueueEntryUnits - 1 && entry[n] != 0) {
        dest[n] = entry[n];
        ++n;
    }
    dest[n] = 0;
}

// The file name of a path: what follows its last separator.
std::u16string_view FileNameOf(std::u16string_view path) {
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// Keeps the file a page image was saved to for the next Save. A path too long for the name
// keeps only its file name, so that Save asks again instead of writing to a cut path.
void KeepPageImageSaveName(char16_t* kept, const char16_t* path) {
    const std::u16string_view whole(path);
    const std::u16string name(
        whole.size() < static_cast<size_t>(kPageNameUnits) ? whole : FileNameOf(whole));
    CopyEntryText(kept, kPageNameUnits, name.c_str());
}

// The file name's extension from its last '.'; empty when the name has none.
std::u16string ExtensionOf(std::u16string_view path) {
    // A dot before the last separator belongs to a folder: "C:\a.b\file" gives an empty text, and
    // "x.tar.gz" gives ".gz".
    const size_t slash = path.find_last_of(u"\\/");
    const size_t dot = path.find_last_of(u'.');
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash))
        return {};
    return std::u16string(path.substr(dot));
}

bool IsPageImageCommand(int32_t command) {
    return command == kOpenBitmap || command == kOpenTiff || command == kOpenJpeg;
}

// Levels of grey of a page image by its sprite mode; 0 for a depth that cannot be read.
int32_t LevelsOfMode(int32_t mode) {
    // A zero makes ReloadPageImage refuse the image.
    switch (NormaliseSpriteMode(mode)) {
    case kSpriteMode1Bit:
        return 2;
    case kSpriteMode4Bit:
        return 16;
    case kSpriteMode8Bit:
        return 256;
    default:
        return 0;
    }
}

// The stave position file's staves as rows of the current record.
void TakeStaveLayout(const StaveFileLayout& layout) {
    ScoreRecord& record = CurrentPageRecord;
    // The stave count is clamped to 0 to kMaxPageStaves.
    const int32_t staves = std::clamp(layout.staveCount, 0, kMaxPageStaves);
    record.staveCount = staves;
    for (int32_t s = 0; s < staves; ++s) {
        const int16_t* f = layout.rows[s];
        StaffLayoutRow& row = record.rows[s];
        row = StaffLayoutRow{f[0], f[1],  f[2],  f[3], f[4],  f[5],  f[6], f[7], f[8],
                             f[9], f[10], f[11], 0.0,  f[16], f[17], 0,    0};
        FillStaveLineSamples(layout, s, record.lineSamples[s]);
        // Marking the samples present lets GetStaffLineY use them without calculating the staff
        // again.
        record.samplesPresent[s] = 1;
        record.samplesNeedAdjust[s] = 0;
        record.lineWarning[s] = 0;
    }
}

} // namespace

void SniffFileType(const char16_t* path, char16_t* extension) {
    // Cleared first so that every early return leaves an empty text.
    extension[0] = 0;
    FILE* file = path != nullptr ? UniFopen(path, u"rb") : nullptr;
    if (file == nullptr)
        return;
    uint8_t head[4];
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // A file shorter than four bytes shows no type.
    if (got != sizeof head)
        return;
    for (const FileSignature& signature : kSignatures)
        if (std::memcmp(head, signature.bytes, sizeof head) == 0) {
            const std::u16string_view found(signature.extension);
            std::copy(found.begin(), found.end(), extension);
            extension[found.size()] = 0;
            return;
        }
}

int32_t OpenCommandForExtension(const char16_t* extension) {
    if (extension == nullptr || extension[0] == 0)
        return kOpenNothing;
    for (const ExtensionType& type : kExtensionTypes)
        if (CompareWideNoCase(extension, type.extension) == 0)
            return type.command;
    return kOpenNothing;
}

int32_t OpenCommandForFile(const char16_t* path, const char16_t* typeHint) {
    // The hint counts only when the path has no extension, and the file's first bytes are read in
    // every case.
    std::u16string extension = ExtensionOf(path);
    if (extension.empty() && typeHint != nullptr)
        extension = typeHint;
    char16_t sniffed[kSniffedExtensionUnits];
    SniffFileType(path, sniffed);
    if (extension.empty())
        return OpenCommandForExtension(sniffed);
    int32_t command = OpenCommandForExtension(extension.c_str());
    // A page image or PDF whose first bytes show another of those types is opened as what it
    // is: a photograph saved as ".jpg" by a scanner may well be a TIFF.
    const int32_t actual = OpenCommandForExtension(sniffed);
    // Only an image or PDF command is replaced: "scan.jpg" whose bytes match a TIFF row opens as
    // TIFF, but a score file keeps its type whatever its bytes.
    if ((IsPageImageCommand(command) || command == kOpenPdf) && actual != kOpenNothing)
        command = actual;
    return command;
}

void OpenQueuedFiles() {
    // Files queued while the queue is being opened (a DDE request during a message box) are
    // opened by the run already under way.
    if (OpeningFiles)
        return;
    // Clamped so that a count outside 0 to kOpenQueueCapacity cannot index beyond the arrays.
    OpenQueueCount = std::clamp(OpenQueueCount, 0, kOpenQueueCapacity);
    if (OpenQueueCount == 0)
        return;
    OpeningFiles = true;
    // The queue repaints the page list itself after each file.
    RecognitionProgress.suppressRepaint = 1;
    // Entries are terminated and sorted once; entries added during the run are not sorted again.
    TerminateQueueEntries();
    SortOpenQueue();
    bool imageOpened = false;
    bool cancelled = false;
    while (OpenQueueCount > 0) {
        // Clamped on every pass because the queue can grow while a file is being opened.
        OpenQueueCount = std::min(OpenQueueCount, kOpenQueueCapacity);
        OpenRequest request{};
        TakeQueuedPath(request.path, OpenQueue[0]);
        char16_t hint[kOpenQueueEntryUnits];
        TakeQueuedPath(hint, OpenQueueTypeHints[0]);
        request.command = OpenCommandForFile(request.path, hint);
        // Page packages go straight to the page store import rather than through
        // OpenFileByCommand.
        if (request.command == kOpenPagePackage) {
            ImportPagePackage(request.path);
        } else if (IsPageImageCommand(request.command) || request.command == kOpenPdf) {
            OpenFileByCommand(request);
            imageOpened = true;
            if (ScanWindowOpen())
                RepaintPageViews();
        } else if (request.command == kOpenScoreFile || request.command == kOpenProject) {
            OpenFileByCommand(request);
            // Marking the page clean, with keepPage, means the forced backup that follows writes
            // the opened score without saving the current page first.
            CurrentPageDirty = false;
            if (ScorePageCount > 0)
                AutoSaveBackup(true, true);
        }
        // A file of unknown type is only removed from the queue.
        RemoveQueueHead();
        // Escape drops the waiting entries and skips the final ReadNextMarkedPage; otherwise, once
        // any image has opened, the next marked page is read after each file.
        if (EscapePressedInFrame()) {
            OpenQueueCount = 0;
            cancelled = true;
        } else if (imageOpened) {
            ReadNextMarkedPage();
        }
        RepaintPageListNow();
    }
    OpenQueueCount = 0;
    OpeningFiles = false;
    RecognitionProgress.suppressRepaint = 0;
    // One more read after the queue is empty, unless it was cancelled.
    if (!cancelled && imageOpened)
        ReadNextMarkedPage();
}

void OpenFileByCommand(const OpenRequest& request) {
    char16_t path[kOpenQueueEntryUnits];
    TakeQueuedPath(path, request.path);
    switch (request.command) {
    case kOpenScoreFile:
        ReadScoreFile(path, false, false);
        break;
    case kOpenProject:
        // Transcription is scheduled only when the reader returns a non-negative result and bars
        // await it.
        if (ReadTrackProject(path) >= 0 && BarsAwaitTranscription())
            ScheduleTranscription(false, false, false);
        break;
    case kOpenBitmap:
    case kOpenTiff:
    case kOpenJpeg:
        ImportImageFile(request);
        break;
    case kOpenPdf:
        LoadPDF(path);
        break;
    default:
        break;
    }
}

bool ImportImageFile(const OpenRequest& request) {
    char16_t path[kOpenQueueEntryUnits];
    TakeQueuedPath(path, request.path);
    int32_t pages = 1;
    // A TIFF may hold several pages, and one that counts none is rejected with a message; other
    // image types are one page.
    if (request.command == kOpenTiff) {
        pages = CountTiffPages(path);
        if (pages <= 0) {
            ShowErrorMessage(LoadMessageText(kMsgTiffDidNotOpen).c_str());
            return false;
        }
    }
    ImportPath = path;
    ImportPageCount = pages;
    // The stave position file is the image path with ".stv" appended, as in "page.tif.stv"; every
    // page of a multi-page file checks the same file.
    const std::u16string staveFile = ImportPath + u".stv";
    for (int32_t k = 0; k < pages; ++k) {
        // ImportPageIndex is the page being imported; it is reset to 0 afterwards along with
        // ImportPageCount.
        ImportPageIndex = k;
        ImportPagePrepared = false;
        ImageFileInfo info{};
        // A page that cannot be read ends the import, but the result is still true since the file
        // itself opened.
        if (const ErrorBlock* error = ReadImageFileInfo(path, &info)) {
            ShowErrorMessage(error->message);
            break;
        }
        CurrentPageResolution = info.dpi;
        CurrentPageRecord.resolution = info.dpi;
        if (ScanState.scanningSession)
            GlobalSettings.scanResolution = info.dpi;
        // A page that was not added gets no stave file.
        if (!AddOpenedImagePage())
            continue;
        // Stave files are not applied during a scanning session, nor when the path is too long for
        // an entry.
        if (!ScanState.scanningSession && staveFile.size() < kOpenQueueEntryUnits &&
            UniPathExists(staveFile.c_str()))
            ReadStaveFile(staveFile.c_str());
    }
    ImportPageIndex = 0;
    ImportPageCount = 0;
    ImportPath.clear();
    return true;
}

bool ReloadPageImage() {
    CurrentImagePath = ImportPath;
    const char16_t* path = ImportPath.c_str();
    ImageFileInfo info{};
    if (const ErrorBlock* error = ReadImageFileInfo(path, &info)) {
        ShowErrorMessage(error->message);
        return false;
    }
    // Levels are found before the scanning session is ended, and that session ends even when the
    // image is refused.
    const int32_t levels = LevelsOfMode(info.mode);
    if (ScanState.scanningSession)
        EndScanningSession();
    if (levels == 0) {
        ShowResMessage(0, kMsgOnlyGreyOrBlackAndWhite);
        CloseScanWindow();
        return false;
    }
    ReleasePageImageAreas();
    FreeLoadedImage();
    SpriteArea* area = AllocPageArea(int64_t{info.areaSize} + 8, kMsgNoMemoryToLoadPage);
    if (area == nullptr)
        return false;
    area->areaSize = info.areaSize;
    if (const ErrorBlock* error = LoadImageFileToSprite(area, path, false)) {
        ShowErrorMessage(error->message);
        FreeSpriteArea(area);
        return false;
    }
    LoadedImageArea = area;
    Sprite_GetName(area, CurrentPageRecord.imageName);
    SpriteInfo sprite{};
    Sprite_ReadInfo(area, CurrentPageRecord.imageName, &sprite);
    CurrentPageRecord.imageInfo = {sprite.width, sprite.height, sprite.mask, sprite.mode};
    // A second call for the same page loads the image again but does not prepare it, and returns
    // false.
    if (ImportPagePrepared)
        return false;
    ImportPagePrepared = true;
    ImageHasStaveFile = !ScanPreviewMode && UniPathExists((ImportPath + u".stv").c_str());
    return PreparePageImage(levels, false);
}

bool ReadStaveFile(const char16_t* path) {
    StaveFilePage page;
    const PageRaster raster = RasterOf(PageImageArea);
    // Pixels are passed only for a 1-bit page image; the record's resolution replaces the
    // StaveFilePage default dpi when it is positive.
    if (raster.bits == 1) {
        page.pixels = raster.pixels;
        page.width = raster.width;
        page.height = raster.height;
        page.rowBytes = raster.rowBytes;
    }
    page.dpi = CurrentPageRecord.resolution > 0 ? CurrentPageRecord.resolution : page.dpi;
    // The layout lives on the heap and is freed on every return.
    auto layout = std::make_unique<StaveFileLayout>();
    if (!ReadStaveFile(path, page, layout.get()))
        return false;
    TakeStaveLayout(*layout);
    // The page data file and page index are written after the layout is taken; the
    // staves-from-file flag is set only on a valid current entry.
    WritePageDataFile(nullptr);
    if (IsValidPageEntry(CurrentPageEntry))
        PageTable[CurrentPageEntry].flags |= kPageStavesFromFile;
    WritePageIndex();
    return true;
}

void AddRecentFile(const char16_t* path) {
    const size_t length = path != nullptr ? std::char_traits<char16_t>::length(path) : 0;
    // Empty paths and paths of kRecentFileUnits units or more are not remembered.
    if (length == 0 || length >= static_cast<size_t>(kRecentFileUnits))
        return;
    auto& files = GlobalSettings.recentFiles;
    int32_t count = std::clamp(GlobalSettings.recentFileCount, 0, kRecentFileCapacity);
    // An existing entry, compared ignoring case, is removed first, so the path moves to the top
    // instead of appearing twice.
    for (int32_t i = 0; i < count; ++i)
        if (CompareWideNoCase(files[i], path) == 0) {
            for (int32_t j = i + 1; j < count; ++j)
                std::copy_n(files[j], kRecentFileUnits, files[j - 1]);
            --count;
            break;
        }
    // The count grows by one up to kRecentFileCapacity; when the list is full, the shift
    // overwrites the oldest entry.
    count = std::min(count + 1, kRecentFileCapacity);
    for (int32_t i = count - 1; i > 0; --i)
        std::copy_n(files[i - 1], kRecentFileUnits, files[i]);
    // The copy includes the terminator.
    std::copy(path, path + length + 1, files[0]);
    GlobalSettings.recentFileCount = count;
}

void FormatRecentFileItem(int32_t n, char16_t* text, int32_t capacity) {
    if (capacity <= 0)
        return;
    text[0] = 0;
    if (n < 0 || n >= std::clamp(GlobalSettings.recentFileCount, 0, kRecentFileCapacity))
        return;
    char16_t entry[kRecentFileUnits];
    TakeQueuedPath(entry, GlobalSettings.recentFiles[n]);
    const std::u16string_view file = FileNameOf(entry);
    const std::u16string extension = ExtensionOf(file);
    // For entry 0 "C:\scores\song.opt" the name is "song", the extension ".opt" and the text "1
    // song.opt".
    const std::u16string name(file.substr(0, file.size() - extension.size()));
    FormatText(text, capacity, u"%d %s%s", n + 1, name.c_str(), extension.c_str());
}

bool SaveProjectAs(const char16_t* path) {
    // The project is written under the model mutex; ProjectPath changes only when the write
    // succeeds.
    LockModelMutex();
    const bool written = WriteTrackProject(path);
    UnlockModelMutex();
    if (written)
        CopyEntryText(ProjectPath, kOpenQueueEntryUnits, path);
    return written;
}

bool SaveImageAsTiff(const char16_t* path) {
    SpriteArea* image = OriginalPageImage != nullptr ? OriginalPageImage : PageImageArea;
    if (image == nullptr)
        return false;
    if (const ErrorBlock* error = Sprite_SaveTIFF(image, path)) {
        ShowErrorMessage(error->message);
        return false;
    }
    // Slot 0 keeps the TIFF name and slot 1 the BMP name.
    KeepPageImageSaveName(PageImageSaveNames[0], path);
    return true;
}

bool SaveImageAsBmp(const char16_t* path) {
    if (PageImageArea == nullptr)
        return false;
    if (const ErrorBlock* error = Sprite_SaveBMP(PageImageArea, path)) {
        ShowErrorMessage(error->message);
        return false;
    }
    KeepPageImageSaveName(PageImageSaveNames[1], path);
    return true;
}
