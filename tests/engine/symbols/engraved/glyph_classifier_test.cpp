// The glyph classifier on glyphs LilyPond engraved (tests/data/glyphs/glyphs.ly, 300 dpi): class
// records are learned from the glyphs at staff sizes 16 and 24, written as a class file that the
// loader reads back, and the glyphs at staff size 20 are classified against them. The baseline
// of a line of markup is the truth of the anchor rows: a sharp is centred on it and a flat's bowl
// sits on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/data_files.h"
#include "engine/core/directional_features.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/symbols/glyph_classes.h"
#include "engine/symbols/glyph_matching.h"
#include "tests/engine/symbols/stave_engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// The glyphs of each line of glyphs.ly in order, with the symbol code each stands for.
const int32_t kCodes[] = {
    40,  41,  43,  44,  45,  46,           // rests: breve, semibreve, crotchet to demisemiquaver
    80,  81,  82,                          // G, F and C clefs
    90,  91,  92,  93,  94,                // sharp, flat, natural, double sharp, double flat
    61,  62,  63,  64,  71,  72,  73,  74, // flags of up and down stems
    150, 100, 102, 103, 104, 105, 106, 107, 108, 109, 110, 120, 121, 122, // dot and marks
    490, 491,                                                             // common and cut time
    303, 306, 305, 304, 302, 307, 313,                                    // p f mf mp pp ff sfz
    402, 403, 404, 405, 406, 407, 408, 409,                               // digits
};
constexpr int32_t kGlyphCount = int32_t(std::size(kCodes));
constexpr int32_t kLinesPerSize = 3;
constexpr int32_t kPerLine = 18;
constexpr double kSpace20 = 20.0 / 4 / 72.27 * 300; // a 20-point staff's space at 300 dpi
constexpr double kFontSizes[3] = {-2, 0, 1.6};      // staff sizes 16, 20 and 24

struct EngravedGlyph {
    int32_t left, top, right, bottom; // page pixels, right and bottom exclusive
    int32_t baseline;                 // the row the line of markup sits on
    std::vector<uint8_t> ink;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// Bands of inked rows (joined over gaps under 15 rows) are the lines; in a line, columns of ink
// joined over gaps under 12 columns are the glyphs, each cut to its ink.
std::vector<std::vector<EngravedGlyph>> CutLines(const stave_test::TestPage& page) {
    auto rowInk = [&](int32_t y) {
        for (int32_t x = 0; x < page.width; ++x)
            if (page.Black(x, y))
                return true;
        return false;
    };
    std::vector<std::pair<int32_t, int32_t>> bands;
    for (int32_t y = 0; y < page.height; ++y)
        if (rowInk(y)) {
            if (!bands.empty() && y - bands.back().second < 15)
                bands.back().second = y + 1;
            else
                bands.push_back({y, y + 1});
        }
    std::vector<std::vector<EngravedGlyph>> lines;
    for (auto [y0, y1] : bands) {
        std::vector<std::pair<int32_t, int32_t>> columns;
        for (int32_t x = 0; x < page.width; ++x) {
            bool ink = false;
            for (int32_t y = y0; y < y1 && !ink; ++y)
                ink = page.Black(x, y);
            if (!ink)
                continue;
            if (!columns.empty() && x - columns.back().second < 12)
                columns.back().second = x + 1;
            else
                columns.push_back({x, x + 1});
        }
        std::vector<EngravedGlyph> glyphs;
        for (auto [x0, x1] : columns) {
            EngravedGlyph g{x0, y1, x1, y0, 0, {}};
            for (int32_t y = y0; y < y1; ++y)
                for (int32_t x = x0; x < x1; ++x)
                    if (page.Black(x, y))
                        g.top = std::min(g.top, y), g.bottom = std::max(g.bottom, y + 1);
            for (int32_t y = g.top; y < g.bottom; ++y)
                for (int32_t x = x0; x < x1; ++x)
                    g.ink.push_back(page.Black(x, y) ? 1 : 0);
            glyphs.push_back(std::move(g));
        }
        lines.push_back(std::move(glyphs));
    }
    return lines;
}

int32_t Space1024(int32_t size) {
    return int32_t(std::lround(kSpace20 * std::pow(2.0, kFontSizes[size] / 6) * 1024));
}

void PutInt32(std::string& bytes, int32_t value) {
    for (int32_t i = 0; i < 4; ++i)
        bytes.push_back(char((uint32_t(value) >> (8 * i)) & 0xFF));
}

class EngravedGlyphTest : public StaveEngineTest {
protected:
    void SetUp() override {
        StaveEngineTest::SetUp();
        stave_test::TestPage page;
        const std::string path = std::string(SG_STAVE_PAGES) + "/glyphs-300.pbm";
        if (!stave_test::LoadPbmPage(path, page))
            GTEST_SKIP() << "no engraved glyphs at " << path;
        const auto lines = CutLines(page);
        ASSERT_EQ(lines.size(), size_t(3 * kLinesPerSize));
        for (int32_t size = 0; size < 3; ++size) {
            for (int32_t l = 0; l < kLinesPerSize; ++l) {
                const auto& line = lines[size_t(size * kLinesPerSize + l)];
                const int32_t expected = std::min(kPerLine, kGlyphCount - l * kPerLine);
                ASSERT_EQ(int32_t(line.size()), expected) << "size " << size << " line " << l;
                for (const EngravedGlyph& g : line)
                    glyphs_[size].push_back(g);
            }
        }
        InitFixedPointTables();
        InitFeatureTables();
        WriteClassFiles();
        // One stave of the 20-point size far below the glyphs: the classifier measures against
        // its space.
        Install(stave_test::BlankPage(2600, 3600));
        const int32_t space = Space1024(1);
        AddStraightStave(5, 3000 * 1024, space, 100, 2500);
        PageStaveSpace = space;
        ASSERT_EQ(LoadGlyphClassData(), nullptr);
        ASSERT_EQ(GetClassCount(), kGlyphCount);
    }
    void TearDown() override {
        ReleaseGlyphClassData();
        EngineResourceFolder[0] = '\0';
        if (!folder_.empty())
            fs::remove_all(folder_);
        StaveEngineTest::TearDown();
    }

    // Each glyph's record from its two neighbouring sizes: the mean feature bytes, each pair's
    // penalty row from how far the sizes differ, the size bounds widened by a fifth.
    void WriteClassFiles() {
        std::string file;
        PutInt32(file, kGlyphCount);
        for (int32_t i = 0; i < kGlyphCount; ++i) {
            uint8_t f[2][kGlyphFeatureBytes];
            double w[2], h[2];
            for (int32_t s = 0; s < 2; ++s) {
                const int32_t size = s == 0 ? 0 : 2;
                const EngravedGlyph& g = glyphs_[size][size_t(i)];
                ComputeGlyphFeatures(f[s], g.ink.data(), g.Width(), g.Height(), Space1024(size));
                w[s] = g.Width() * 102400.0 / Space1024(size);
                h[s] = g.Height() * 102400.0 / Space1024(size);
            }
            std::string record;
            for (int32_t k = 0; k < 10; ++k)
                PutInt32(record, 0);
            PutInt32(record, kCodes[i]);
            for (int32_t word = 0; word < kGlyphFeatureBytes / 2; ++word) {
                uint32_t packed = 0;
                for (int32_t half = 0; half < 2; ++half) {
                    const int32_t b = 2 * word + half;
                    const uint32_t mean = uint32_t((f[0][b] + f[1][b] + 1) / 2);
                    const uint32_t row =
                        uint32_t(std::min(255, 6 + 2 * std::abs(f[0][b] - f[1][b])));
                    packed |= (mean | row << 8) << (16 * half);
                }
                PutInt32(record, int32_t(packed));
            }
            PutInt32(record, int32_t(std::floor(std::min(w[0], w[1]) * 0.8)));
            PutInt32(record, int32_t(std::ceil(std::max(w[0], w[1]) * 1.2)));
            PutInt32(record, int32_t(std::floor(std::min(h[0], h[1]) * 0.8)));
            PutInt32(record, int32_t(std::ceil(std::max(h[0], h[1]) * 1.2)));
            file += record;
        }
        std::string heads;
        PutInt32(heads, 0);
        folder_ = fs::temp_directory_path() /
                  ("sg-engraved-glyphs-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(folder_ / "Learned");
        std::ofstream(folder_ / "Learned" / "fssOLD", std::ios::binary) << file;
        std::ofstream(folder_ / "Learned" / "nhOLD", std::ios::binary) << heads;
        std::strncpy(EngineResourceFolder, folder_.string().c_str(), kDataPathBytes - 1);
    }

    const EngravedGlyph& At20(int32_t code) const {
        const int32_t i =
            int32_t(std::find(std::begin(kCodes), std::end(kCodes), code) - std::begin(kCodes));
        return glyphs_[1][size_t(i)];
    }

    std::vector<EngravedGlyph> glyphs_[3];
    fs::path folder_;
};

TEST_F(EngravedGlyphTest, GlyphsOfTheMiddleSizeTakeTheirOwnCode) {
    int32_t right = 0;
    std::string wrong;
    for (int32_t i = 0; i < kGlyphCount; ++i) {
        const EngravedGlyph& g = glyphs_[1][size_t(i)];
        int32_t anchor = 0;
        const GlyphCandidates found =
            ClassifyGlyph(g.ink.data(), {g.left, g.top, g.right, g.bottom}, &anchor);
        if (found.count > 0 && found.items[0].code == kCodes[i])
            ++right;
        else
            wrong += " " + std::to_string(kCodes[i]) + "->" +
                     (found.count > 0 ? std::to_string(found.items[0].code) : "none");
    }
    EXPECT_GE(right * 100, 95 * kGlyphCount) << right << " of " << kGlyphCount << ";" << wrong;
}

TEST_F(EngravedGlyphTest, FlagsAreRecountedFromTheirStrokes) {
    for (int32_t n = 1; n <= 4; ++n) {
        const EngravedGlyph& up = At20(60 + n);
        EXPECT_EQ(CountFlags(up.ink.data(), up.Width(), up.Height(), 0, kFlagsFromTop), n);
        const EngravedGlyph& down = At20(70 + n);
        EXPECT_EQ(CountFlags(down.ink.data(), down.Width(), down.Height(), 0, kFlagsFromBottom), n);
    }
}

TEST_F(EngravedGlyphTest, AFlatIsAnchoredAtItsPitchRow) {
    // The sharp is centred on the line's reference row; the flat's bowl sits on it.
    const EngravedGlyph& sharp = At20(90);
    const EngravedGlyph& flat = At20(91);
    const double pitchRow = (sharp.top + sharp.bottom) / 2.0;
    const GlyphCandidates asFlat = {1, {{91, 0}}};
    const int32_t anchor =
        GlyphAnchorY(flat.ink.data(), asFlat, {flat.left, flat.top, flat.right, flat.bottom});
    EXPECT_LE(std::abs(anchor - pitchRow), kSpace20 / 4) << anchor << " vs " << pitchRow;
    const int32_t sharpAnchor = GlyphAnchorY(sharp.ink.data(), {1, {{90, 0}}},
                                             {sharp.left, sharp.top, sharp.right, sharp.bottom});
    EXPECT_LE(std::abs(sharpAnchor - pitchRow), 1.0);
}

TEST_F(EngravedGlyphTest, WholeStaveDigitsAreTimeSignatures) {
    // The digits stacked on a second stave of the glyphs' own space (below the first, as the
    // staves lie in the table), one from the top line, one from the middle line, as a time
    // signature is engraved.
    const int32_t space = Space1024(1);
    const int32_t top = 3300;
    AddStraightStave(5, top * 1024, space, 100, 2500);
    const int32_t middle = top + int32_t(std::lround(2 * space / 1024.0));
    const int32_t bottom = top + int32_t(std::lround(4 * space / 1024.0));
    struct Case {
        int32_t upper, lower, code;
    };
    for (const Case& c : {Case{403, 404, 1032}, Case{406, 408, 1063}, Case{408, 408, 0}}) {
        const EngravedGlyph& u = At20(c.upper);
        const EngravedGlyph& l = At20(c.lower);
        const int32_t width = std::max(u.Width(), l.Width());
        const int32_t height = bottom - top;
        std::vector<uint8_t> ink(size_t(width) * height, 0);
        auto place = [&](const EngravedGlyph& g, int32_t first, int32_t last) {
            const int32_t x0 = (width - g.Width()) / 2;
            const int32_t y0 = first + (last - first - g.Height()) / 2;
            for (int32_t y = 0; y < g.Height(); ++y)
                for (int32_t x = 0; x < g.Width(); ++x)
                    if (y0 + y >= 0 && y0 + y < height && g.ink[size_t(y) * g.Width() + x] != 0)
                        ink[size_t(y0 + y) * width + x0 + x] = 1;
        };
        place(u, 0, middle - top);
        place(l, middle - top, height);
        int32_t anchor = 0;
        const GlyphCandidates found =
            ClassifyGlyph(ink.data(), {300, top, 300 + width, bottom}, &anchor);
        if (c.code != 0) {
            ASSERT_EQ(found.count, 1) << c.code;
            EXPECT_EQ(found.items[0].code, c.code);
        } else {
            for (int32_t i = 0; i < found.count; ++i)
                EXPECT_LT(found.items[i].code, 1000);
        }
    }
}

} // namespace
