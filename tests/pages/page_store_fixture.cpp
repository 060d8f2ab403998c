/*
 * Fixture for the page store tests, plus helpers. Two replacement functions record reading
 * requests and report no stave sizes, since no recognition driver runs. SetUp clears every page,
 * score, scan and settings global the page store reads, then creates a fresh temporary folder for
 * the test and points AppDataFolder at its data folder. TearDown frees the images and score
 * streams and deletes that folder. The helpers build paths, match recorded message boxes, make
 * table entries, write little-endian bytes and build a small two-slot score.
 */
#include "tests/pages/page_store_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "document/backup.h"
#include "pages/page_images.h"
#include "pages/page_index.h"
#include "document/page_lifecycle.h"
#include "pages/page_store_services.h"
#include "pages/preparation_services.h"
#include "platform/headless/recorded_ui.h"
#include "platform/message_text.h"
#include "platform/program_folders.h"
#include "platform/settings_groups.h"
#include "platform/tiff_file.h"
#include "platform/uni_file.h"
#include "platform/utf8.h"
#include "recognition/driver/recognition_progress_state.h"
#include "document/open_queue.h"
#include "score/page_offsets.h"
#include "score/score_state.h"
#include "score/stream_buffers.h"
#include "pages/page_table.h"
#include "document/score_page_files.h"
#include "pages/page_files.h"

// The recognition driver does not exist in this program: the reading queue's requests are
// recorded instead, and the stave sizes give nothing to report.
bool StartRecognitionThread(int32_t entry) {
    // Records the entry so tests can check which pages the reading queue asked for, and reports
    // success as if a thread started.
    page_store_test::ReadingRequests().push_back(entry);
    return true;
}
// Writes an empty string when there is room for one unit and reports success.
bool ComposeStaveSizeMessage(char16_t* text, int32_t capacity) {
    if (capacity > 0)
        text[0] = 0;
    return true;
}

namespace page_store_test {

namespace {

// Function-local static holding the current test's folder: SetUp sets it and TearDown removes it.
std::filesystem::path& TestFolder() {
    static std::filesystem::path folder;
    return folder;
}

// The loop bound is inclusive, so kMaxScorePages + 1 slots of each score page array are reset.
void ResetScore() {
    ReleaseScoreStreams();
    StaffCount = 0;
    ScorePageCount = 0;
    CurrentScorePage = 0;
    for (int32_t p = 0; p <= kMaxScorePages; ++p) {
        ScorePageTable[p] = {-1, 0, -1};
        ScorePageKeys[p] = -1;
        ScorePageStamps[p] = -1;
    }
    StreamVersion = kCurrentStreamVersion;
    ScorePath[0] = 0;
    ScoreBaseName[0] = 0;
    ScoreSaved = true;
    CurrentPageDirty = false;
    CurrentPageRecord.staveCount = 0;
    CurrentPageRecord.anchorCount = 0;
    CurrentPageRecord.resolution = 0;
    PageLayoutRowCount = 0;
}

} // namespace

void PageStoreTest::SetUp() {
    ResetRecordedUi();
    ReadingRequests().clear();
    // The images are released before the globals that describe them are reset.
    ReleasePageImageAreas();
    FreeLoadedImage();
    ResetScore();
    // A zeroed table lets the package test wipe it again and reread the index on disk.
    std::memset(PageTable, 0, sizeof PageTable);
    PageEntryCount = 0;
    CurrentPageEntry = -1;
    StaveProblemEntryCount = 0;
    PageIndexReserved = 0;
    RecognitionProgress.running = 0;
    RecognitionProgress.page = 0;
    RecognitionProgress.locatingStaves = 0;
    RecognitionProgress.cancelled = 0;
    OpenQueueCount = 0;
    OpeningFiles = false;
    ImportPageCount = 0;
    ImportPageIndex = 0;
    CurrentImagePath.clear();
    CurrentPageName[0] = 0;
    ScanState = {false, false, -1, false, false};
    ScanPreviewMode = false;
    PlaybackPosition = -1.0f;
    GeneralSettings.autoReadAlways = false;
    GeneralSettings.autoSavePeriod = 5;
    GeneralSettings.readHandwrittenMusic = false;
    GlobalSettings.recentFileCount = 0;
    LastBackupTime = 0;

    // The process id keeps parallel runs apart and the counter keeps tests within one run apart.
    // remove_all clears anything left under the same name.
    static int counter = 0;
    TestFolder() = std::filesystem::temp_directory_path() /
                   ("sg_page_store_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(TestFolder());
    std::filesystem::create_directories(TestFolder() / "data" / "RuvozErede_v5" /
                                        "Working Documents");
    const std::u16string data = Utf16FromUtf8((TestFolder() / "data").string());
    // Zeroed first, so the copied path ends in a zero unit.
    std::memset(AppDataFolder, 0, sizeof AppDataFolder);
    std::copy(data.begin(), data.end(), AppDataFolder);
}

void PageStoreTest::TearDown() {
    ReleasePageImageAreas();
    FreeLoadedImage();
    ReleaseScoreStreams();
    std::filesystem::remove_all(TestFolder());
}

// Uses the program's own working-folder rule, so tests compare against the paths the page store
// writes.
std::u16string WorkingPath(const std::u16string& name) {
    char16_t path[kPathUnits];
    EXPECT_TRUE(BuildWorkingFolderPath(path, name.c_str()));
    return path;
}

// A path in the test folder but outside the working documents, used for files the import reads.
std::u16string OutsidePath(const std::u16string& name) {
    return Utf16FromUtf8(TestFolder().string()) + u"/" + name;
}

bool Exists(const std::u16string& path) {
    return UniPathExists(path.c_str());
}

std::string Utf8(const std::u16string& text) {
    return Utf8FromUtf16(text);
}

// Matches the message text up to its first '%' against the start of each recorded box. A text like
// "X %1" therefore matches any box beginning "X ", and an empty prefix matches nothing.
bool Shown(int32_t stringId) {
    std::u16string text = LoadMessageText(stringId);
    const size_t cut = text.find(u'%');
    if (cut != std::u16string::npos)
        text.resize(cut);
    for (const RecordedMessageBox& box : TheRecordedUi().boxes)
        if (!text.empty() && box.text.compare(0, text.size(), text) == 0)
            return true;
    return false;
}

std::string ShownTexts() {
    std::string all;
    for (const RecordedMessageBox& box : TheRecordedUi().boxes)
        all += "[" + Utf8(box.text) + "] ";
    return all;
}

// pageId = 5000 + id, so no entry's pageId equals the 5 a package carries.
PageEntry MakeEntry(int16_t id, const char16_t* name, int16_t resolution) {
    PageEntry entry{};
    entry.id = id;
    CopyEntryText(entry.name, kPageNameUnits, name);
    entry.resolution = resolution;
    entry.pageId = 5000 + id;
    return entry;
}

// Appends at PageEntryCount and returns the index used.
int32_t AddEntry(const PageEntry& entry) {
    PageTable[PageEntryCount] = entry;
    return PageEntryCount++;
}

// Low byte first; the value is cut to 16 bits, so -3 gives FD FF.
void PutLe16(Bytes& out, int32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first; -5 gives FB FF FF FF.
void PutLe32(Bytes& out, int32_t v) {
    PutLe16(out, v);
    PutLe16(out, v >> 16);
}
void PutLe64(Bytes& out, int64_t v) {
    PutLe32(out, static_cast<int32_t>(v));
    PutLe32(out, static_cast<int32_t>(v >> 32));
}
// Writes exactly the given number of units: shorter text is padded with zeros, longer text is cut.
void PutText(Bytes& out, const std::u16string& text, int32_t units) {
    for (int32_t i = 0; i < units; ++i)
        PutLe16(out, i < static_cast<int32_t>(text.size()) ? text[static_cast<size_t>(i)] : 0);
}

// Slot 0 gets one byte per page and slot 1 one fixed 11-byte group per page. Each slot then gets a
// closing byte, and slot 1 a 5-byte header, so two pages give slot 1 5 + 22 + 1 = 28 bytes.
void MakeScore(int32_t pageCount) {
    Bytes slots[2];
    for (int32_t p = 0; p < pageCount; ++p) {
        slots[0].push_back(0x88);
        const Bytes page = {0x0C, 0x14, 0x00, 0x00, 0x08, 0x0A, 0x00, 0x03, 0x80, 0x80, 0x88};
        slots[1].insert(slots[1].end(), page.begin(), page.end());
    }
    for (Bytes& slot : slots)
        slot.push_back(0x90);
    slots[1].insert(slots[1].begin(), {0x09, 0x00, 0x1A, 0x23, 0x05});
    for (int32_t slot = 0; slot < 2; ++slot) {
        // 128 spare bytes leave room beyond the built content.
        ASSERT_TRUE(ReserveScoreStream(slot, static_cast<int32_t>(slots[slot].size()) + 128));
        std::copy(slots[slot].begin(), slots[slot].end(), ScoreStreams[slot]);
        ScoreStreamLengths[slot] = static_cast<int32_t>(slots[slot].size());
    }
    StaffCount = 2;
    std::memset(StaffNames, 0, sizeof StaffNames);
    std::memcpy(StaffNames[1], u"Violin", sizeof u"Violin");
    StaffProperties[0] = {{0, 0, 0}, 0, false, true, false};
    StaffProperties[1] = {{0, 0, 0}, 5, false, false, false};
    // The page count comes from rebuilding the offsets out of the streams; the assert checks it
    // found pageCount pages.
    ASSERT_TRUE(RebuildPageOffsets());
    ASSERT_EQ(ScorePageCount, pageCount);
    // Distinct values per page (20 + p, 1000 + p, 2000 + p) let tests tell which page's data
    // moved.
    for (int32_t p = 0; p < pageCount; ++p) {
        ScorePageTable[p] = {static_cast<int16_t>(20 + p), 300, 1000 + p};
        ScorePageKeys[p] = 1000 + p;
        ScorePageStamps[p] = 2000 + p;
    }
    ScorePageWidth = 2100;
    ScorePageHeight = 2970;
    CopyEntryText(ScoreBaseName, kPathUnits, u"Sonata");
    ScoreSaved = false;
    CurrentScorePage = 1;
}

// Copies only the used bytes of each slot, for comparing the score before and after an operation.
std::vector<Bytes> ScoreBytes() {
    std::vector<Bytes> slots;
    for (int32_t slot = 0; slot < kStaffSlots; ++slot)
        slots.emplace_back(ScoreStreams[slot], ScoreStreams[slot] + ScoreStreamLengths[slot]);
    return slots;
}

// Shared between StartRecognitionThread and the tests; SetUp clears it.
std::vector<int32_t>& ReadingRequests() {
    static std::vector<int32_t> requests;
    return requests;
}

} // namespace page_store_test
