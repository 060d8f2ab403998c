/*
 * Answers pixel questions on the installed page by reading PageBits directly. The run finders scan
 * a column word by word with a fixed bit mask, or a row through inverted words. The counters clip
 * their ranges to the page and use the bit-range helpers, and LineGapCount walks a segment,
 * testing three pixels across it at each step. The finders need a start pixel on the page and, for
 * most, a start colour, both checked before any read. The counters and ClearRowSpan instead clip,
 * returning 0 or doing nothing for ranges off the page. All of them need SetPageBitmap to have run
 * first.
 */
#include "engine/core/pixel_queries.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "engine/core/bit_ranges.h"
#include "engine/core/engine_fault.h"

namespace {

const uint32_t* RowWords(int32_t row) {
    return PageBits.rows + int64_t{row} * PageBits.wordsPerRow;
}

void CheckStart(int32_t row, int32_t column) {
    // A page must be installed, and the start pixel must lie on it, before any finder indexes the
    // rows.
    CheckEnginePointer(PageBits.rows);
    EngineCheck(IsOnPage(row, column));
}

// A tested pixel of the gap count: white, or off the page.
int32_t IsGapPixel(int64_t row, int64_t column) {
    // Off-page pixels count as white, so a segment running past the edge still scores there.
    return !IsOnPage(row, column) ||
           PagePixel(static_cast<int32_t>(row), static_cast<int32_t>(column)) == 0;
}

// The offset of the segment at step k of a span of length span and rise delta, less 1.5 and
// rounded half away from zero, so that three pixels from it straddle the segment.
int64_t StraddleOffset(int64_t delta, int64_t k, int64_t span) {
    // m is twice the rise at the middle of step k, less three spans. Example: delta 10, span 10
    // and k 0 give m = 10 - 30 = -20, and (-20 - 10) / 20 truncates to -1.
    int64_t m = delta * (2 * k + 1) - 3 * span;
    // Adding or subtracting half the divisor before the truncating division rounds half away from
    // zero.
    return m >= 0 ? (m + span) / (2 * span) : (m - span) / (2 * span);
}

} // namespace

int32_t FindBlackBelow(int32_t row, int32_t column, int32_t limit) {
    CheckStart(row, column);
    int32_t lastRow = PageBits.height - 1;
    int32_t l = std::min(limit, lastRow);
    const uint32_t* word = PageBits.rows + int64_t{row} * PageBits.wordsPerRow + (column >> 5);
    uint32_t bit = 1u << (column & 31);
    // One word is stepped per row with a fixed bit, so each test is a single load and mask.
    for (int32_t r = row; r < l; ++r, word += PageBits.wordsPerRow)
        if (*word & bit)
            return r;
    return l == lastRow ? PageBits.height : l;
}

int32_t FindRunEndBelow(int32_t row, int32_t column, int32_t limit) {
    CheckStart(row, column);
    EngineCheck(PagePixel(row, column) == 1);
    // Here the bound is the height rather than the last row, so the last row is tested too.
    int32_t l = std::min(limit, PageBits.height);
    const uint32_t* word = PageBits.rows + int64_t{row} * PageBits.wordsPerRow + (column >> 5);
    uint32_t bit = 1u << (column & 31);
    for (int32_t r = row + 1; r < l; ++r) {
        word += PageBits.wordsPerRow;
        if ((*word & bit) == 0)
            return r;
    }
    return limit;
}

int32_t FindBlackAbove(int32_t row, int32_t column, int32_t limit) {
    CheckStart(row, column);
    EngineCheck(PagePixel(row, column) == 0);
    int32_t l = std::max(limit, 0);
    for (int32_t r = row - 1; r >= l; --r)
        if (PagePixel(r, column))
            return r;
    return l - 1;
}

int32_t FindRunEndAbove(int32_t row, int32_t column, int32_t limit) {
    CheckStart(row, column);
    EngineCheck(PagePixel(row, column) == 1);
    int32_t l = std::max(limit, 0);
    for (int32_t r = row - 1; r >= l; --r)
        if (PagePixel(r, column) == 0)
            return r;
    return limit - 1;
}

int32_t FindRunEndRight(int32_t row, int32_t column, int32_t limit) {
    CheckStart(row, column);
    EngineCheck(PagePixel(row, column) == 1);
    const uint32_t* words = RowWords(row);
    // end clips the scan to the page. A white padding bit found past the width fails the found <
    // end test and yields the limit.
    int32_t end = std::min(limit, PageBits.width);
    // The first white pixel: the first set bit of the inverted row.
    for (int64_t c = column; c < end;) {
        int64_t w = c >> 5;
        // Inverting the word turns white pixels into set bits, and the mask drops the bits left of
        // c in the first word. Example: c 37 gives w 1 and masks off bits 0 to 4 of that word.
        uint32_t white = ~words[w] & (~0u << (c & 31));
        if (white != 0) {
            int64_t found = w * 32 + std::countr_zero(white);
            return found < end ? static_cast<int32_t>(found) : limit;
        }
        // Every later word is scanned whole, from its first bit.
        c = (w + 1) * 32;
    }
    return limit;
}

int32_t FindBlackRight(int32_t row, int32_t column, int32_t limit) {
    CheckStart(row, column);
    EngineCheck(PagePixel(row, column) == 0);
    int32_t end = std::min(limit, PageBits.width);
    // A negative result from FindFirstSetBit means no black pixel in [column, end), and it is
    // mapped to end.
    int64_t found = FindFirstSetBit(RowWords(row), column, end);
    return found < 0 ? end : static_cast<int32_t>(found);
}

int32_t CountBlackInRow(int32_t row, int32_t first, int32_t end) {
    if (row < 0 || row >= PageBits.height)
        return 0;
    int32_t a = std::max(first, 0);
    int32_t b = std::min(end, PageBits.width);
    if (b <= a)
        return 0;
    return CountSetBitsInRange(RowWords(row), a, b);
}

int32_t CountBlackInRect(int32_t firstRow, int32_t firstColumn, int32_t endRow, int32_t endColumn) {
    // Rows are clipped to the page here and columns in CountBlackInRow, so any rectangle is
    // accepted.
    int32_t total = 0;
    for (int32_t r = std::max(firstRow, 0); r < std::min(endRow, PageBits.height); ++r)
        total += CountBlackInRow(r, firstColumn, endColumn);
    return total;
}

int32_t CountBlackInColumn(int32_t column, int32_t first, int32_t end) {
    if (column < 0 || column >= PageBits.width)
        return 0;
    int32_t r0 = std::max(first, 0);
    int32_t r1 = std::min(end, PageBits.height);
    int32_t n = r1 - r0;
    if (n <= 0)
        return 0;
    const uint32_t* word = PageBits.rows + int64_t{r0} * PageBits.wordsPerRow + (column >> 5);
    int32_t shift = column & 31;
    int64_t stride = PageBits.wordsPerRow;
    // g is PageStaveSpace x 16 / 102400, rounded up to even, and exact counting is used while it
    // is below 4. Example: 19200 gives 3, made even to 4, which turns sampling on.
    int32_t g = static_cast<int32_t>((int64_t{PageStaveSpace} * 16) / 102400);
    g += g & 1;
    int32_t count = 0;
    // Columns of three rows or fewer are always counted exactly.
    if (g < 4 || n <= 3) {
        for (int32_t k = 0; k < n; ++k)
            count += (word[k * stride] >> shift) & 1;
        return count;
    }
    // Large staves: every second row is enough to tell a stroke from a gap.
    if (n <= 10) {
        // Up to ten rows, rows 0, 2, 4 and so on are sampled and the count is scaled by n / k.
        // Example: n 7 samples 4 rows, and 3 black among them give 3 x 7 / 4 = 5.
        int32_t k = (n + 1) / 2;
        for (int32_t i = 0; i < k; ++i)
            count += (word[2 * i * stride] >> shift) & 1;
        return count * n / k;
    }
    for (int32_t i = 0; 2 * i < n; ++i)
        count += (word[2 * i * stride] >> shift) & 1;
    // Here ceil(n / 2) rows are sampled and the count doubled, so the result is always even.
    return 2 * count;
}

void ClearRowSpan(int32_t row, int32_t first, int32_t end) {
    if (row < 0 || row >= PageBits.height)
        return;
    int32_t a = std::max(first, 0);
    int32_t b = std::min(end, PageBits.width);
    if (b <= a)
        return;
    // ClearBitRange takes a start and a length, hence b - a.
    ClearBitRange(PageBits.rows + int64_t{row} * PageBits.wordsPerRow, a, b - a);
}

int32_t LineGapCount(int32_t row0, int32_t column0, int32_t row1, int32_t column1) {
    // The differences are taken in 64 bits, so coordinates near the int32 limits cannot overflow
    // them.
    int64_t dr = std::llabs(int64_t{row1} - row0);
    int64_t dc = std::llabs(int64_t{column1} - column0);
    // 1024 marks a direction that was not walked, so that std::min picks the one that was. Slopes
    // between 3:4 and 4:3 are walked both ways and take the smaller count. A zero-length segment
    // walks both directions, takes no step and gives 0.
    int32_t steep = 1024;
    int32_t flat = 1024;
    if (4 * dr >= 3 * dc) {
        // The ends are ordered top to bottom, so t rises through the rows from rFirst up to but
        // not including rLast.
        bool swap = row1 < row0;
        int64_t rFirst = swap ? row1 : row0, cFirst = swap ? column1 : column0;
        int64_t rLast = swap ? row0 : row1, cLast = swap ? column0 : column1;
        int64_t h = rLast - rFirst;
        steep = 0;
        for (int64_t t = rFirst; t < rLast; ++t) {
            int64_t o =
                std::max<int64_t>(cFirst + StraddleOffset(cLast - cFirst, t - rFirst, h), 0);
            int64_t stop = std::min<int64_t>(o + 3, int64_t{PageBits.width} - 1);
            int32_t counted = 0;
            for (int64_t c = o; c < stop; ++c)
                counted += IsGapPixel(t, c);
            // Near the right edge fewer than three pixels are tested: such a step never scores.
            steep += counted == 3 ? 1 : 0;
        }
    }
    if (4 * dc >= 3 * dr) {
        bool swap = column1 < column0;
        int64_t cFirst = swap ? column1 : column0, rFirst = swap ? row1 : row0;
        int64_t cLast = swap ? column0 : column1, rLast = swap ? row0 : row1;
        int64_t w = cLast - cFirst;
        flat = 0;
        for (int64_t t = cFirst; t < cLast; ++t) {
            // Row j is the top of the three rows j, j + 1 and j + 2 tested at column t; rows off
            // the page count as white.
            int64_t j = rFirst + StraddleOffset(rLast - rFirst, t - cFirst, w);
            flat += (IsGapPixel(j, t) && IsGapPixel(j + 1, t) && IsGapPixel(j + 2, t)) ? 1 : 0;
        }
    }
    return std::min(steep, flat);
}
