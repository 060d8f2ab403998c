/*
 * Turns a glyph's box in a 1-bit bitmap into grids of ink counts, each cell counting up to 16
 * sample points and clamped to 15. Counts from SampleGridCounts feed GridToSegmentLists, which may
 * shift them toward an ink percentage with AdjustGridInk and then writes one run list per row and
 * per column. ExtractGridFeatures stores the box's size and offset table in the shared
 * GridSamplingContext, which the 16- and 8-row fast samplers read through SampleCellRows, so a
 * direct call to those needs the context set first. Every sampler takes its point offsets from
 * LoadGridOffsets.
 */
#include "recognition/driver/grid_features.h"

#include "recognition/driver/grid_offset_table.h"

#include <cstdlib>

// ExtractGridFeatures writes this, and SampleCellRows and the two fast samplers read it, so it
// must hold the current glyph's size before they run.
GridSamplingContextRecord GridSamplingContext;

namespace {

// Counts of the 16 points of a cell, and the most a cell holds.
constexpr int32_t kCellFull = 15;
// The 8x8 grid's full ink: 64 cells of 15.
constexpr int32_t kGridFullInk = 960;
// A cell is ink for the run lists from this count on.
constexpr int32_t kInkCellCount = 8;

// Pixel x sits in bit x & 7 of byte x >> 3, so x = 13 reads bit 5 of byte 1.
inline int32_t InkAt(const uint8_t* row, int32_t x) {
    return (row[x >> 3] >> (x & 7)) & 1;
}

// Rows are whole 32-bit words, so wordsMinusOne 2 gives a stride of 12 bytes.
inline int32_t RowBytes(int32_t wordsMinusOne) {
    return (wordsMinusOne + 1) * 4;
}

// The percentage truncates, so a sum of 300 gives 31.
int32_t InkPercent(int32_t sum) {
    return sum * 100 / kGridFullInk;
}

// Runs of one list of 8 cells, each read at cells[i * step].
uint8_t* WriteRunList(const uint8_t* cells, int32_t step, int32_t index, uint8_t* out) {
    // A cell is ink from a count of 8. Each run takes four bytes after the list's four-byte head:
    // the ink flag, the run's midpoint times 8, its length times 8 and the list's index times 8.
    bool ink[8];
    for (int32_t i = 0; i < 8; ++i)
        ink[i] = cells[i * step] >= kInkCellCount;
    uint8_t* run = out + 4;
    int32_t runs = 0;
    auto close = [&](bool kind, int32_t start, int32_t end) {
        run[0] = kind ? 1 : 0;
        run[1] = static_cast<uint8_t>((end + start) * 4);
        run[2] = static_cast<uint8_t>((end - start) * 8);
        run[3] = static_cast<uint8_t>(index * 8);
        run += 4;
        ++runs;
    };
    // A lone cell 0 that its two neighbours contradict is noise: the list starts in their state.
    bool state = ink[0];
    if (ink[1] != state && ink[2] != state)
        state = !state;
    int32_t start = 0;
    // A split needs two cells in a row that go against the state, so a single differing cell stays
    // in its run, and splits fall at least two apart, for at most 4 runs. With ink 0,0,1,1,1,0,0,0
    // the list closes blank 0-2 at j=2 and ink 2-5 at j=5, then blank 5-8, and the ink run stores
    // 28 and 24.
    for (int32_t j = 1; j <= 6; ++j) {
        if (ink[j] != state && ink[j + 1] != state) {
            close(state, start, j);
            start = j;
            state = !state;
        }
    }
    // The last run always ends at 8, and head byte 0 is the list's byte length, 4 plus 4 per run.
    close(state, start, 8);
    out[0] = static_cast<uint8_t>(4 + 4 * runs);
    out[1] = out[2] = out[3] = 0;
    return run;
}

inline void StoreRowWord(uint8_t* out, uint32_t word) {
    out[0] = static_cast<uint8_t>(word);
    out[1] = static_cast<uint8_t>(word >> 8);
    out[2] = static_cast<uint8_t>(word >> 16);
    out[3] = static_cast<uint8_t>(word >> 24);
}

// The fast samplers' one loop: rows cell rows of 8 cells, each 4 row points (from rowOffsets,
// 4 per cell row) by 4 column points (from the 32-entry column offsets).
void SampleCellRows(const uint8_t* bitmap, int32_t x0, int32_t y0, const int32_t* rowOffsets,
                    int32_t rows, uint8_t* out) {
    const GridSamplingContextRecord& context = GridSamplingContext;
    int32_t columnOffsets[32];
    // There are 32 column points across the context's width, and cell c reads points 4c to 4c+3.
    LoadGridOffsets(context.offsetTable, context.width, 32, columnOffsets);
    int32_t byteOf[32];
    int32_t shiftOf[32];
    // The byte and bit of each column point are worked out once and reused for every sample row.
    for (int32_t k = 0; k < 32; ++k) {
        const int32_t x = x0 + columnOffsets[k];
        byteOf[k] = x >> 3;
        shiftOf[k] = x & 7;
    }
    const int32_t stride = RowBytes(context.wordsMinusOne);
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* pointRows[4];
        for (int32_t m = 0; m < 4; ++m)
            pointRows[m] = bitmap + static_cast<intptr_t>(y0 + rowOffsets[4 * r + m]) * stride;
        uint32_t word = 0;
        for (int32_t c = 0; c < 8; ++c) {
            int32_t count = 0;
            for (int32_t m = 0; m < 4; ++m) {
                const uint8_t* row = pointRows[m];
                for (int32_t n = 4 * c; n < 4 * c + 4; ++n)
                    count += (row[byteOf[n]] >> shiftOf[n]) & 1;
            }
            // All 16 points can be ink, but a nibble holds only 15.
            if (count > kCellFull)
                count = kCellFull;
            word |= static_cast<uint32_t>(count) << (4 * c);
        }
        StoreRowWord(out + 4 * r, word);
    }
}

} // namespace

void LoadGridOffsets(const uint8_t* table, int32_t size, int32_t parts, int32_t* out) {
    // Table rows exist only for sizes 0 to 255. Parts 64 reads the first table and any other count
    // reads the 32-entry half; for size 20, parts 64, k 10 gives 200 / 64 = 3.
    if (table != nullptr && size >= 0 && size < kGridOffsetRows) {
        const uint8_t* row =
            parts == 64 ? table + size * 64 : table + kGridOffsetHalfTable + size * 32;
        for (int32_t k = 0; k < parts; ++k)
            out[k] = row[k];
        return;
    }
    // With no table, or a size outside it, the same floor(k * size / parts) is computed directly.
    for (int32_t k = 0; k < parts; ++k)
        out[k] = k * size / parts;
}

bool SampleGridCounts(const uint8_t* bitmap, int32_t wordsMinusOne, int32_t x0, int32_t y0,
                      int32_t width, int32_t height, uint8_t counts[kGridCells]) {
    int32_t rowOffsets[64];
    int32_t columnOffsets[64];
    LoadGridOffsets(GridOffsetTable, height, 64, rowOffsets);
    LoadGridOffsets(GridOffsetTable, width, 64, columnOffsets);
    const int32_t stride = RowBytes(wordsMinusOne);
    int32_t sum = 0;
    for (int32_t i = 0; i < kGridCells; ++i) {
        const int32_t r = i / 8;
        const int32_t c = i % 8;
        int32_t count = 0;
        // Cell (r, c) uses every other one of its 8 row offsets and 8 column offsets, 16 points in
        // all. In a glyph 64 high, cell row 1 reads pixel rows 8, 10, 12 and 14.
        for (int32_t m = 0; m < 4; ++m) {
            const uint8_t* row =
                bitmap + static_cast<intptr_t>(y0 + rowOffsets[8 * r + 2 * m]) * stride;
            for (int32_t n = 0; n < 4; ++n)
                count += InkAt(row, x0 + columnOffsets[8 * c + 2 * n]);
        }
        if (count > kCellFull)
            count = kCellFull;
        counts[i] = static_cast<uint8_t>(count);
        sum += count;
    }
    return sum > 56;
}

void AdjustGridInk(uint8_t counts[kGridCells], int32_t target) {
    // The histogram tells each step how many cells still move, without scanning the counts again.
    int32_t histogram[16] = {};
    int32_t sum = 0;
    for (int32_t i = 0; i < kGridCells; ++i) {
        ++histogram[counts[i]];
        sum += counts[i];
    }
    int32_t percent = InkPercent(sum);
    if (std::abs(percent - target) <= 5)
        return;
    // Step n moves every count that started in 1..14 one further, as long as it has room: up,
    // those that started at 1..15-n; down, those that started at n..14.
    int32_t accepted = 0;
    const bool up = percent < target;
    // Take 20 cells at 6 and 12 at 15: they sum to 300, which is 31%, and the target is 40. Step 1
    // makes 320 (33%) and step 2 makes 340 (35%), which is within 5, so accepted is 2 and the
    // cells at 6 become 8.
    for (int32_t n = 1; n <= 14; ++n) {
        int32_t moved = 0;
        for (int32_t v = up ? 1 : n; v <= (up ? 15 - n : 14); ++v)
            moved += histogram[v];
        const int32_t next = InkPercent(up ? sum + moved : sum - moved);
        // A step that gets no closer ends the search and is not taken.
        if (std::abs(next - target) >= std::abs(percent - target))
            break;
        accepted = n;
        sum = up ? sum + moved : sum - moved;
        percent = next;
        // The search stops once it is within 5, or once the target is reached or passed, and that
        // step is still taken.
        if (std::abs(percent - target) <= 5 || (up ? percent >= target : percent <= target))
            break;
    }
    if (accepted == 0)
        return;
    const int32_t shift = up ? accepted : -accepted;
    // Only the best step's shift is applied. The clamp matches the histogram ranges, where a count
    // stops moving once it reaches 0 or 15.
    for (int32_t i = 0; i < kGridCells; ++i) {
        if (counts[i] == 0 || counts[i] == kCellFull)
            continue;
        int32_t value = counts[i] + shift;
        value = value < 0 ? 0 : (value > kCellFull ? kCellFull : value);
        counts[i] = static_cast<uint8_t>(value);
    }
}

bool GridToSegmentLists(uint8_t counts[kGridCells], int32_t inkTarget, uint8_t* out) {
    // Any value other than -1 is stored as given after the adjustment, even when AdjustGridInk
    // could not reach it.
    int32_t ink = inkTarget;
    if (inkTarget != -1) {
        AdjustGridInk(counts, inkTarget);
    } else {
        int32_t sum = 0;
        for (int32_t i = 0; i < kGridCells; ++i)
            sum += counts[i];
        ink = InkPercent(sum);
    }
    out[4] = 8; // column lists
    out[5] = 8; // row lists
    out[6] = static_cast<uint8_t>(ink);
    out[7] = 0;
    // Row lists come first, reading 8 counts in a row. Column lists follow, reading every eighth
    // count. At 4 runs per list, the whole stays within kPackedShapeMaxBytes.
    uint8_t* list = out + kPackedShapeHeadBytes;
    for (int32_t r = 0; r < 8; ++r)
        list = WriteRunList(counts + 8 * r, 1, r, list);
    for (int32_t c = 0; c < 8; ++c)
        list = WriteRunList(counts + c, 8, c, list);
    // Bytes 0-3 hold the total length little-endian, head included.
    const int32_t length = static_cast<int32_t>(list - out);
    for (int32_t b = 0; b < 4; ++b)
        out[b] = static_cast<uint8_t>(length >> (8 * b));
    return true;
}

void SampleGridCells16(const uint8_t* bitmap, int32_t x0, int32_t y0, uint8_t* out) {
    int32_t rowOffsets[64];
    // The context supplies 64 row offsets across its height, four for each of the 16 cell rows.
    LoadGridOffsets(GridSamplingContext.offsetTable, GridSamplingContext.height, 64, rowOffsets);
    SampleCellRows(bitmap, x0, y0, rowOffsets, 16, out);
}

void SampleGridCells8(const uint8_t* bitmap, int32_t x0, int32_t y0, uint8_t* out) {
    int32_t rowOffsets[32];
    // The context supplies 32 row offsets across its height, four for each of the 8 cell rows.
    LoadGridOffsets(GridSamplingContext.offsetTable, GridSamplingContext.height, 32, rowOffsets);
    SampleCellRows(bitmap, x0, y0, rowOffsets, 8, out);
}

void ExtractGridFeatures(const uint8_t* bitmap, int32_t x0, int32_t y0, int32_t width,
                         int32_t height, int32_t wordsMinusOne, int32_t rows, int32_t rowSpan,
                         int32_t rowStep, uint8_t* sample) {
    // The context is stored before either fast path, so SampleCellRows reads this glyph's size and
    // stride.
    GridSamplingContext = {GridOffsetTable, width, height, wordsMinusOne};
    // The GridSample's first two bytes belong to the caller and are left untouched.
    uint8_t* out = sample + 2;
    if (rows == 16) {
        SampleGridCells16(bitmap, x0, y0, out);
        return;
    }
    if (rows == 8) {
        SampleGridCells8(bitmap, x0, y0, out);
        return;
    }
    int32_t rowOffsets[64];
    int32_t columnOffsets[64];
    LoadGridOffsets(GridOffsetTable, height, 64, rowOffsets);
    LoadGridOffsets(GridOffsetTable, width, 64, columnOffsets);
    const int32_t stride = RowBytes(wordsMinusOne);
    // A rowStep of 0 or less falls back to 1 so the row loop always advances.
    const int32_t step = rowStep > 0 ? rowStep : 1;
    for (int32_t i = 0; i < 8 * rows; ++i) {
        const int32_t r = i / 8;
        const int32_t c = i % 8;
        int32_t count = 0;
        // Cell row r reads offsets from r * rowSpan, never past the 64th. With rowSpan 4 and
        // rowStep 2, a cell reads offsets 4r and 4r+2 at 4 columns, 8 points in all. A rowSpan of
        // 0 or less reads nothing and leaves the cell at 0.
        for (int32_t k = r * rowSpan; k < r * rowSpan + rowSpan && k < 64; k += step) {
            const uint8_t* row = bitmap + static_cast<intptr_t>(y0 + rowOffsets[k]) * stride;
            for (int32_t n = 0; n < 4; ++n)
                count += InkAt(row, x0 + columnOffsets[8 * c + 2 * n]);
        }
        if (count > kCellFull)
            count = kCellFull;
        // Even cells fill the low nibble and odd cells the high one, and the other nibble is kept.
        // Cell c of row r lands in byte 4r + c/2, the same layout as the fast samplers' row words.
        uint8_t& byte = out[i / 2];
        byte = (i % 2 == 0) ? static_cast<uint8_t>((byte & 0xF0) | count)
                            : static_cast<uint8_t>((byte & 0x0F) | (count << 4));
    }
}
