#pragma once
// A synthetic A4 page of sheet music for the engine's benchmarks: staves of five lines, filled
// noteheads with stems, barlines, a beam now and then, text-sized specks and scanner noise, in
// the engine's page layout (rows of 32-bit words, pixel x in bit x & 31 of word x >> 5).

#include <cstdint>
#include <vector>

struct SyntheticPage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t wordsPerRow = 0;
    int32_t staveSpace = 0; // pixels
    std::vector<uint32_t> rows;

    void Set(int32_t row, int32_t column) {
        if (row >= 0 && row < height && column >= 0 && column < width)
            rows[static_cast<size_t>(row) * wordsPerRow + (column >> 5)] |= 1u << (column & 31);
    }
    void Box(int32_t top, int32_t left, int32_t bottom, int32_t right) {
        for (int32_t r = top; r < bottom; ++r)
            for (int32_t c = left; c < right; ++c)
                Set(r, c);
    }
};

inline SyntheticPage MakeSyntheticPage(int32_t dpi) {
    SyntheticPage page;
    page.width = dpi * 827 / 100;
    page.height = dpi * 1169 / 100;
    page.wordsPerRow = (page.width + 31) / 32;
    page.rows.assign(static_cast<size_t>(page.wordsPerRow) * page.height, 0);
    int32_t space = dpi / 15;
    int32_t line = dpi / 150 > 0 ? dpi / 150 : 1;
    page.staveSpace = space;
    int32_t margin = dpi / 2;
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int32_t top = margin; top + 8 * space < page.height - margin; top += 10 * space) {
        for (int32_t k = 0; k < 5; ++k)
            page.Box(top + k * space, margin, top + k * space + line, page.width - margin);
        // Barlines every quarter of the stave, notes in between.
        for (int32_t bar = 0; bar <= 4; ++bar) {
            int32_t x = margin + bar * (page.width - 2 * margin - line) / 4;
            page.Box(top, x, top + 4 * space + line, x + line + 1);
        }
        for (int32_t x = margin + space * 2; x < page.width - margin - space * 2;
             x += space * 2 + static_cast<int32_t>(next() % space)) {
            int32_t step = static_cast<int32_t>(next() % 13) - 4; // half spaces from the top line
            int32_t cy = top + step * space / 2;
            int32_t rx = space * 65 / 100, ry = space / 2;
            for (int32_t dy = -ry; dy <= ry; ++dy)
                for (int32_t dx = -rx; dx <= rx; ++dx)
                    if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry)
                        page.Set(cy + dy, x + dx);
            page.Box(cy - space * 7 / 2, x + rx - line, cy, x + rx);
            if (next() % 4 == 0)
                page.Box(cy - space * 7 / 2, x + rx - line, cy - space * 3, x + rx + space * 2);
        }
        // A line of lyrics below the stave.
        for (int32_t x = margin; x < page.width - margin;
             x += space / 2 + static_cast<int32_t>(next() % space))
            page.Box(top + 6 * space, x, top + 6 * space + space * 3 / 4, x + space / 3);
    }
    for (int32_t i = 0; i < page.width * page.height / 4000; ++i)
        page.Set(static_cast<int32_t>(next() % page.height),
                 static_cast<int32_t>(next() % page.width));
    return page;
}
