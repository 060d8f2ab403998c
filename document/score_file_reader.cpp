/*
 * Reads a score file into a LoadedScore held apart from the open score: the header, the product
 * string and version, the page and stave sizes, each staff slot's property, names and token
 * stream, the marker skeleton copied into the unused slots, page offsets computed from the
 * streams, and the page blocks with keys, stamps and data. Each failure becomes a ReadOutcome,
 * which ReportReadFailure shows once. Only after everything has been read and checked does
 * ReadScoreFile close the old score. It then hands the buffers over in CommitLoadedScore and
 * writes each page's data file. For an opened score, rather than a restored one, it also resets
 * undo and editor state, sets the score path and brings the page list in line.
 */
#include "document/score_file.h"

#include "platform/alloc_or_report.h"
#include "platform/error_messages.h"
#include "platform/format_text.h"
#include "platform/message_text.h"
#include "platform/text_conversion.h"
#include "platform/uni_file.h"
#include "platform/checked_file_io.h"
#include "pages/page_names.h"
#include "score/neighbours/editor.h"
#include "recognition/driver/recognition_progress_state.h"
#include "score/neighbours/render.h"
#include "score/neighbours/shell.h"
#include "score/page_offsets.h"
#include "score/score_file_format.h"
#include "score/score_file_tokens.h"
#include "pages/page_folders.h"
#include "document/score_pages.h"
#include "score/score_record.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "score/stream_buffers.h"
#include "score/score_messages.h"
#include "platform/folder_queries.h"
#include "platform/settings_groups.h"
#include "pages/page_table.h"
#include "document/page_list_model.h"
#include "document/page_lifecycle.h"
#include "pages/page_index.h"
#include "document/open_queue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kHeaderChars = 256;
constexpr int32_t kProductChars = 256;

// A score read from a file, held apart from the open score until it has been read and checked
// completely.
struct LoadedScore {
    int32_t version = 0;
    int32_t pageWidth = 0, pageHeight = 0, staveHeight = 0, staveWidth = 0;
    int32_t staffCount = 0;
    char16_t names[kStaffSlots][kStaffNameUnits] = {};
    StaffProperty properties[kStaffSlots] = {};
    // The setting "Print guitar tab rhythm" as the last tablature staff gives it; -1 none.
    int32_t tabRhythm = -1;
    // Owned by the LoadedScore until CommitLoadedScore sets them to null; the destructor frees
    // whatever is still held, so a failed read leaks nothing.
    uint8_t* streams[kStaffSlots] = {};
    int32_t lengths[kStaffSlots] = {};
    // Each capacity is the stream's length plus kStreamHeadroom, matching AllocateStream.
    int32_t capacities[kStaffSlots] = {};
    // Has the same kMaxScorePages + 2 rows as PageStaffOffsets, into which it is copied whole.
    std::unique_ptr<int32_t[][kPageOffsetColumns]> offsets{
        new int32_t[kMaxScorePages + 2][kPageOffsetColumns]()};
    int32_t pageCount = 0;
    // Sized to pageCount by ReadPageBlocks, with one slot per page.
    std::vector<ScorePageEntry> table;
    std::vector<int32_t> keys, stamps;
    std::vector<std::vector<uint8_t>> pageData;

    LoadedScore() = default;
    // Copying is deleted because a copy would hold the same stream pointers and free them twice.
    LoadedScore(const LoadedScore&) = delete;
    LoadedScore& operator=(const LoadedScore&) = delete;
    ~LoadedScore() {
        for (uint8_t* stream : streams)
            std::free(stream);
    }
};

enum class ReadOutcome { kOk, kDamaged, kUnknownVersion, kTooManyStaves, kTooManyPages, kNoMemory };

// A buffer of length bytes plus the spare room every stream gets.
uint8_t* AllocateStream(int32_t length) {
    void* block = nullptr;
    // On failure AllocOrReport shows kMsgNoMemoryForScore, so kNoMemory is not reported a second
    // time.
    if (!AllocOrReport(&block, static_cast<size_t>(length) + kStreamHeadroom, kMsgNoMemoryForScore,
                       false))
        return nullptr;
    return static_cast<uint8_t*>(block);
}

ReadOutcome ReadNarrowName(CheckedFileInput& in, char16_t* name) {
    char narrow[kStaffNameUnits];
    if (!in.NarrowString(narrow, kStaffNameUnits))
        return ReadOutcome::kDamaged;
    const char16_t* wide = NarrowToWide(narrow);
    // The converted name is cut to kStaffNameUnits - 1 units and always terminated.
    size_t n = std::min<size_t>(std::u16string_view(wide).size(), kStaffNameUnits - 1);
    std::copy(wide, wide + n, name);
    name[n] = 0;
    return ReadOutcome::kOk;
}

ReadOutcome ReadStaff(CheckedFileInput& in, LoadedScore& score, int32_t slot, bool upgradeVoices) {
    bool withoutRhythm = false;
    score.properties[slot] = UnpackStaffProperty(in.U24(), &withoutRhythm);
    // When there are several tablature staves, the last one read sets tabRhythm.
    if (score.properties[slot].tablature)
        score.tabRhythm = withoutRhythm ? 0 : 1;
    char16_t* name = score.names[slot];
    // Files from kWideTextVersion on hold UTF-16 names; older ones hold narrow names that are
    // converted. In both cases the short name is read past and not kept.
    if (score.version >= kWideTextVersion) {
        char16_t shortName[kStaffNameUnits];
        if (!in.WideString(name, kStaffNameUnits) || !in.WideString(shortName, kStaffNameUnits))
            return ReadOutcome::kDamaged;
    } else {
        char shortName[kStaffNameUnits];
        if (ReadNarrowName(in, name) != ReadOutcome::kOk ||
            !in.NarrowString(shortName, kStaffNameUnits))
            return ReadOutcome::kDamaged;
    }
    int32_t length = in.I32();
    // The length is checked as non-negative and as present in the file before allocating, so a
    // damaged length cannot demand a huge buffer.
    if (!in.Ok() || length < 0 || !in.Holds(length, 1))
        return ReadOutcome::kDamaged;
    uint8_t* stream = AllocateStream(length);
    if (stream == nullptr)
        return ReadOutcome::kNoMemory;
    // The stream is stored before its bytes are read, so the destructor frees it if the reading or
    // decoding fails.
    score.streams[slot] = stream;
    score.lengths[slot] = length;
    score.capacities[slot] = length + kStreamHeadroom;
    if (!in.Bytes(stream, length) ||
        !DecodeStreamFromFile(stream, length, score.version, upgradeVoices))
        return ReadOutcome::kDamaged;
    return ReadOutcome::kOk;
}

ReadOutcome ReadPageBlocks(CheckedFileInput& in, LoadedScore& score) {
    int32_t pages = score.pageCount;
    // Defaults of -1 mean no folder, key or stamp; files before version 2 have no page blocks, so
    // their pages keep these defaults and empty data.
    score.table.assign(static_cast<size_t>(pages), ScorePageEntry{-1, 0, -1});
    score.keys.assign(static_cast<size_t>(pages), -1);
    score.stamps.assign(static_cast<size_t>(pages), -1);
    score.pageData.assign(static_cast<size_t>(pages), {});
    if (score.version < 2)
        return ReadOutcome::kOk;
    // The count is multiplied in 64 bits to check that the keys and stamps, 2 × pages int32
    // values, are present.
    if (!in.Holds(int64_t{pages} * 2, 4))
        return ReadOutcome::kDamaged;
    for (int32_t& key : score.keys)
        key = in.I32();
    for (int32_t& stamp : score.stamps)
        stamp = in.I32();
    int32_t blocks = in.I32();
    if (!in.Ok() || blocks < 0)
        return ReadOutcome::kDamaged;
    // Pages whose key names a page of the page list take their place from it.
    for (int32_t p = 0; p < pages; ++p)
        for (int32_t i = 0; i < PageEntryCount && score.keys[p] != -1; ++i)
            if (PageTable[i].pageId == score.keys[p]) {
                score.table[p] = {PageTable[i].id, PageTable[i].resolution, PageTable[i].pageId};
                break;
            }
    // Only the first min(blocks, pages) blocks are read; pages without a block keep what the key
    // match or the defaults gave them.
    for (int32_t p = 0; p < std::min(blocks, pages); ++p) {
        uint16_t headerLength = in.U16();
        int16_t folder = static_cast<int16_t>(in.U16());
        int16_t resolution = static_cast<int16_t>(in.U16());
        int32_t pageId = in.I32();
        // A header shorter than the known fields is damaged, and the extra bytes of a longer one
        // are skipped.
        if (!in.Ok() || headerLength < kPageBlockHeaderBytes ||
            !in.Skip(headerLength - kPageBlockHeaderBytes))
            return ReadOutcome::kDamaged;
        int32_t dataLength = in.I32();
        if (!in.Ok() || dataLength < 0 || !in.Holds(dataLength, 1))
            return ReadOutcome::kDamaged;
        std::vector<uint8_t>& data = score.pageData[static_cast<size_t>(p)];
        data.resize(static_cast<size_t>(dataLength));
        if (!in.Bytes(data.data(), dataLength))
            return ReadOutcome::kDamaged;

        // Matched is decided before the block overwrites the row: a page found by key keeps the
        // block's folder number unchecked.
        bool matched = score.table[p].pageId != -1;
        score.table[p] = {folder, resolution, pageId};
        if (matched)
            continue;
        // A page of no page-list entry gets a folder number that no earlier page of this score
        // and no page-list entry uses, so its data file overwrites nothing.
        int32_t above = 1;
        for (int32_t q = 0; q < p; ++q)
            above = std::max(above, score.table[q].folderNumber + 1);
        int32_t number = folder;
        for (bool clash = true; clash;) {
            clash = false;
            for (int32_t q = 0; q < p && !clash; ++q)
                clash = score.table[q].folderNumber == number;
            for (int32_t i = 0; i < PageEntryCount && !clash; ++i)
                clash = PageTable[i].id == number;
            if (clash)
                number = std::max(number + 1, above);
        }
        // A folder number that no longer fits in int16_t counts as damage.
        if (number > INT16_MAX)
            return ReadOutcome::kDamaged;
        score.table[p].folderNumber = static_cast<int16_t>(number);
    }
    return ReadOutcome::kOk;
}

// Reads everything after the header into score.
ReadOutcome ReadScoreBody(CheckedFileInput& in, bool backupHeader, bool restoring,
                          LoadedScore& score) {
    char product[kProductChars];
    // The product string is read past and not kept.
    if (!in.NarrowString(product, kProductChars))
        return ReadOutcome::kDamaged;
    score.version = in.U8();
    if (!in.Ok())
        return ReadOutcome::kDamaged;
    if (score.version > kScoreFileVersion)
        return ReadOutcome::kUnknownVersion;
    if (backupHeader)
        in.Skip(kBackupFillerBytes);
    // Sizes are stored halved in the file: a stored 600 gives 1200.
    score.pageWidth = in.U16() * 2;
    score.pageHeight = in.U16() * 2;
    score.staveHeight = in.U8() * 2;
    score.staveWidth = in.U16() * 2;
    score.staffCount = in.U8();
    if (!in.Ok())
        return ReadOutcome::kDamaged;
    if (score.staffCount > kMaxStaffCount)
        return ReadOutcome::kTooManyStaves;

    // Voices are upgraded only for files older than version 4 that are opened rather than restored
    // and that are not backups.
    bool upgradeVoices = !restoring && score.version < 4 && !backupHeader;
    for (int32_t slot = 0; slot < score.staffCount; ++slot) {
        ReadOutcome outcome = ReadStaff(in, score, slot, upgradeVoices);
        if (outcome != ReadOutcome::kOk)
            return outcome;
    }

    int32_t markerCount = in.I32();
    if (!in.Ok() || markerCount < 0 || !in.Holds(markerCount, 1))
        return ReadOutcome::kDamaged;
    std::vector<uint8_t> markers(static_cast<size_t>(markerCount));
    if (!in.Bytes(markers.data(), markerCount))
        return ReadOutcome::kDamaged;
    // Every skeleton byte must be a marker, or the file counts as damaged.
    for (uint8_t marker : markers)
        if (!IsSkeletonMarker(marker))
            return ReadOutcome::kDamaged;
    // Unused slots get the score's skeleton of system rows and pages.
    for (int32_t slot = score.staffCount; slot < kStaffSlots; ++slot) {
        uint8_t* stream = AllocateStream(markerCount);
        if (stream == nullptr)
            return ReadOutcome::kNoMemory;
        std::copy(markers.begin(), markers.end(), stream);
        score.streams[slot] = stream;
        score.lengths[slot] = markerCount;
        score.capacities[slot] = markerCount + kStreamHeadroom;
    }
    // A negative page count from ComputePageOffsets means more pages than the tables hold.
    score.pageCount =
        ComputePageOffsets(score.streams, score.lengths, score.version, score.offsets.get());
    if (score.pageCount < 0)
        return ReadOutcome::kTooManyPages;
    return ReadPageBlocks(in, score);
}

void ReportReadFailure(ReadOutcome outcome, int32_t version) {
    switch (outcome) {
    case ReadOutcome::kUnknownVersion:
        ShowResMessage(0, kMsgScoreFileNewerVersion, version);
        break;
    case ReadOutcome::kTooManyStaves:
        ShowResMessage(0, kMsgTooManyStaves);
        break;
    case ReadOutcome::kTooManyPages:
        ShowResMessage(0, kMsgTooManyPages);
        break;
    case ReadOutcome::kNoMemory: // reported where the allocation failed
    case ReadOutcome::kOk:
        break;
    // kDamaged and any other outcome show the damaged-file message.
    default:
        ShowResMessage(0, kMsgScoreFileDamaged);
        break;
    }
}

void ShowCannotOpen(const char16_t* path) {
    std::u16string text = LoadMessageText(kMsgCannotOpenPrefix) + path;
    ShowErrorMessage(text.c_str());
}

// Moves the checked score into the score's tables; the old streams are freed.
void CommitLoadedScore(LoadedScore& score, bool restoring) {
    // The old streams are released before their pointers are overwritten.
    ReleaseScoreStreams();
    for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
        ScoreStreams[slot] = score.streams[slot];
        ScoreStreamLengths[slot] = score.lengths[slot];
        ScoreStreamCapacities[slot] = score.capacities[slot];
        // Setting the pointer to null keeps the LoadedScore's destructor from freeing a buffer the
        // score now owns.
        score.streams[slot] = nullptr;
        std::copy(std::begin(score.names[slot]), std::end(score.names[slot]), StaffNames[slot]);
        StaffProperties[slot] = score.properties[slot];
    }
    StaffCount = score.staffCount;
    std::copy(&score.offsets[0][0],
              &score.offsets[0][0] + (kMaxScorePages + 2) * kPageOffsetColumns,
              &PageStaffOffsets[0][0]);
    ScorePageCount = score.pageCount;
    // Keys and stamps beyond the new page count are reset to -1; rows of ScorePageTable beyond it
    // are left as they were.
    std::fill(std::begin(ScorePageKeys), std::end(ScorePageKeys), -1);
    std::fill(std::begin(ScorePageStamps), std::end(ScorePageStamps), -1);
    for (int32_t p = 0; p < score.pageCount; ++p) {
        ScorePageTable[p] = score.table[static_cast<size_t>(p)];
        ScorePageKeys[p] = score.keys[static_cast<size_t>(p)];
        ScorePageStamps[p] = score.stamps[static_cast<size_t>(p)];
    }
    ScorePageWidth = score.pageWidth;
    ScorePageHeight = score.pageHeight;
    AverageStaveHeight = score.staveHeight;
    MaxStaveWidth = score.staveWidth;
    CurrentPageRecord.pageWidth = ScorePageWidth;
    CurrentPageRecord.pageHeight = ScorePageHeight;
    // The global tab-rhythm setting changes only when the file had a tablature staff.
    if (score.tabRhythm >= 0)
        GlobalSettings.printGuitarTabRhythm = score.tabRhythm != 0;
    StreamVersion = static_cast<uint8_t>(score.version);
    // A restore keeps the current page; an opened score first points past its last page.
    if (!restoring)
        CurrentScorePage = ScorePageCount + 1;
    UpdatePageCounters();
}

// Writes the pages' data into their data files.
void WritePageDataFiles(const LoadedScore& score) {
    for (int32_t p = 0; p < score.pageCount; ++p) {
        const std::vector<uint8_t>& data = score.pageData[static_cast<size_t>(p)];
        // Pages without data, such as those in files before version 2, write no file; a page that
        // fails is reported and the rest are still written.
        if (data.empty())
            continue;
        int32_t folder = score.table[static_cast<size_t>(p)].folderNumber;
        std::u16string path = PageDataFilePath(folder, true);
        bool written = EnsurePageDataFolder(folder, true) &&
                       SaveFileReplacing(path.c_str(), [&](CheckedFileOutput& out) {
                           out.Bytes(data.data(), static_cast<int64_t>(data.size()));
                           return true;
                       });
        if (!written)
            ShowCannotOpen(path.c_str());
    }
}

void CopyPath(char16_t* dest, const char16_t* source) {
    // The copy is cut to kPathUnits - 1 units and always terminated.
    size_t n = std::min<size_t>(std::u16string_view(source).size(), kPathUnits - 1);
    std::copy(source, source + n, dest);
    dest[n] = 0;
}

// The page list's entries follow the score: pages no longer in it lose it (while the score
// window shows it), read pages of the score get it.
void ReconcilePageEntries() {
    // Each step is done in turn, and the page index is written last so that it records the result
    // of all of them.
    ClearMissingScorePaths();
    AdoptScorePages();
    NumberScorePages();
    RefreshPageList();
    WritePageIndex();
}

// The name scanning gives new pages: the file name without folder and extension, made a page
// name ("Sonata 2.opt" gives "Sonata").
void SetDefaultPageName(const char16_t* path) {
    std::u16string_view full(path);
    size_t start = full.find_last_of(u"\\/");
    std::u16string_view name = start == std::u16string_view::npos ? full : full.substr(start + 1);
    size_t dot = name.rfind(u'.');
    // Only an extension of at most three characters after the last dot is dropped: "a.opt" loses
    // ".opt", while "My.score.file" is kept whole.
    if (dot != std::u16string_view::npos && dot + 4 >= name.size())
        name = name.substr(0, dot);
    std::u16string_view base(MakeBaseName(std::u16string(name).c_str()));
    size_t n = std::min<size_t>(base.size(), kDefaultPageNameUnits - 1);
    std::copy(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(n), DefaultPageName);
    DefaultPageName[n] = 0;
}

void ResetPageBuilderClefs() {
    // Every staff's clef goes back to the default kind with value 0.
    std::fill(std::begin(StaffClefKind), std::end(StaffClefKind), kDefaultClefKind);
    std::fill(std::begin(StaffClefValue), std::end(StaffClefValue), 0);
}

} // namespace

bool ReadScoreFile(char16_t* path, bool restoring, bool backupHeader) {
    if (!restoring) {
        // Opening, unlike restoring, is refused during a reading, and also when unsaved changes
        // are not dealt with first.
        if (RecognitionProgress.running != 0) {
            ShowResMessage(0, kMsgCannotOpenWhileReading);
            return false;
        }
        if (!ScoreSaved && !SaveChangesFirst(kMsgSaveBeforeOpening))
            return false;
    }

    auto score = std::make_unique<LoadedScore>();
    {
        // The input's scope ends before anything of the open score is touched.
        CheckedFileInput in(path);
        if (!in.Opened()) {
            ShowCannotOpen(path);
            return false;
        }
        char header[kHeaderChars];
        bool headerRead = in.NarrowString(header, kHeaderChars);
        const char* expected = backupHeader ? kBackupFileHeader : kScoreFileHeader;
        // The header must match the expected one exactly, which is the backup header for backups
        // and the score header otherwise.
        if (!headerRead || std::strcmp(header, expected) != 0) {
            ShowResMessage(0, kMsgNotAScoreFile);
            return false;
        }
        ReadOutcome outcome = ReadScoreBody(in, backupHeader, restoring, *score);
        if (outcome != ReadOutcome::kOk) {
            // The version passed is 0 when the failure came before it was read.
            ReportReadFailure(outcome, score->version);
            return false;
        }
    }

    if (!restoring) {
        GetBaseFileName(ScoreBaseName, path);
        // The page count is zeroed and ScoreSaved set before CloseScore runs, so that it sees an
        // empty, saved score.
        ScorePageCount = 0;
        ScoreSaved = true;
        CloseScore(0, true, false);
    }
    // The page data files are written only after the score's tables hold the new pages.
    CommitLoadedScore(*score, restoring);
    WritePageDataFiles(*score);

    if (!restoring) {
        ClearUndoRing();
        GeneralSettings.automaticPageMarginsLayout = GeneralSettings.automaticPageMargins;
        ScoreRelayoutNeeded = true;
        DrawnObjectTable.count = 0;
        CurrentPageRecord.anchorCount = 0;
        CurrentPageEntry = -1;
        // A normal file becomes a recent file and the score path. A backup leaves the score
        // without a path, and path receives the pages' recorded score path, or the backup name
        // when there is none.
        if (!backupHeader) {
            AddRecentFile(path);
            CopyPath(ScorePath, path);
        } else {
            ScorePath[0] = 0;
            if (!GetScorePathOfPages(path)) {
                std::u16string backupName = LoadMessageText(kMsgBackupName);
                CopyPath(path, backupName.c_str());
            }
            SetScorePathOfPages(path, true);
        }
        // The page entries are reconciled after the pages' score path has been set.
        ReconcilePageEntries();
        SetDefaultPageName(path);
        ScoreSaved = true;
        ResetScoreSaveChoices();
        UpdateOutputTitle(ScoreBaseName);
        // The current page is reset to 0 before page 1 is shown.
        CurrentScorePage = 0;
        CurrentPageDirty = false;
        ShowPage(1, false, false);
        ShowOpenedScore();
        EnableScoreCommands();
        FindTimeSignatureAtPageStart();
        RepaintPageStartTimeSignature();
    }
    // The clefs are reset for a restore as well as for an open.
    ResetPageBuilderClefs();
    // After an open, a stream version from kWideTextVersion on counts as current; a restore keeps
    // the file's version.
    if (StreamVersion >= kWideTextVersion && !restoring)
        StreamVersion = kCurrentStreamVersion;
    return true;
}
