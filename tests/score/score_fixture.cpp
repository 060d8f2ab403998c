/*
 * Test support for the score model. ResetScoreModel puts every global score table, page table,
 * record and related setting back to an empty score, frees the streams and clears the recorded UI.
 * It also points AppDataFolder at a new temporary folder. SetScoreStream and ScoreStreamBytes move
 * byte lists into and out of the global stream slots, with ReserveScoreStream supplying the
 * capacity. The path helpers convert between that UTF-16 folder and UTF-8 paths for
 * std::filesystem, and MessageShown checks the recorded message boxes against a message's text.
 */
#include "score_fixture.h"

#include "platform/message_text.h"
#include "platform/uni_file.h"
#include "platform/utf8.h"
#include "score/stream_buffers.h"
#include "platform/settings_groups.h"
#include "platform/program_folders.h"
#include "pages/page_table.h"
#include "score/neighbours/render.h"
#include "score/neighbours/editor.h"
#include "recognition/driver/recognition_progress_state.h"
#include "score/neighbours/tracks_handwriting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace {

// Holds the UTF-8 form of the folder made by the latest ResetScoreModel. As a function-local
// static it is built on first use and stays empty until the first reset.
std::string& FolderUtf8() {
    static std::string folder;
    return folder;
}

} // namespace

void ResetScoreModel() {
    ReleaseScoreStreams();
    for (int32_t slot = 0; slot < kStaffSlots; ++slot)
        FreePageStream(slot);
    StaffCount = 0;
    std::memset(StaffNames, 0, sizeof StaffNames);
    std::memset(StaffProperties, 0, sizeof StaffProperties);
    std::memset(PageStaffOffsets, 0, sizeof PageStaffOffsets);
    ScorePageCount = 0;
    CurrentScorePage = 0;
    // The loop runs to kMaxScorePages inclusive, so it clears one entry past the page limit. The
    // value -1 is what an entry with no page holds, as the page tests expect of a freed key.
    for (int32_t p = 0; p <= kMaxScorePages; ++p) {
        ScorePageTable[p] = {-1, 0, -1};
        ScorePageKeys[p] = -1;
        ScorePageStamps[p] = -1;
    }
    StreamVersion = kCurrentStreamVersion;
    TargetScorePage = 1;
    ScorePageWidth = ScorePageHeight = 0;
    AverageStaveHeight = MaxStaveWidth = 1;
    ScorePath[0] = 0;
    ScoreBaseName[0] = 0;
    ScoreSaved = true;
    CurrentPageDirty = false;
    std::memset(&CurrentPageRecord, 0, sizeof CurrentPageRecord);
    std::memset(&RecognitionPageRecord, 0, sizeof RecognitionPageRecord);
    std::memset(PageLayoutRows, 0, sizeof PageLayoutRows);
    PageLayoutRowCount = 0;
    DrawnObjectTable.count = 0;
    DrawnStaveTable.count = 0;
    StaveRowLayoutRecord.count = 0;
    DrawnStaveTable.currentRow = -1;
    PageEntryCount = 0;
    CurrentPageEntry = -1;
    RecognitionProgress.running = 0;
    ScoreCreationMode = false;
    HandwrittenScoreMode = false;
    GeneralSettings.automaticPageMarginsLayout = false;
    GlobalSettings.printGuitarTabRhythm = true;
    EditorTokenPointer = nullptr;
    ResetRecordedUi();

    namespace fs = std::filesystem;
    // The process id and the counter give each reset its own folder name, so tests in one run and
    // runs in parallel use different folders. remove_all clears anything left from an earlier
    // process that had the same id.
    static int counter = 0;
    fs::path folder = fs::temp_directory_path() / ("sg_score_test_" + std::to_string(getpid()) +
                                                   "_" + std::to_string(counter++));
    fs::remove_all(folder);
    fs::create_directories(folder / "RuvozErede_v5");
    FolderUtf8() = folder.string();
    std::u16string wide = Utf16FromUtf8(folder.string());
    // AppDataFolder is zeroed first because std::copy writes no terminator of its own.
    std::memset(AppDataFolder, 0, sizeof AppDataFolder);
    std::copy(wide.begin(), wide.end(), AppDataFolder);
}

void SetScoreStream(int32_t slot, const Bytes& bytes) {
    // The old buffer is freed and the slot emptied, so the reserve starts from nothing and the
    // capacity becomes the list size plus kStreamHeadroom. If the reserve fails, ASSERT_TRUE
    // records a fatal failure and returns from this helper only.
    std::free(ScoreStreams[slot]);
    ScoreStreams[slot] = nullptr;
    ScoreStreamLengths[slot] = 0;
    ScoreStreamCapacities[slot] = 0;
    ASSERT_TRUE(ReserveScoreStream(slot, static_cast<int32_t>(bytes.size()) + kStreamHeadroom));
    std::copy(bytes.begin(), bytes.end(), ScoreStreams[slot]);
    ScoreStreamLengths[slot] = static_cast<int32_t>(bytes.size());
}

Bytes ScoreStreamBytes(int32_t slot) {
    // An unallocated slot reads as an empty list, so a freed slot compares equal to Bytes{}.
    if (ScoreStreams[slot] == nullptr)
        return {};
    return Bytes(ScoreStreams[slot], ScoreStreams[slot] + ScoreStreamLengths[slot]);
}

// The record is given the addresses of the global arrays themselves, so it sees any later change
// to their entries.
void UseScoreStreamsInCurrentRecord() {
    CurrentPageRecord.streams = ScoreStreams;
    CurrentPageRecord.streamLengths = ScoreStreamLengths;
}

std::u16string TestFolder() {
    return Utf16FromUtf8(FolderUtf8());
}

// The parts are joined with '/': a folder ending in sg_score_test_42_0 and the name u"a.mus" give
// a path ending in sg_score_test_42_0/a.mus.
std::u16string TestPath(const char16_t* name) {
    return TestFolder() + u"/" + name;
}

std::filesystem::path Utf8Path(const std::u16string& path) {
    return std::filesystem::path(Utf8FromUtf16(path));
}

std::string Utf8Text(const std::u16string& text) {
    return Utf8FromUtf16(text);
}

// Keeps the message's text up to its first '%' and reports whether any recorded box starts with
// that prefix. For example, "Cannot open %s" matches a box reading "Cannot open x.mus". A text
// that is empty, or that begins with '%', matches nothing.
bool MessageShown(int32_t stringId) {
    std::u16string text = LoadMessageText(stringId);
    // Formatted messages are matched by the text before their first argument.
    size_t cut = text.find(u'%');
    if (cut != std::u16string::npos)
        text.resize(cut);
    for (const RecordedMessageBox& box : TheRecordedUi().boxes)
        if (!text.empty() && box.text.compare(0, text.size(), text) == 0)
            return true;
    return false;
}
