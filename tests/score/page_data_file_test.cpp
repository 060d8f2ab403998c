/*
 * Builds page data files byte by byte in each format version, writes them into the folder of a
 * one-page score, loads them with LoadPageFile and checks the layout rows, the current page
 * record, its anchors and ScoreRelayoutNeeded. MakeOnePageScore has to run before a file is
 * written, since it sets the folder, the stamp and the page size and creates the folder the path
 * points into. Other tests cover the stave cap, a stamp that no longer matches, stored numbers far
 * out of range, missing or damaged files, a save followed by a reload, and how folder paths are
 * named.
 */
#include "score/page_data_file.h"
#include "pages/page_folders.h"
#include "document/score_pages.h"
#include "score_fixture.h"

#include <cmath>
#include <cstring>

namespace {

// Folder number of the one score page; PageDataFilePath turns it into the file's path.
constexpr int32_t kFolder = 9;
// Written into every built file and into ScorePageStamps[0], so the stored anchors belong to the
// page's current layout unless a test changes one side.
constexpr int32_t kStamp = 4242;

// Appends the value low byte first whatever the host's order; -6 (0xFFFFFFFA) becomes FA FF FF FF.
void Put32(Bytes& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
// Copies the double's in-memory bytes, so the file takes the host's byte order for it.
void PutDouble(Bytes& out, double d) {
    uint8_t b[8];
    std::memcpy(b, &d, 8);
    out.insert(out.end(), b, b + 8);
}
void PutFloat(Bytes& out, float f) {
    uint8_t b[4];
    std::memcpy(b, &f, 4);
    out.insert(out.end(), b, b + 4);
}

// Two staves as every version can hold them: a five-line stave with straight line samples
// (line l lies 10 l below the top) and a one-line stave without samples.
struct Stave {
    int32_t left, top, right, bottom, lines;
    bool samples;
};
// The first stave spans 200 to 240 with five lines and samples; the second is a single line at 400
// with none.
const Stave kStaves[] = {{100, 200, 1900, 240, 5, true}, {100, 400, 1900, 400, 1, false}};

// A page data file of version with the staves above, staveCount staves in all (repeating the
// second), three anchors and the stamp.
Bytes PageDataOfVersion(int32_t version, int32_t staveCount = 2) {
    Bytes out;
    // The version sits in bits 8 to 15 and the stave count in the low byte: version 7 with 2
    // staves is 0x0702, stored as 02 07 00 00.
    Put32(out, version << 8 | staveCount);
    for (int32_t s = 0; s < staveCount; ++s) {
        // Every stave after the first repeats the second, so long files need no more table
        // entries.
        const Stave& st = kStaves[s == 0 ? 0 : 1];
        // Fields 0, 2, 1, 3, 4 .. 11.
        for (int32_t v :
             {st.left, st.right, st.top, st.bottom, 0, s, st.lines, 1, 1000, st.top, st.top, 0})
            Put32(out, v);
        // Version 0 lacks the last of the twelve fields, so it is cut from what was just written.
        if (version == 0)
            out.resize(out.size() - 4); // no field 11
        // From version 3 each stave carries its line spacing as a double.
        if (version >= 3)
            PutDouble(out, 10.0);
        // From version 4 a flag says whether samples follow; version 4 stores 256 per line and
        // later versions 1024, two bytes each, and the test expects both to load as 1024 values of
        // 10 × line.
        if (version >= 4) {
            Put32(out, st.samples ? 1 : 0);
            if (st.samples) {
                Put32(out, 1); // line warning
                int32_t perLine = version == 4 ? 256 : 1024;
                for (int32_t line = 0; line < st.lines; ++line)
                    for (int32_t i = 0; i < perLine; ++i) {
                        out.push_back(0);
                        out.push_back(static_cast<uint8_t>(10 * line));
                    }
            }
        }
        // Versions 6 and up store two more stave fields; older files must load them as -1.
        if (version >= 6) {
            Put32(out, 500);
            Put32(out, 600);
        }
    }
    // Three anchors of four fields each; anchor 2 is x0 20, x1 25 and 300, 320.
    Put32(out, 3);
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t v : {10 * i, 10 * i + 5, 300, 320})
            Put32(out, v);
    // The stamp follows the anchors and decides whether they are kept on load.
    Put32(out, kStamp);
    // From version 2 a trailer holds one weight per anchor, page width and height, then the x and
    // y offsets that shift the record's rows.
    if (version >= 2) {
        for (int32_t i = 0; i < 3; ++i) {
            // Version 7 stores weights as floats, older ones as integer thousandths: anchor 2 is
            // 3.0f or 3000, and both must load as 3.0.
            if (version >= 7)
                PutFloat(out, 1.5f * i);
            else
                Put32(out, 1500 * i);
        }
        Put32(out, 2100);
        Put32(out, 2970);
        Put32(out, 4); // x offset
        Put32(out, -6);
    }
    return out;
}

// The page's second table field is what the record reports as resolution (300), its third the key
// later checked as 555; width 2000 is what a file without a trailer loads.
void MakeOnePageScore() {
    ScorePageCount = 1;
    CurrentScorePage = 1;
    ScorePageTable[0] = {kFolder, 300, 555};
    ScorePageStamps[0] = kStamp;
    ScorePageWidth = 2000;
    ScorePageHeight = 2800;
    ASSERT_TRUE(EnsurePageDataFolder(kFolder, true));
}

} // namespace

using PageDataFile = ScoreModelTest;

TEST_F(PageDataFile, EveryVersionLoadsIntoTheSameLayout) {
    // Each version starts from a reset model so no field is left over from the last version.
    for (int32_t version = 0; version <= kPageDataVersion; ++version) {
        ResetScoreModel();
        MakeOnePageScore();
        WriteFileBytes(PageDataFilePath(kFolder, true), PageDataOfVersion(version));
        LoadPageFile(false, false);
        const ScoreRecord& r = CurrentPageRecord;
        SCOPED_TRACE("version " + std::to_string(version));
        ASSERT_EQ(r.staveCount, 2);
        ASSERT_EQ(PageLayoutRowCount, 2);
        // Offsets exist only from version 2; before that the record's rows equal the stored ones.
        int32_t dx = version >= 2 ? 4 : 0, dy = version >= 2 ? -6 : 0;
        // The stored rows stay as stored; the record's are moved by the page offset.
        EXPECT_EQ(PageLayoutRows[0].left, 100);
        EXPECT_EQ(PageLayoutRows[0].top, 200);
        EXPECT_EQ(r.rows[0].left, 100 + dx);
        EXPECT_EQ(r.rows[0].right, 1900 + dx);
        EXPECT_EQ(r.rows[0].top, 200 + dy);
        EXPECT_EQ(r.rows[0].bottom, 240 + dy);
        EXPECT_EQ(r.rows[0].middleX, 1000 + dx);
        EXPECT_EQ(r.rows[0].lineCount, 5);
        EXPECT_EQ(r.rows[1].group, 1);
        EXPECT_EQ(r.rows[0].kind, 0);
        EXPECT_EQ(r.rows[0].lineSpacing, version >= 3 ? 10.0 : 0.0);
        EXPECT_EQ(r.rows[0].gapStart, version >= 6 ? 500 : -1);
        EXPECT_EQ(r.rows[0].gapEnd, version >= 6 ? 600 : -1);
        EXPECT_EQ(r.samplesPresent[0], version >= 4 ? 1 : 0);
        EXPECT_EQ(r.samplesPresent[1], 0);
        if (version >= 4) {
            EXPECT_EQ(r.lineWarning[0], 1);
            // Checks both ends and the middle of a line, so version 4's 256 samples must fill all
            // 1024.
            EXPECT_EQ(r.lineSamples[0][4][0], 40);
            EXPECT_EQ(r.lineSamples[0][4][1023], 40);
            EXPECT_EQ(r.lineSamples[0][2][517], 20);
        }
        ASSERT_EQ(r.anchorCount, 3);
        EXPECT_EQ(r.anchors[2].x0, 20);
        EXPECT_EQ(r.anchors[2].x1, 25);
        EXPECT_EQ(r.anchors[2].y1, 320);
        EXPECT_FLOAT_EQ(r.anchorWeights[2], version >= 2 ? 3.0f : 0.0f);
        // Version 2 and later take the width from the file, older ones keep the score's 2000.
        EXPECT_EQ(r.pageWidth, version >= 2 ? 2100 : 2000);
        EXPECT_EQ(r.resolution, 300);
        EXPECT_FALSE(ScoreRelayoutNeeded); // the stamp matches
    }
}

// Seventy staves are written but only 64 are kept; the anchors after the extra six still load, so
// their bytes must be read past.
TEST_F(PageDataFile, SeventyStavesLoadSixtyFour) {
    MakeOnePageScore();
    WriteFileBytes(PageDataFilePath(kFolder, true), PageDataOfVersion(7, 70));
    LoadPageFile(false, false);
    EXPECT_EQ(CurrentPageRecord.staveCount, 64);
    EXPECT_EQ(PageLayoutRowCount, 64);
    // The anchors behind the dropped staves were still found.
    EXPECT_EQ(CurrentPageRecord.anchorCount, 3);
    EXPECT_EQ(CurrentPageRecord.anchors[1].x0, 10);
}

TEST_F(PageDataFile, AnchorsOfAnOlderLayoutAreDropped) {
    MakeOnePageScore();
    // A stamp one off from the file's marks the stored layout as older than the page.
    ScorePageStamps[0] = kStamp + 1;
    WriteFileBytes(PageDataFilePath(kFolder, true), PageDataOfVersion(7));
    LoadPageFile(false, false);
    // Staves still load; only the anchors are dropped and a relayout is asked for.
    EXPECT_EQ(CurrentPageRecord.staveCount, 2);
    EXPECT_EQ(CurrentPageRecord.anchorCount, 0);
    EXPECT_TRUE(ScoreRelayoutNeeded);
}

// Plain spacing 10 gives four spacings of 40 pixels, 40 × 254 / 300 = 33.87, kept as 33; the two
// huge spacings both give the fallback 84.
TEST_F(PageDataFile, StoredNumbersFarOutOfRangeLoadWithoutOverflow) {
    // One one-line stave at (100, 400): its stored line spacing is what the page scale falls
    // back on, and its offsets move it.
    struct Case {
        const char* what;
        double spacing;
        int32_t xOffset, yOffset;
        int16_t left, top;     // as shifted, kept to 16 bits
        int32_t averageHeight; // 0.1 mm at 300 dpi: four spacings, else a twelfth of an inch
    };
    const Case cases[] = {
        {"plain", 10.0, 4, -6, 104, 394, 33},
        {"line spacing 1e300", 1e300, 0, 0, 100, 400, 84},
        {"infinite line spacing", HUGE_VAL, 0, 0, 100, 400, 84},
        {"offsets at the ends of the range", 10.0, INT32_MIN, INT32_MAX, INT16_MIN, INT16_MAX, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScoreModel();
        MakeOnePageScore();
        Bytes file;
        // A current-version file with one stave, written by hand so the spacing and offsets can be
        // anything.
        Put32(file, kPageDataVersion << 8 | 1);
        for (int32_t v : {100, 1900, 400, 400, 0, 0, 1, 1, 1000, 400, 400, 0})
            Put32(file, v);
        PutDouble(file, c.spacing);
        // Samples flag 0, both later stave fields -1, no anchors, the stamp, page size and the
        // case's offsets.
        for (int32_t v : {0, -1, -1, 0, kStamp, 2100, 2970, c.xOffset, c.yOffset})
            Put32(file, v);
        WriteFileBytes(PageDataFilePath(kFolder, true), file);
        LoadPageFile(false, false);
        ASSERT_EQ(CurrentPageRecord.staveCount, 1);
        EXPECT_EQ(CurrentPageRecord.rows[0].left, c.left);
        EXPECT_EQ(CurrentPageRecord.rows[0].top, c.top);
        EXPECT_EQ(AverageStaveHeight, c.averageHeight);
    }
}

TEST_F(PageDataFile, MissingOrDamagedFilesLoadAsAPageWithoutStaves) {
    Bytes good = PageDataOfVersion(7);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Byte 1 is the version byte of the header, so 8 names a version past the newest.
    Bytes unknown = good;
    unknown[1] = 8; // version 8
    Bytes huge = good;
    // Stave count 0 and version 7 are kept, but a set byte in bits 16 to 23 must make the header
    // unreadable.
    huge[0] = 0;
    huge[1] = 7;
    huge[2] = 1; // bits 16-23 set: not a header
    const Case cases[] = {
        {"missing", {}},
        {"unknown version", unknown},
        {"not a header", huge},
        {"cut short", Bytes(good.begin(), good.begin() + 200)},
        {"cut in the anchors", Bytes(good.begin(), good.end() - 40)},
    };
    for (const Case& c : cases) {
        ResetScoreModel();
        MakeOnePageScore();
        if (!c.bytes.empty())
            WriteFileBytes(PageDataFilePath(kFolder, true), c.bytes);
        // Nonzero counts before loading show that a failed load clears them instead of leaving
        // them.
        CurrentPageRecord.staveCount = 5;
        CurrentPageRecord.anchorCount = 9;
        LoadPageFile(false, false);
        EXPECT_EQ(CurrentPageRecord.staveCount, 0) << c.what;
        EXPECT_EQ(PageLayoutRowCount, 0) << c.what;
        EXPECT_EQ(CurrentPageRecord.anchorCount, 0) << c.what;
        EXPECT_TRUE(ScoreRelayoutNeeded) << c.what;
    }
}

TEST_F(PageDataFile, SavedPageLoadsBackAndGetsANewStamp) {
    MakeOnePageScore();
    ScoreRecord& r = CurrentPageRecord;
    // Without anchors nothing is written.
    EXPECT_FALSE(SaveCurrentPage(false, nullptr));
    EXPECT_TRUE(ReadFileBytes(PageDataFilePath(kFolder, true)).empty());

    PageLayoutRowCount = 1;
    PageLayoutRows[0] = {100, 200, 1900, 240, 0, 0, 5, 1, 1000, 200, 200, 0, 12.5, -1, -1, 0, 0};
    r.samplesPresent[0] = 1;
    for (int32_t line = 0; line < 5; ++line)
        for (int32_t i = 0; i < kLineSamples; ++i)
            r.lineSamples[0][line][i] = static_cast<int16_t>(10 * line + i % 3);
    AddObjectAnchor(r, 1, 2, 3, 4);
    AddObjectAnchor(r, 5, 6, 7, 8);
    r.anchorWeights[1] = -2.0f;
    r.pageWidth = 2100;
    r.pageHeight = 2970;
    r.xOffset = 3;
    r.yOffset = 7;
    // Saving gives the page a new stamp while its key stays 555.
    ASSERT_TRUE(SaveCurrentPage(true, nullptr));
    EXPECT_NE(ScorePageStamps[0], kStamp);
    EXPECT_EQ(ScorePageKeys[0], 555);

    // Zeroing the record makes every value checked afterwards come from the file.
    std::memset(&CurrentPageRecord, 0, sizeof CurrentPageRecord);
    PageLayoutRowCount = 0;
    LoadPageFile(false, false);
    EXPECT_EQ(r.staveCount, 1);
    EXPECT_EQ(PageLayoutRows[0].left, 100);
    // The stored row stays at 100 while the record's moves by the saved offsets: 100 + 3 and 200 +
    // 7.
    EXPECT_EQ(r.rows[0].left, 103);
    EXPECT_EQ(r.rows[0].top, 207);
    EXPECT_EQ(r.rows[0].lineSpacing, 12.5);
    EXPECT_EQ(r.lineSamples[0][3][1000], 30 + 1000 % 3);
    // The anchors survive because the stamp written with them is the one the save stored for the
    // page.
    ASSERT_EQ(r.anchorCount, 2); // the new stamp is the page's
    EXPECT_EQ(r.anchors[1].y1, 8);
    EXPECT_FLOAT_EQ(r.anchorWeights[1], -2.0f);
}

TEST_F(PageDataFile, PageFoldersAreNamedByTheFolderNumber) {
    std::u16string path = PageDataFilePath(0x45, true);
    // The last 17 units are the directory name, one separator and the file name.
    std::u16string tail = path.substr(path.size() - 17);
    EXPECT_EQ(tail.substr(0, 8), u"TDir0002");
    EXPECT_EQ(tail.substr(9), u"Data0045");
    std::u16string none = PageDataFilePath(-1, false);
    // Folder -1 prints as ffff in both names, and the false flag drops the leading T from the
    // directory name.
    EXPECT_EQ(none.substr(none.size() - 16),
              u"Dirffff" + std::u16string(1, none[none.size() - 9]) + u"Dataffff");
    char16_t digits[5];
    // A number too big for four hex digits is written as ffff, with the terminator inside the five
    // units.
    FormatFolderNumber(digits, 0x12345);
    EXPECT_EQ(std::u16string(digits), u"ffff");
}
