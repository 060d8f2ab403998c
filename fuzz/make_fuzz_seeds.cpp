// Writes the seeds of every fuzz target, each into its own folder under the output folder, with
// the program's own writers wherever the program writes the format: sprites saved as BMP, TIFF
// and scan files, page data, the page index, score files of every version it writes and the
// backup form, the classifier's data files and the settings. Formats the program only reads are
// put together here from their documented layout (stave position files, page packages, DDE
// strings, the engine's learned files, JPEG through libjpeg's compressor); the text tables and
// the General MIDI table come from the resource folder the build made and the result text from
// the tests' golden page.
//
// Usage: make_fuzz_seeds OUTPUT RESOURCES RESULT_TEXT

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/settings_stream.h"
#include "pages/page_images.h"
#include "pages/page_index.h"
#include "document/page_package.h"
#include "pages/page_table.h"
#include "pages/scan_file.h"
#include "platform/bmp_file.h"
#include "platform/placement.h"
#include "platform/settings_groups.h"
#include "platform/sprite_area.h"
#include "platform/tiff_file.h"
#include "platform/utf8.h"
#include "recognition/driver/symbol_data.h"
#include "recognition/driver/symbol_data_files.h"
#include "platform/checked_file_io.h"
#include "score/page_data_file.h"
#include "document/score_file.h"
#include "pages/page_folders.h"
#include "score/score_state.h"
#include "score/stream_buffers.h"
#include "tests/pages/jpeg_test_files.h"
#include "tests/recognition/driver/symbol_data_sample.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Root of every seed folder; main sets it before any Save.
fs::path Output;

// Ends the whole run with status 1 at the first failure; seeds already saved stay on disk.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "make_fuzz_seeds: %s\n", what.c_str());
    std::exit(1);
}

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// For scratch paths, which come as UTF-16 and are converted to UTF-8 for the stream.
Bytes ReadBytes(const std::u16string& path) {
    return ReadBytes(fs::path(Utf8FromUtf16(path)));
}

// The target folder is made on each call; the stream check after write catches both a failed open
// and a short write.
void Save(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(Output / target);
    std::ofstream out(Output / target / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail("cannot write " + (Output / target / name).string());
}

// Prefixes the byte that targets such as image_file and open_queue read to pick a name. In
// open_queue, selector 4 gives name index 4 & 7 = 4 ("input.bmp") and hint index (4 >> 3) & 3 = 0
// (""); every selector used here is below 8, so each open_queue seed gets the empty hint.
Bytes WithSelector(uint8_t selector, const Bytes& bytes) {
    Bytes out = {selector};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Low byte first; only the low 16 bits of v are kept.
void PutLe16(Bytes& out, int32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// The cast to unsigned makes negative values come out as their two's-complement bytes, e.g. -6
// gives FA FF FF FF.
void PutLe32(Bytes& out, int32_t v) {
    for (int32_t shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
}

// ---- page images

// A sprite of staves and noteheads: long runs for the coders, ink for the loaders.
SpriteArea* MusicSprite(int32_t width, int32_t height, int32_t mode) {
    // The area is sized from the row bytes times the height, plus 64 bytes.
    SpriteArea* area = AllocSpriteArea(SpriteRowBytes(width, mode) * height + 64);
    // Sprite_Create reports failure by returning an error block, so any non-null result ends the
    // run.
    if (area == nullptr || Sprite_Create(area, "scanned", width, height, mode) != nullptr)
        Fail("cannot make a sprite");
    const int32_t bits = SpriteModeBits(mode);
    // The stride is taken from the created header and used for every row offset below.
    const int64_t rowBytes = SpriteHeaderRowBytes(SpriteHeaderOf(area));
    uint8_t* pixels = SpritePixels(area);
    // 1 bit: set is black; grey and colour: 0 is black.
    const uint8_t white = bits == 1 ? 0x00 : 0xFF;
    // Fills every byte of every row, padding included.
    std::memset(pixels, white, static_cast<size_t>(rowBytes * height));
    for (int32_t y = 0; y < height; ++y) {
        // Within each 40-row band, only rows 12, 16, 20, 24 and 28 pass, giving five lines per
        // band; with the 23-row sprites only rows 12, 16 and 20 are drawn.
        const bool line = y % 40 >= 10 && y % 40 < 30 && y % 4 == 0;
        for (int32_t x = 0; x < width; ++x) {
            // Marks 6 by 6 blocks along diagonals: the block at x 0-5, y 0-5 passes (0 + 0), as
            // does x 48-53, y 6-11 (8 + 1 = 9).
            const bool head = (x / 6 + y / 6) % 9 == 0;
            if (!line && !head)
                continue;
            // Pixel x is bit x % 8 of byte x / 8, so the lowest bit is the leftmost pixel of each
            // byte.
            if (bits == 1)
                pixels[y * rowBytes + x / 8] |= static_cast<uint8_t>(1u << (x % 8));
            else
                std::memset(pixels + y * rowBytes + int64_t{x} * bits / 8, 0,
                            static_cast<size_t>(bits >= 8 ? bits / 8 : 1));
        }
    }
    return area;
}

// Each writer saves into the same scratch name, so a call overwrites the previous file before its
// bytes are read back.
Bytes SavedWith(ErrorBlock* (*save)(SpriteArea*, const char16_t*), SpriteArea* area,
                const char16_t* name) {
    const std::u16string path = FuzzScratchPath(name);
    if (save(area, path.c_str()) != nullptr)
        Fail("a writer refused a sprite");
    return ReadBytes(path);
}

void ImageSeeds() {
    // Set before any of the writers below run.
    CurrentPageResolution = 300;
    const int32_t modes[] = {kSpriteMode1Bit, kSpriteMode4Bit, kSpriteMode8Bit, kSpriteMode24Bit,
                             kSpriteMode32Bit};
    for (int32_t mode : modes) {
        // A width of 61 is not a multiple of 8, so 1-bit rows end partway through a byte.
        SpriteArea* area = MusicSprite(61, 23, mode);
        const std::string suffix = std::to_string(SpriteModeBits(mode)) + "bit";
        const Bytes bmp = SavedWith(Sprite_SaveBMP, area, u"seed.bmp");
        Save("bmp", suffix + ".bmp", bmp);
        Save("image_file", suffix + ".bmp", WithSelector(0, bmp));
        if (mode != kSpriteMode32Bit) {
            const Bytes tiff = SavedWith(Sprite_SaveTIFF, area, u"seed.tif");
            Save("tiff", suffix + ".tif", tiff);
            Save("image_file", suffix + ".tif", WithSelector(1, tiff));
        }
        if (mode == kSpriteMode1Bit) {
            // A scan file's BMP form; the coded form comes from a larger page below.
            Save("scan_file", "bmp_form", SavedWith(WriteScanFile, area, u"Scan0001"));
            Save("open_queue", "page.bmp", WithSelector(4, bmp));
            // seed.tif still holds the 1-bit TIFF written earlier in this same pass.
            Save("open_queue", "page.tif",
                 WithSelector(2, ReadBytes(FuzzScratchPath(u"seed.tif"))));
        }
        FreeSpriteArea(area);
    }
    SpriteArea* page = MusicSprite(320, 200, kSpriteMode1Bit);
    Save("scan_file", "coded_form", SavedWith(WriteScanFile, page, u"Scan0001"));
    FreeSpriteArea(page);

    // The same picture is encoded twice: orientation 0 with no EXIF block, orientation 6 with one.
    const jpegtest::Picture picture = jpegtest::BlockPicture(48, 32);
    for (int32_t orientation : {0, 6}) {
        const std::string host = Utf8FromUtf16(FuzzScratchPath(u"seed.jpg"));
        const Bytes exif = orientation != 0 ? jpegtest::ExifBlock(orientation, false) : Bytes{};
        if (!jpegtest::WriteJpeg(host, picture, exif))
            Fail("cannot write a JPEG");
        const Bytes jpeg = ReadBytes(fs::path(host));
        const std::string name = "orientation" + std::to_string(orientation) + ".jpg";
        Save("jpeg", name, jpeg);
        Save("image_file", name, WithSelector(2, jpeg));
        Save("open_queue", name, WithSelector(3, jpeg));
    }
}

// ---- stave position files (read only by the program)

void StaveFileSeeds() {
    Bytes file;
    // A count of 2, then six 32-bit words for each stave, all little-endian.
    PutLe32(file, 2);
    for (int32_t v : {5, 0, 100, 200, 800, 40, 5, 1, 100, 400, 800, 40})
        PutLe32(file, v);
    Save("stave_file", "two_staves.stv", file);
}

// ---- page data, page index, page packages

ScoreRecord Record;

// Zeroing first leaves every field not set below at zero; only stave 0 gets line samples.
void FillRecord() {
    std::memset(&Record, 0, sizeof Record);
    Record.resolution = 300;
    Record.pageWidth = 2100;
    Record.pageHeight = 2970;
    Record.xOffset = 4;
    Record.yOffset = -6;
    Record.staveCount = 2;
    Record.rows[0] = {100, 200, 1900, 240, 0, 0, 5, 1, 1000, 200, 200, 0, 10.0, -1, -1, 0, 0};
    Record.rows[1] = {100, 400, 1900, 400, 0, 1, 1, 1, 1000, 400, 400, 2, 0.0, 500, 600, 0, 0};
    Record.samplesPresent[0] = 1;
    for (int32_t line = 0; line < 5; ++line)
        for (int32_t i = 0; i < kLineSamples; ++i)
            Record.lineSamples[0][line][i] = static_cast<int16_t>(10 * line + i % 3);
    for (int32_t i = 0; i < 3; ++i)
        AddObjectAnchor(Record, 10 * i, 300, 10 * i + 5, 320);
    Record.anchorWeights[1] = 1.5f;
}

Bytes PageDataBytes() {
    const std::u16string path = FuzzScratchPath(u"PageData");
    CheckedFileOutput out(path.c_str());
    // The stamp 4242 is the same number MakeScore stores as the first score page's stamp.
    WritePageData(out, Record, Record.rows, Record.staveCount, 4242, true);
    if (!out.Finish())
        Fail("cannot write page data");
    return ReadBytes(path);
}

void PageSeeds() {
    FillRecord();
    const Bytes pageData = PageDataBytes();
    Save("page_data", "two_staves", pageData);
    Save("page_data", "empty", Bytes(std::begin(kEmptyPageData), std::end(kEmptyPageData)));

    // The working folder must exist before the index is written there.
    UseFuzzWorkingFolder();
    EmptyFuzzPageTable();
    const char16_t* const names[] = {u"Sonata p1", u"Sonata p2", u"Etude"};
    for (int16_t i = 0; i < 3; ++i) {
        // The table was just emptied, so the three entries fill slots 0 to 2.
        PageEntry& entry = PageTable[PageEntryCount++];
        entry = {};
        entry.id = static_cast<int16_t>(i + 1);
        // The name is copied without its terminator; the zeroed entry supplies it, while the score
        // path's sizeof includes one.
        std::memcpy(entry.name, names[i], std::char_traits<char16_t>::length(names[i]) * 2);
        entry.resolution = 300;
        // The third entry is left unread and marked, with score page number 0; the first two are
        // score pages 1 and 2.
        entry.state = i == 2 ? kPageNotRead : kPageInScore;
        entry.flags = i == 2 ? kPageMarked : kPageReadUnedited;
        entry.pageId = 5000 + i;
        entry.scorePageNumber = i == 2 ? 0 : static_cast<int16_t>(i + 1);
        std::memcpy(entry.scorePath, u"C:\\Scores\\Sonata.opt", sizeof u"C:\\Scores\\Sonata.opt");
    }
    // WritePageIndex signals failure with 0.
    if (WritePageIndex() == 0)
        Fail("cannot write the page index");
    char16_t indexPath[kPathUnits];
    BuildWorkingFolderPath(indexPath, u"!Index");
    Save("page_index", "three_pages", ReadBytes(std::u16string(indexPath)));
    // Emptied again so the table is left with no pages for the seeds that follow.
    EmptyFuzzPageTable();

    // A package: version byte, the 1080-byte record, then the scan file, page data and an
    // empty handwriting blob, each after its length.
    SpriteArea* page = MusicSprite(200, 120, kSpriteMode1Bit);
    const Bytes scan = SavedWith(WriteScanFile, page, u"Scan0001");
    FreeSpriteArea(page);
    // After the version byte the fields below take 528 bytes: 2, 512 for the 256-unit name, 2, 4,
    // 4 and 4.
    Bytes package = {1};
    PutLe16(package, 7);
    for (int32_t i = 0; i < 256; ++i)
        PutLe16(package, i < 5 ? u"Page1"[i] : 0);
    PutLe16(package, 300);
    package.insert(package.end(), {2, 0, 0, 0});
    PutLe32(package, kPageStavesFromFile);
    PutLe32(package, 5);
    package.resize(1 + kPackageRecordBytes, 0);
    for (const Bytes* blob : {&scan, &pageData}) {
        PutLe32(package, static_cast<int32_t>(blob->size()));
        package.insert(package.end(), blob->begin(), blob->end());
    }
    PutLe32(package, 0);
    Save("page_package", "one_page.sgx", package);
    Save("open_queue", "one_page.sgx", WithSelector(5, package));
}

// ---- score files

void SetStream(int32_t slot, const Bytes& bytes) {
    // The slot is reserved with kStreamHeadroom bytes over the stream, but its length is set to
    // the stream's own size.
    if (!ReserveScoreStream(slot, static_cast<int32_t>(bytes.size()) + kStreamHeadroom))
        Fail("cannot reserve a stream");
    std::memcpy(ScoreStreams[slot], bytes.data(), bytes.size());
    ScoreStreamLengths[slot] = static_cast<int32_t>(bytes.size());
}

// Three slots over two pages: page texts, a violin with notes and a lyric, an empty guitar.
void MakeScore() {
    // Releasing first makes every call start from no streams, so each score form is written from
    // the same state.
    ReleaseScoreStreams();
    SetStream(0, {0x2F, 0x08, 0x00, 0x02, 0x01, 0x04, 0x02, 'S', 0, 'o', 0, 0x88, 0x88, 0x90});
    SetStream(1, {0x09, 0x00, 0x1A, 0x23, 0x05,                     // G clef, 1 sharp, 4/4
                  0x0C, 0x14, 0x00, 0x00, 0x08, 0x0A,               // quarter, voice 1
                  0x0F, 0x04, 0x00, 0x04, 0x82, 'a',  0,            // attached lyric
                  0x00, 0x03, 0x80, 0x80, 0x88,                     // barline, row end
                  0x55, 0x00, 0x18, 0x03, 0x80, 0x80, 0x88, 0x90}); // rest, final barline
    SetStream(2, {0x80, 0x88, 0x80, 0x88, 0x90});
    // Three staves, matching the three streams set above.
    StaffCount = 3;
    std::memcpy(StaffNames[1], u"Violin", sizeof u"Violin");
    std::memcpy(StaffNames[2], u"Guitar", sizeof u"Guitar");
    StaffProperties[0] = {{0, 0, 0}, 0, false, true, false};
    StaffProperties[1] = {{3, 17, 31}, 5, true, false, false};
    StaffProperties[2] = {{0, 0, 0}, 6, false, false, true};
    ScorePageCount = 2;
    CurrentScorePage = 1;
    // The first number of each entry is the page data folder; 5 is also the folder made and filled
    // below, and 1000 and 1001 recur as the page keys.
    ScorePageTable[0] = {5, 300, 1000};
    ScorePageTable[1] = {6, 400, 1001};
    ScorePageKeys[0] = 1000;
    ScorePageKeys[1] = 1001;
    ScorePageStamps[0] = 4242;
    ScorePageStamps[1] = 78;
    ScorePageWidth = 2100;
    ScorePageHeight = 2970;
    // Page 5 gets its page data file on disk before any score is written; this reuses Record, so
    // PageSeeds must have filled it first.
    if (!EnsurePageDataFolder(5, true))
        Fail("cannot make a page data folder");
    const Bytes pageData = PageDataBytes();
    std::ofstream(Utf8FromUtf16(PageDataFilePath(5, true)), std::ios::binary)
        .write(reinterpret_cast<const char*>(pageData.data()),
               static_cast<std::streamsize>(pageData.size()));
}

void ScoreSeeds() {
    UseFuzzWorkingFolder();
    struct Form {
        const char* name;
        bool backup;
        int32_t version; // 0: the streams' own
    };
    // Version 0 keeps the streams' own version; the backup form is not offered to open_queue.
    const Form forms[] = {{"current.opt", false, 0},
                          {"version4.opt", false, 4},
                          {"version3.opt", false, 3},
                          {"backup", true, 0}};
    for (const Form& form : forms) {
        MakeScore();
        const std::u16string path = FuzzScratchPath(u"seed.opt");
        if (!WriteScoreFile(path.c_str(), false, kTransferNone, form.backup, false, form.version,
                            true))
            Fail(std::string("cannot write the score file ") + form.name);
        const Bytes score = ReadBytes(path);
        Save("score_file", form.name, score);
        if (!form.backup)
            Save("open_queue", form.name, WithSelector(1, score));
    }
    // Releases the streams of the last form written.
    ReleaseScoreStreams();
}

// ---- the classifier's data files

void ClassifierSeeds() {
    // The sample symbol data is written to scratch files, read back and freed.
    FillSymbolData();
    const std::u16string templates = FuzzScratchPath(u"Xxxdata");
    const std::u16string notation = FuzzScratchPath(u"Notation");
    if (!WriteSymbolTemplates(templates.c_str()) || !WriteSymbolDescriptions(notation.c_str()))
        Fail("cannot write the classifier data");
    Save("classifier_data", "Xxxdata", ReadBytes(templates));
    Save("classifier_data", "Notation", ReadBytes(notation));
    FreeSymbolData();
}

// ---- resource files, result text, settings, DDE strings

void ResourceSeeds(const fs::path& resources, const fs::path& resultText) {
    // These tables are copied byte for byte from the RESOURCES folder.
    for (const char* name : {"otable", "TextChrs", "instrtext", "compotext", "tempotext"})
        Save("text_tables", name, ReadBytes(resources / name));
    Save("result_text", "sample_page.txt", ReadBytes(resultText));
    Save("general_midi", "GeneralMIDI.txt", ReadBytes(resources / "GeneralMIDI.txt"));
}

// ---- the engine's learned files (read only by the program): a count, then the records

void LearnedSeeds() {
    // Two records of 62 words. Word 10 holds 402 or 403, words 58 to 61 alternate 50 and 100 (58
    // gives 50, 59 gives 100), and the rest are (word * 7 + record) % 64, e.g. record 1, word 3
    // gives 22.
    Bytes classes;
    PutLe32(classes, 2);
    for (int32_t record = 0; record < 2; ++record)
        for (int32_t word = 0; word < 62; ++word)
            PutLe32(classes, word == 10   ? 402 + record
                             : word >= 58 ? 50 + 50 * (word % 2)
                                          : (word * 7 + record) % 64);
    Save("learned_glyphs", "fssOLD", classes);
    Bytes prototypes;
    PutLe32(prototypes, 1);
    // One record of 51 words: word 0 is 4, each other word is word % 5.
    for (int32_t word = 0; word < 51; ++word)
        PutLe32(prototypes, word == 0 ? 4 : word % 5);
    Save("learned_glyphs", "nhOLD", prototypes);
}

// Answers for the settings readers: a notation program and a scanner are always reported present.
bool NotationProgramPresent() {
    return true;
}
bool WiaScannerPresent() {
    return true;
}
bool ScannedMusicFolder(char16_t* out, int32_t capacity) {
    const char16_t folder[] = u"C:\\Users\\Music";
    // The capacity is in UTF-16 units and std::size counts the terminator, so a buffer one unit
    // too short gets nothing and false.
    if (capacity < static_cast<int32_t>(std::size(folder)))
        return false;
    std::memcpy(out, folder, sizeof folder);
    return true;
}

void SettingsSeeds() {
    const SettingsEnvironment environment = {NotationProgramPresent, WiaScannerPresent,
                                             ScannedMusicFolder};
    // The defaults as a first start stores them, then the same with tool windows moved.
    SettingsStreamRecorder first;
    ReadGeneralSettingsFrom(first, environment);
    ReadGlobalSettingsFrom(first, environment);
    SettingsStreamRecorder defaults;
    WriteGeneralSettingsTo(defaults);
    WriteGlobalSettingsTo(defaults);
    ReadGeneralSettingsFrom(defaults, environment);
    ReadGlobalSettingsFrom(defaults, environment);
    Save("settings", "defaults", defaults.stream);
    // Moves the detail window and adds two recent files before the second write.
    GlobalSettings.detailXOffset = -40;
    GlobalSettings.detailAnchor = kAnchorBottomLeft;
    GlobalSettings.recentFileCount = 2;
    std::memcpy(GlobalSettings.recentFiles[0], u"C:\\Scores\\a.opt", sizeof u"C:\\Scores\\a.opt");
    std::memcpy(GlobalSettings.recentFiles[1], u"C:\\Scores\\b.opt", sizeof u"C:\\Scores\\b.opt");
    SettingsStreamRecorder moved;
    WriteGeneralSettingsTo(moved);
    WriteGlobalSettingsTo(moved);
    ReadGeneralSettingsFrom(moved, environment);
    ReadGlobalSettingsFrom(moved, environment);
    Save("settings", "moved", moved.stream);
}

void DdeSeeds() {
    const std::u16string texts[] = {u"[open(\"C:\\Scores\\page.tif\")]", u"[OPEN(\"a.opt\")]",
                                    u"Application", u"Activate", u"[print(\"a.opt\")]"};
    int32_t n = 0;
    for (const std::u16string& text : texts) {
        Bytes bytes;
        // Each unit is written low byte first, the order the dde target uses to rebuild its units;
        // the seeds are named command0 to command4.
        for (char16_t unit : text)
            PutLe16(bytes, unit);
        Save("dde", "command" + std::to_string(n++), bytes);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        Fail("usage: make_fuzz_seeds OUTPUT RESOURCES RESULT_TEXT");
    Output = argv[1];
    // Old seeds are removed first, so the output holds only this run's files.
    fs::remove_all(Output);
    ImageSeeds();
    StaveFileSeeds();
    // Must come before ScoreSeeds, whose page data file is written from the Record that PageSeeds
    // fills.
    PageSeeds();
    ScoreSeeds();
    ClassifierSeeds();
    ResourceSeeds(argv[2], argv[3]);
    LearnedSeeds();
    SettingsSeeds();
    DdeSeeds();
    return 0;
}
