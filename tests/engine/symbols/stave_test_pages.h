#pragma once
// Pages for the stave-search tests and benchmark: 1-bpp images in the engine's row layout
// (32-bit words, pixel x in bit x & 31 of word x >> 5, 1 = black), read from the PBM files that
// the build renders from LilyPond scores, or drawn here with exactly known stave lines. Also
// the independent measures the tests compare the engine against. Header-only so that the
// benchmark can share it.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace stave_test {

struct TestPage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t wordsPerRow = 0;
    std::vector<uint32_t> words;

    bool Black(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        return (words[size_t(y) * wordsPerRow + (x >> 5)] >> (x & 31)) & 1u;
    }
    void Set(int32_t x, int32_t y, bool black) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint32_t& w = words[size_t(y) * wordsPerRow + (x >> 5)];
        if (black)
            w |= 1u << (x & 31);
        else
            w &= ~(1u << (x & 31));
    }
    const uint32_t* Rows() const { return words.data(); }
};

inline TestPage BlankPage(int32_t width, int32_t height) {
    TestPage page;
    page.width = width;
    page.height = height;
    page.wordsPerRow = (width + 31) / 32;
    page.words.assign(size_t(page.wordsPerRow) * height, 0);
    return page;
}

// Reads a binary PBM ("P4"): rows of bytes, most significant bit first, 1 = black.
inline bool LoadPbmPage(const std::string& path, TestPage& page) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    auto readNumber = [f](int32_t& value) {
        int c = std::fgetc(f);
        while (c == '#' || c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            if (c == '#')
                while (c != '\n' && c != EOF)
                    c = std::fgetc(f);
            c = std::fgetc(f);
        }
        if (c < '0' || c > '9')
            return false;
        value = 0;
        while (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            c = std::fgetc(f);
        }
        return true; // the single white-space character after the number is consumed
    };
    int32_t width = 0, height = 0;
    bool ok = std::fgetc(f) == 'P' && std::fgetc(f) == '4' && readNumber(width) &&
              readNumber(height) && width > 0 && height > 0;
    if (ok) {
        page = BlankPage(width, height);
        const int32_t bytesPerRow = (width + 7) / 8;
        std::vector<uint8_t> row(bytesPerRow);
        for (int32_t y = 0; ok && y < height; ++y) {
            ok = std::fread(row.data(), 1, row.size(), f) == row.size();
            for (int32_t x = 0; ok && x < width; ++x)
                if (row[x >> 3] & (0x80 >> (x & 7)))
                    page.words[size_t(y) * page.wordsPerRow + (x >> 5)] |= 1u << (x & 31);
        }
    }
    std::fclose(f);
    return ok;
}

// Blackens the pixels whose centres lie inside [x0, x1) x [y0, y1) (rows and columns may be
// fractional).
inline void FillRect(TestPage& page, double x0, double y0, double x1, double y1) {
    for (int32_t y = int32_t(std::ceil(y0 - 0.5)); y + 0.5 < y1; ++y)
        for (int32_t x = int32_t(std::ceil(x0 - 0.5)); x + 0.5 < x1; ++x)
            page.Set(x, y, true);
}

inline void FillEllipse(TestPage& page, double cx, double cy, double rx, double ry) {
    for (int32_t y = int32_t(cy - ry) - 1; y <= int32_t(cy + ry) + 1; ++y)
        for (int32_t x = int32_t(cx - rx) - 1; x <= int32_t(cx + rx) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                page.Set(x, y, true);
        }
}

// A stave drawn with exactly known geometry: line k is the band of rows whose centres lie in
// [top + k * space, top + k * space + thickness).
struct DrawnStave {
    int32_t lines = 5;
    double top = 0;       // first row of the top line's band
    double space = 20;    // distance between line centres, pixels
    double thickness = 3; // rows per line
    int32_t left = 0;     // first column
    int32_t right = 0;    // end column (exclusive)

    // The centre of the rows FillRect blackens for line k.
    double LineCentre(int32_t k) const {
        const double y = top + k * space;
        return (std::ceil(y - 0.5) + std::ceil(y + thickness - 0.5)) / 2;
    }
    double DrawnSpace() const { return (LineCentre(lines - 1) - LineCentre(0)) / (lines - 1); }
};

inline void DrawStaveLines(TestPage& page, const DrawnStave& s) {
    for (int32_t k = 0; k < s.lines; ++k)
        FillRect(page, s.left, s.top + k * s.space, s.right, s.top + k * s.space + s.thickness);
}

// A barline from the top line of one stave to the bottom line of another.
inline void DrawBarline(TestPage& page, const DrawnStave& upper, const DrawnStave& lower, double x,
                        double width) {
    FillRect(page, x, upper.top, x + width,
             lower.top + (lower.lines - 1) * lower.space + lower.thickness);
}

// Notes on a stave: filled heads with stems, some on ledger lines, so the stave has the clutter
// that the search must see through.
inline void DrawNotes(TestPage& page, const DrawnStave& s, uint32_t seed) {
    const double sp = s.space;
    uint32_t r = seed;
    auto next = [&r]() {
        r = r * 1664525u + 1013904223u;
        return r >> 8;
    };
    for (double x = s.left + 4 * sp; x < s.right - 2 * sp; x += 2.5 * sp) {
        const int32_t pos = int32_t(next() % 15) - 3; // half spaces below the top line
        const double cy = s.LineCentre(0) + pos * sp / 2;
        FillEllipse(page, x, cy, 0.65 * sp, 0.45 * sp);
        if (pos < 4)
            FillRect(page, x + 0.55 * sp, cy - 3.5 * sp, x + 0.55 * sp + s.thickness, cy);
        else
            FillRect(page, x - 0.65 * sp, cy, x - 0.65 * sp + s.thickness, cy + 3.5 * sp);
        for (int32_t l = -2; l * 2 >= pos; --l) // ledger lines above
            FillRect(page, x - sp, s.top + l * sp, x + sp, s.top + l * sp + s.thickness);
    }
}

// Rotates the page by angle radians about its centre (a positive angle turns the content
// clockwise on the screen, so lines descend to the right), sampling the nearest source pixel.
inline TestPage RotatePage(const TestPage& src, double angle) {
    TestPage out = BlankPage(src.width, src.height);
    const double cx = src.width / 2.0, cy = src.height / 2.0;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int32_t y = 0; y < out.height; ++y)
        for (int32_t x = 0; x < out.width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double sx = c * dx + s * dy + cx, sy = -s * dx + c * dy + cy;
            if (src.Black(int32_t(std::floor(sx)), int32_t(std::floor(sy))))
                out.Set(x, y, true);
        }
    return out;
}

// Where a horizontal source line lies in the rotated page at column x. Rows are continuous
// positions, pixel row r covering [r, r + 1), as the engine's x1024 positions divided by 1024.
inline double RotatedRow(const TestPage& page, double angle, double sourceRow, int32_t x) {
    const double cx = page.width / 2.0, cy = page.height / 2.0;
    // Solve -s dx + c dy + cy = sourceRow for dy at the column's centre.
    const double dx = x + 0.5 - cx;
    return cy + (sourceRow - cy + std::sin(angle) * dx) / std::cos(angle);
}

// Where a source column on a source row lands in the rotated page.
inline double RotatedColumn(const TestPage& page, double angle, double sourceRow,
                            double sourceColumn) {
    const double cx = page.width / 2.0, cy = page.height / 2.0;
    return cx + std::cos(angle) * (sourceColumn - cx) - std::sin(angle) * (sourceRow - cy);
}

// Flips isolated pixels: black specks on white and white holes in black, as a poor scan has.
inline void AddSpeckleNoise(TestPage& page, uint32_t seed, double rate) {
    uint32_t r = seed;
    const uint32_t threshold = uint32_t(rate * 4294967295.0);
    for (int32_t y = 0; y < page.height; ++y)
        for (int32_t x = 0; x < page.width; ++x) {
            r ^= r << 13;
            r ^= r >> 17;
            r ^= r << 5;
            if (r < threshold)
                page.Set(x, y, !page.Black(x, y));
        }
}

// A horizontal line measured on the image: the band of rows whose black count exceeds the
// threshold, and the longest black run of its middle row.
struct MeasuredLine {
    int32_t top = 0, end = 0; // rows top .. end - 1
    int32_t first = 0, last = 0;
    double Centre() const {
        return (top + end) / 2.0;
    } // in row units, as the engine's x1024 / 1024
};

// Finds the horizontal lines of an unrotated page from its row profile: every band of rows in
// which more than minFraction of the pixels are black.
inline std::vector<MeasuredLine> MeasureHorizontalLines(const TestPage& page,
                                                        double minFraction = 0.35) {
    std::vector<int32_t> counts(page.height, 0);
    for (int32_t y = 0; y < page.height; ++y)
        for (int32_t w = 0; w < page.wordsPerRow; ++w)
            counts[y] += __builtin_popcount(page.words[size_t(y) * page.wordsPerRow + w]);
    std::vector<MeasuredLine> lines;
    const int32_t limit = int32_t(minFraction * page.width);
    for (int32_t y = 0; y < page.height;) {
        if (counts[y] <= limit) {
            ++y;
            continue;
        }
        MeasuredLine line;
        line.top = y;
        while (y < page.height && counts[y] > limit)
            ++y;
        line.end = y;
        const int32_t mid = (line.top + line.end) / 2;
        int32_t best = 0;
        for (int32_t x = 0; x < page.width;) {
            if (!page.Black(x, mid)) {
                ++x;
                continue;
            }
            int32_t s = x;
            while (x < page.width && page.Black(x, mid))
                ++x;
            if (x - s > best) {
                best = x - s;
                line.first = s;
                line.last = x - 1;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Groups measured lines into staves of n evenly spaced lines (top to bottom).
inline std::vector<std::vector<MeasuredLine>>
GroupLinesIntoStaves(const std::vector<MeasuredLine>& lines, int32_t n) {
    std::vector<std::vector<MeasuredLine>> staves;
    for (size_t i = 0; i + n <= lines.size();) {
        const double space = lines[i + 1].Centre() - lines[i].Centre();
        bool even = true;
        for (int32_t k = 1; k < n; ++k) {
            const double d = lines[i + k].Centre() - lines[i + k - 1].Centre();
            even = even && std::fabs(d - space) < 0.2 * space;
        }
        if (!even) {
            ++i;
            continue;
        }
        staves.emplace_back(lines.begin() + i, lines.begin() + i + n);
        i += n;
    }
    return staves;
}

} // namespace stave_test
