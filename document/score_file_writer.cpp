/*
 * Writes the open score to a file. WriteScoreFile first chooses the file version, then encodes
 * every staff stream for it before anything is written, so a stream that cannot be written in that
 * version stops the save and leaves the file untouched. WriteBody then writes the header, sizes,
 * staves, stream markers and page table, including each page's data file, through
 * SaveFileReplacing. After a non-temporary save the score is marked saved, the autosave timer
 * restarts and the score's pages are marked used in the page index. A plain save (no transfer
 * target) also makes the path the document's own. Temporary writes show no messages and skip all
 * of this bookkeeping.
 */
#include "document/score_file.h"

#include "edit/instrument_abbreviation.h"
#include "platform/clock.h"
#include "platform/error_messages.h"
#include "platform/program_folders.h"
#include "platform/text_conversion.h"
#include "platform/uni_file.h"
#include "platform/checked_file_io.h"
#include "score/neighbours/editor.h"
#include "score/neighbours/render.h"
#include "score/neighbours/shell.h"
#include "score/page_data_file.h"
#include "score/score_file_format.h"
#include "score/score_file_tokens.h"
#include "pages/page_folders.h"
#include "document/score_pages.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "score/score_messages.h"
#include "platform/settings_groups.h"
#include "pages/page_table.h"
#include "document/page_list_model.h"
#include "pages/page_index.h"
#include "document/open_queue.h"
#include "document/backup.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The score's sizes are stored at half resolution, rounded up.
uint16_t HalfSize16(int32_t value) {
    // (value + 1) / 2 rounds up: 1001 gives 501 and 1000 gives 500. Negative values clamp to 0,
    // and values from 131070 upwards give 0xFFFF.
    return static_cast<uint16_t>(std::clamp((value + 1) / 2, 0, 0xFFFF));
}

void WriteNarrow(CheckedFileOutput& out, const char* text) {
    // The count includes the terminating zero byte, so each narrow string is written
    // zero-terminated.
    out.Bytes(text, static_cast<int64_t>(std::strlen(text)) + 1);
}

// A staff name cut to the file's length, in the encoding of the version.
void WriteStaffName(CheckedFileOutput& out, const char16_t* name, int32_t version) {
    // The name is copied so the cut to kFileStaffNameChars units never touches the caller's text.
    // Wide versions write the counted UTF-16 units; older versions write the narrow conversion
    // zero-terminated.
    std::u16string cut(name);
    if (cut.size() > static_cast<size_t>(kFileStaffNameChars))
        cut.resize(kFileStaffNameChars);
    if (version >= kWideTextVersion)
        out.WideString(cut.data(), static_cast<int32_t>(cut.size()));
    else
        WriteNarrow(out, WideToNarrow(cut.c_str()));
}

// The page's data file, or the empty page data when it has none or it cannot be read.
std::vector<uint8_t> PageDataBytes(int32_t folderNumber) {
    std::u16string path = PageDataFilePath(folderNumber, true);
    CheckedFileInput in(path.c_str());
    if (in.Opened() && in.Ok()) {
        // The whole remainder of the file is read. A short read falls through to the empty page
        // data, as a missing file does.
        std::vector<uint8_t> bytes(static_cast<size_t>(in.Remaining()));
        if (in.Bytes(bytes.data(), static_cast<int64_t>(bytes.size())))
            return bytes;
    }
    return std::vector<uint8_t>(std::begin(kEmptyPageData), std::end(kEmptyPageData));
}

// Every staff slot's stream converted for the file, or false when one cannot be written in
// that version.
bool EncodeStreams(int32_t staffCount, int32_t version, std::vector<std::vector<uint8_t>>& out) {
    // A slot with a null stream is encoded with length 0. The loop stops at the first slot that
    // fails, so later entries of out stay empty.
    out.resize(static_cast<size_t>(staffCount));
    for (int32_t slot = 0; slot < staffCount; ++slot) {
        StreamEncodeResult result = EncodeStreamForFile(
            ScoreStreams[slot], ScoreStreams[slot] ? ScoreStreamLengths[slot] : 0, StreamVersion,
            version, out[slot]);
        if (result != StreamEncodeResult::kOk)
            return false;
    }
    return true;
}

void WriteBody(CheckedFileOutput& out, bool backupHeader, int32_t version, int32_t staffCount,
               const std::vector<std::vector<uint8_t>>& streams) {
    // Field order is fixed: header, product string, version byte, backup filler when backupHeader,
    // sizes, staff count, one record per staff, markers, then the page table.
    WriteNarrow(out, backupHeader ? kBackupFileHeader : kScoreFileHeader);
    WriteNarrow(out, kProductString);
    out.U8(static_cast<uint8_t>(version));
    if (backupHeader) {
        // The filler bytes depend on the clock: with ticks 7 they run 0, 7, 14 and so on, each
        // truncated to 8 bits.
        int32_t ticks = ReadClock() / 10;
        for (int32_t i = 0; i < kBackupFillerBytes; ++i)
            out.U8(static_cast<uint8_t>(i * ticks));
    }
    out.U16(HalfSize16(ScorePageWidth));
    out.U16(HalfSize16(ScorePageHeight));
    // Unlike the other sizes, the stave height is halved into a single byte, clamped to 255.
    out.U8(static_cast<uint8_t>(std::clamp((AverageStaveHeight + 1) / 2, 0, 0xFF)));
    out.U16(HalfSize16(MaxStaveWidth));
    out.U8(static_cast<uint8_t>(staffCount));

    for (int32_t slot = 0; slot < staffCount; ++slot) {
        out.U24(
            PackStaffProperty(StaffProperties[slot], version, GlobalSettings.printGuitarTabRhythm));
        // Each staff carries its full name followed by the abbreviation derived from it, both cut
        // and encoded by WriteStaffName.
        WriteStaffName(out, StaffNames[slot], version);
        WriteStaffName(out, AbbreviateInstrumentName(StaffNames[slot]).c_str(), version);
        const std::vector<uint8_t>& tokens = streams[slot];
        // Each token stream is written as a 32-bit length followed by that many bytes.
        out.I32(static_cast<int32_t>(tokens.size()));
        out.Bytes(tokens.data(), static_cast<int64_t>(tokens.size()));
    }

    // Markers are collected only from stream slot 1, whatever the staff count.
    std::vector<uint8_t> markers = CollectStreamMarkers(
        ScoreStreams[1], ScoreStreams[1] ? ScoreStreamLengths[1] : 0, StreamVersion);
    out.I32(static_cast<int32_t>(markers.size()));
    out.Bytes(markers.data(), static_cast<int64_t>(markers.size()));

    // All page keys come first, then all stamps, and only then the page count, followed by one
    // block per page.
    int32_t pages = std::clamp(ScorePageCount, 0, kMaxScorePages);
    for (int32_t p = 0; p < pages; ++p)
        out.I32(ScorePageKeys[p]);
    for (int32_t p = 0; p < pages; ++p)
        out.I32(ScorePageStamps[p]);
    out.I32(pages);
    for (int32_t p = 0; p < pages; ++p) {
        const ScorePageEntry& entry = ScorePageTable[p];
        // Each block holds a constant header size, the folder number and resolution narrowed to 16
        // bits, the page id, then the length-prefixed page data.
        out.U16(kPageBlockHeaderBytes);
        out.U16(static_cast<uint16_t>(entry.folderNumber));
        out.U16(static_cast<uint16_t>(entry.resolution));
        out.I32(entry.pageId);
        // A page without a readable data file gets the empty page data instead.
        std::vector<uint8_t> data = PageDataBytes(entry.folderNumber);
        out.I32(static_cast<int32_t>(data.size()));
        out.Bytes(data.data(), static_cast<int64_t>(data.size()));
    }
}

bool SameText(const char16_t* a, const char16_t* b) {
    // The two texts must match unit for unit; no case or path normalisation is done.
    return std::u16string_view(a) == std::u16string_view(b);
}

// After the user saved the score under path: the document now lives there.
void AdoptSavedPath(const char16_t* path) {
    // The old file is deleted only when the score had a path, the new path differs, the old path
    // is in the working documents and the new one is not.
    if (ScorePath[0] != 0 && !SameText(ScorePath, path) && IsInWorkingDocuments(ScorePath) &&
        !IsInWorkingDocuments(path))
        DeleteFileChecked(ScorePath); // a failure leaves its message in the file error text
    AddRecentFile(path);
    // This is a pointer comparison: when path is ScorePath itself, the copy is skipped.
    if (ScorePath != path) {
        // The copy is truncated to kPathUnits - 1 units and always zero-terminated.
        size_t n = std::min<size_t>(std::u16string_view(path).size(), kPathUnits - 1);
        std::copy(path, path + n, ScorePath);
        ScorePath[n] = 0;
    }
    GetBaseFileName(ScoreBaseName, ScorePath);
    SetScorePathOfPages(ScorePath, false);
    UpdateOutputTitle(ScoreBaseName);
    CurrentPageDirty = false;
}

} // namespace

int32_t GetTransferVersion(int32_t target) {
    // Streams older than kWideTextVersion keep their own version for every target.
    if (StreamVersion < kWideTextVersion)
        return StreamVersion;
    if (target == kTransferNotationProgram) {
        // For the notation program, a version of 3.0 or more is truncated and capped at
        // kScoreFileVersion, so 3.7 gives 3. Without the program or with an older one, the newest
        // version is used.
        if (FindNotationProgram() != 0 && NotationProgramVersion >= 3.0)
            return std::min(static_cast<int32_t>(NotationProgramVersion), kScoreFileVersion);
    }
    return kScoreFileVersion;
}

void MarkPagesUsed() {
    // Every page-table entry whose pageId equals a score page key gets state 4, skipping keys of
    // -1. The index file is then rewritten once.
    for (int32_t i = 0; i < PageEntryCount; ++i)
        for (int32_t p = 0; p < ScorePageCount && p < kMaxScorePages; ++p)
            if (ScorePageKeys[p] != -1 && PageTable[i].pageId == ScorePageKeys[p]) {
                PageTable[i].state = 4;
                break;
            }
    WritePageIndex();
}

bool WriteScoreFile(const char16_t* path, bool temporary, int32_t transferTarget, bool backupHeader,
                    bool skipPageSave, int32_t version, bool skipRhythmCheck) {
    // Only non-temporary saves check bar rhythms, unless skipRhythmCheck is set; a failure returns
    // before anything is saved.
    if (!temporary && !skipRhythmCheck && !CheckBarRhythms(true, true))
        return false;
    if (!backupHeader && !skipPageSave)
        SaveCurrentPage(false, nullptr);

    int32_t fileVersion;
    // Temporary writes, skipPageSave, and a version of 0 without a target all keep StreamVersion.
    // An explicit version without a target is used as given, and a transfer asks
    // GetTransferVersion.
    if (temporary || skipPageSave || (version == 0 && transferTarget == kTransferNone))
        fileVersion = StreamVersion;
    else if (transferTarget == kTransferNone)
        fileVersion = version;
    else
        fileVersion = GetTransferVersion(transferTarget);

    int32_t staffCount = std::clamp(StaffCount, 0, kMaxStaffCount);
    std::vector<std::vector<uint8_t>> streams;
    // Out-of-range versions and streams that cannot be encoded abort before the file is opened.
    if (fileVersion < 0 || fileVersion > kScoreFileVersion ||
        !EncodeStreams(staffCount, fileVersion, streams)) {
        if (!temporary)
            ShowResMessage(0, kMsgVersionNotWritable);
        return false;
    }

    // The writer always reports success, so the outcome rests only on SaveFileReplacing.
    bool written = SaveFileReplacing(path, [&](CheckedFileOutput& out) {
        WriteBody(out, backupHeader, fileVersion, staffCount, streams);
        return true;
    });
    if (!written) {
        if (!temporary)
            ShowResMessage(0, kMsgScoreNotSaved, path);
        return false;
    }
    if (temporary)
        return true;

    ScoreSaved = true;
    // The score is secured on disc: the next automatic backup is a whole period away.
    RestartAutoSaveTimer();
    UpdateOutputTitle(ScoreBaseName);
    // Transfers leave the document's path, name and recent-file list alone.
    if (transferTarget == kTransferNone)
        AdoptSavedPath(path);
    MarkPagesUsed();
    return true;
}
