/*
 * Answers the later stages' questions about the found staves from the EngineStaves records: line
 * rows per column, stave measures, the stave nearest a row, and the translation between rows and
 * pitch positions in half-space steps. Line rows are stored per page column in 1/1024 pixel; the
 * row accessors floor them to pixels, while GetEnginePitchY returns them unshifted. Systems are
 * read as runs of consecutive records sharing a system number, so the system functions depend on
 * that order. The rest manages the records' per-line arrays: allocation, removal of a record,
 * filling unknown columns, and resetting every global of the stave search.
 */
#include "engine/symbols/engine_staves.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/symbols/stave_scaling.h"

static const EngineStave& StaveAt(int32_t stave) {
    // Every stave accessor goes through this check against EngineStaveCount.
    CheckEngineIndex(stave, EngineStaveCount);
    return EngineStaves[stave];
}

// The column held within the stave's columns (the end column when the stave has none left).
static int32_t ColumnOnStave(const EngineStave& s, int32_t column) {
    // With firstColumn 100 and endColumn 900, column 50 reads column 100 and column 2000 reads
    // column 899.
    const int32_t c = std::min(std::max(column, s.firstColumn), s.endColumn - 1);
    CheckEngineIndex(c, PageBits.width);
    return c;
}

int32_t GetEngineStaveLineY(int32_t stave, int32_t line, int32_t column) {
    const EngineStave& s = StaveAt(stave);
    CheckEngineIndex(line, s.lineCount);
    // The stored row is in 1/1024 pixel, and the shift drops the fraction.
    return s.lines[line][ColumnOnStave(s, column)] >> 10;
}

int32_t GetEngineStaveLineCount(int32_t stave) {
    return StaveAt(stave).lineCount;
}
int32_t GetEngineStaveSpace(int32_t stave) {
    return StaveAt(stave).staveSpace;
}
int32_t GetEngineStaveFirstColumn(int32_t stave) {
    return StaveAt(stave).firstColumn;
}
int32_t GetEngineStaveEndColumn(int32_t stave) {
    return StaveAt(stave).endColumn;
}
int32_t GetEngineStaveSystem(int32_t stave) {
    return StaveAt(stave).system;
}
int32_t GetEngineStaveCount() {
    return EngineStaveCount;
}
int32_t GetEngineStaveSkew(int32_t stave) {
    return StaveAt(stave).skew;
}
int32_t GetEngineStaveLineThickness(int32_t stave) {
    return StaveAt(stave).lineThickness;
}
int32_t GetEngineStaveLineSpread(int32_t stave) {
    return StaveAt(stave).lineSpread;
}
int32_t GetEngineStaveJoinFlag(int32_t stave) {
    return StaveAt(stave).joinFlag;
}

int32_t GetEngineStaveTopY(int32_t stave, int32_t column) {
    return GetEngineStaveLineY(stave, 0, column);
}

int32_t GetEngineStaveBottomY(int32_t stave, int32_t column) {
    return GetEngineStaveLineY(stave, StaveAt(stave).lineCount - 1, column);
}

int32_t GetEngineStaveCentreY(int32_t stave, int32_t column) {
    const int32_t n = StaveAt(stave).lineCount;
    // An odd line count names the middle line twice (2 and 2 for five lines). An even count
    // averages the two middle lines (1 and 2 for four).
    return (GetEngineStaveLineY(stave, (n - 1) / 2, column) +
            GetEngineStaveLineY(stave, n / 2, column)) /
           2;
}

// Returns the last stave in list order whose centre at this column lies above y, or -1. A centre
// exactly at y does not count.
int32_t FindEngineStaveAbove(int32_t y, int32_t column) {
    int32_t found = -1;
    for (int32_t i = 0; i < EngineStaveCount; ++i)
        if (GetEngineStaveCentreY(i, column) < y)
            found = i;
    return found;
}

// With no stave above, this gives stave 0; past the last stave, the last one. Between two staves
// the nearer centre wins, and a tie goes to the lower stave: centres at 80 and 120 with y at 100
// give r + 1.
int32_t FindNearestEngineStave(int32_t y, int32_t column) {
    const int32_t r = FindEngineStaveAbove(y, column);
    if (r < 0)
        return 0;
    if (r == EngineStaveCount - 1)
        return r;
    const int32_t above = y - GetEngineStaveCentreY(r, column);
    const int32_t below = GetEngineStaveCentreY(r + 1, column) - y;
    return above < below ? r : r + 1;
}

// Positions count half spaces downward. Five-line staves number from the middle line, top -4 and
// bottom 4; other counts start at 0 on the top line, so three lines end at 4.
int32_t GetTopLinePosition(int32_t lineCount) {
    return lineCount == 5 ? -4 : 0;
}
int32_t GetBottomLinePosition(int32_t lineCount) {
    return lineCount == 5 ? 4 : 2 * lineCount - 2;
}
int32_t GetNearTopPosition(int32_t lineCount) {
    return lineCount == 5 ? -5 : -1;
}
int32_t GetNearBottomPosition(int32_t lineCount) {
    return lineCount == 5 ? 5 : 2 * lineCount - 1;
}
// For five-line staves the far limits sit eleven steps beyond the outer lines; other counts reuse
// the near limits, one step beyond.
int32_t GetFarTopPosition(int32_t lineCount) {
    return lineCount == 5 ? -15 : -1;
}
int32_t GetFarBottomPosition(int32_t lineCount) {
    return lineCount == 5 ? 15 : 2 * lineCount - 1;
}

int32_t GetEnginePitchY(int32_t stave, int32_t position, int32_t column) {
    const EngineStave& s = StaveAt(stave);
    const int32_t n = s.lineCount;
    const int32_t c = ColumnOnStave(s, column);
    const int32_t top = GetTopLinePosition(n), bottom = GetBottomLinePosition(n);
    if (position < top)
        return s.lines[0][c] - ((top - position) * s.staveSpace) / 2;
    if (position > bottom)
        return s.lines[n - 1][c] + ((position - bottom) * s.staveSpace) / 2;
    const int32_t k = (position - top) / 2;
    if ((position - top) % 2 == 0)
        return s.lines[k][c];
    return (s.lines[k][c] + s.lines[k + 1][c]) / 2;
}

StavePlace LocateOnEngineStave(int32_t y, int32_t column, int32_t stave) {
    const EngineStave& s = StaveAt(stave);
    const int32_t n = s.lineCount;
    // Measures y from a reference line: the top line above the stave, the bottom line at or below
    // it, else the line just above y. It returns the position and the pixel remainder. h is at
    // least 1, so steps never divides by zero.
    const int32_t h = std::max(PercentOfScaled(50, s.staveSpace), 1); // half a space, pixels
    const int32_t q = h / 2;
    // The nearest whole half-space step, halves away from zero.
    auto steps = [h, q](int32_t d) { return d >= 0 ? (d + q) / h : (d - q) / h; };
    const int32_t top = GetTopLinePosition(n), bottom = GetBottomLinePosition(n);
    auto place = [&](int32_t base, int32_t lineY) {
        const int32_t r = steps(y - lineY);
        // Between two lines the rounded step may reach the next line. d of 16 with h 10 gives base
        // + 2 and remainder -4.
        return StavePlace{stave, base + r, y - lineY - h * r};
    };
    const int32_t first = GetEngineStaveLineY(stave, 0, column);
    if (y < first)
        return place(top, first);
    const int32_t last = GetEngineStaveLineY(stave, n - 1, column);
    if (y >= last)
        return place(bottom, last);
    for (int32_t i = 1; i < n; ++i) {
        const int32_t above = GetEngineStaveLineY(stave, i - 1, column);
        if (above <= y && y < GetEngineStaveLineY(stave, i, column))
            return place(top + 2 * (i - 1), above);
    }
    AbortEngineThread(); // lines out of order: y falls between no two of them
}

int32_t GetPositionOnEngineStave(int32_t y, int32_t column, int32_t stave) {
    return LocateOnEngineStave(y, column, stave).position;
}

// Returns the first record carrying this system number, or -1.
static int32_t FirstStaveOfSystem(int32_t system) {
    for (int32_t i = 0; i < EngineStaveCount; ++i)
        if (EngineStaves[i].system == system)
            return i;
    return -1;
}

int32_t GetEngineStaveInSystem(int32_t stave) {
    // Relies on a system's staves standing together, with its first stave lowest in index.
    return stave - FirstStaveOfSystem(StaveAt(stave).system);
}

int32_t CountEngineSystems() {
    // The last record's system number plus one, so systems count from 0 and the last stave must
    // carry the highest.
    return EngineStaveCount == 0 ? 0 : EngineStaves[EngineStaveCount - 1].system + 1;
}

int32_t CountEngineSystemStaves(int32_t system) {
    // Counts only the unbroken run from the first stave, and a system with no stave faults.
    const int32_t first = FirstStaveOfSystem(system);
    EngineCheck(first >= 0);
    int32_t i = first;
    while (i < EngineStaveCount && EngineStaves[i].system == system)
        ++i;
    return i - first;
}

int32_t GetSystemStave(int32_t system, int32_t k) {
    // With no staves this returns k itself. For a system with no stave, indices count on from the
    // end of the list.
    if (EngineStaveCount == 0)
        return k;
    const int32_t first = FirstStaveOfSystem(system);
    return (first < 0 ? EngineStaveCount : first) + k;
}

static StaveCorners CornersOf(int32_t upper, int32_t lower) {
    // Points are {row, column}: the upper stave's top line and the lower stave's bottom line, at
    // each stave's first and end column. The end corner stores endColumn, but its row is read at
    // endColumn - 1 through ColumnOnStave.
    const EngineStave& u = StaveAt(upper);
    const EngineStave& l = StaveAt(lower);
    const int32_t bottomLine = l.lineCount - 1;
    StaveCorners c;
    c.topLeft = {GetEngineStaveLineY(upper, 0, u.firstColumn), u.firstColumn};
    c.bottomLeft = {GetEngineStaveLineY(lower, bottomLine, l.firstColumn), l.firstColumn};
    c.topRight = {GetEngineStaveLineY(upper, 0, u.endColumn), u.endColumn};
    c.bottomRight = {GetEngineStaveLineY(lower, bottomLine, l.endColumn), l.endColumn};
    return c;
}

StaveCorners GetEngineSystemCorners(int32_t system) {
    const int32_t first = FirstStaveOfSystem(system);
    EngineCheck(first >= 0);
    return CornersOf(first, first + CountEngineSystemStaves(system) - 1);
}

StaveCorners GetEngineStaveCorners(int32_t system, int32_t k) {
    const int32_t stave = GetSystemStave(system, k);
    return CornersOf(stave, stave);
}

int32_t PercentOfNearestStaveSpace(int32_t row, int32_t column, int32_t percentage) {
    const int32_t stave = FindNearestEngineStave(row, column);
    // The result is floored at 1, so callers can divide by it.
    return std::max(PercentOfScaled(percentage, GetEngineStaveSpace(stave)), 1);
}

void AllocEngineStaveArrays(EngineStave* stave) {
    // Freeing first makes a second call on the same record replace its arrays. Every one of the
    // kMaxStaveLines slots gets arrays whatever lineCount is, with two segment entries per column.
    FreeEngineStaveArrays(stave);
    // Always heap blocks, even on the narrowest page: a table left over when the arena is
    // released still owns valid blocks, which the next search frees.
    const int64_t columns = std::max<int64_t>(PageBits.width, kArenaLargestBlock / 4 + 1);
    for (int32_t j = 0; j < kMaxStaveLines; ++j) {
        if (!ArenaAllocArray(stave->lines[j], columns) ||
            !ArenaAllocArray(stave->segments[j], columns * 2))
            FailHeap();
    }
}

void FreeEngineStaveArrays(EngineStave* stave) {
    for (int32_t j = 0; j < kMaxStaveLines; ++j) {
        ArenaFreeArray(stave->lines[j]);
        ArenaFreeArray(stave->segments[j]);
    }
}

// Later records move up by copy, taking their array pointers with them. Zeroing the old last slot
// keeps those pointers from being held in two places.
void RemoveEngineStave(int32_t index) {
    CheckEngineIndex(index, EngineStaveCount);
    FreeEngineStaveArrays(&EngineStaves[index]);
    for (int32_t i = index; i + 1 < EngineStaveCount; ++i)
        EngineStaves[i] = EngineStaves[i + 1];
    // The moved-up last record's arrays now belong to its new place.
    std::memset(&EngineStaves[EngineStaveCount - 1], 0, sizeof(EngineStave));
    --EngineStaveCount;
}

// Fills each run of unknown columns strictly between two known ones along the line between them,
// truncating. Columns before the first known or after the last stay unknown. 10240 at column 10
// and 14336 at column 14 give 11264, 12288 and 13312 in between.
void InterpolateStaveLineGaps(EngineStave* stave) {
    const int32_t width = PageBits.width;
    for (int32_t j = 0; j < stave->lineCount; ++j) {
        int32_t* line = CheckEnginePointer(stave->lines[j]);
        int32_t previous = -1; // last known column
        for (int32_t c = 0; c < width; ++c) {
            if (line[c] == kUnknownLineValue)
                continue;
            if (previous >= 0 && c > previous + 1) {
                const int64_t from = line[previous], to = line[c];
                const int64_t span = c - previous; // unknown columns + 1
                for (int32_t m = 0; previous + 1 + m < c; ++m)
                    line[previous + 1 + m] =
                        static_cast<int32_t>(from + ((m + 1) * (to - from)) / span);
            }
            previous = c;
        }
    }
}

// Within the stave's columns, continues each line outward from its first and last known column by
// skew per column. The result is kept within page rows [0, (height - 1) * 1024], and interior
// unknown columns are left alone. With 20480 at column 5 and skew 10, column 3 gets 20460.
void ExtendStaveLineEnds(EngineStave* stave) {
    const int64_t bottom = int64_t{PageBits.height - 1} * 1024;
    const int32_t first = std::max(stave->firstColumn, 0);
    const int32_t end = std::min(stave->endColumn, PageBits.width);
    auto clampRow = [bottom](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, 0, bottom));
    };
    for (int32_t j = 0; j < stave->lineCount; ++j) {
        int32_t* line = CheckEnginePointer(stave->lines[j]);
        int32_t k = first;
        while (k < end && line[k] == kUnknownLineValue)
            ++k;
        if (k == end)
            continue; // no known column: the line stays as it is
        // Column k is known, so this walk stops at k or later.
        int32_t l = end - 1;
        while (line[l] == kUnknownLineValue)
            --l;
        const int64_t atFirst = line[k], atLast = line[l];
        for (int32_t c = first; c < k; ++c)
            line[c] = clampRow(atFirst - int64_t{k - c} * stave->skew);
        for (int32_t c = l + 1; c < end; ++c)
            line[c] = clampRow(atLast + int64_t{c - l} * stave->skew);
    }
}

// Each stave's arrays are freed before the records are zeroed, since zeroing drops their pointers.
// Then every table of the search is freed and every counter and measure reset, StaveSpanColumn to
// -1 and the rest to 0.
void ResetStaveSearch() {
    for (EngineStave& stave : EngineStaves)
        FreeEngineStaveArrays(&stave);
    std::memset(EngineStaves, 0, sizeof EngineStaves);
    EngineStaveCount = 0;
    ArenaFreeArray(ColumnRuns);
    ArenaFreeArray(ColumnRunValues);
    ArenaFreeArray(ColumnRunOnStave);
    ArenaFreeArray(ColumnRunPairs);
    ArenaFreeArray(ColumnCandidates);
    ArenaFreeArray(PassCandidates);
    PassCandidateCount = 0;
    PassCandidateCapacity = 0;
    ColumnRunCount = 0;
    ColumnCandidateCount = 0;
    ColumnCandidateCapacity = 0;
    StaveSpanColumn = -1;
    ArenaFreeArray(StaveFragments);
    StaveFragmentCount = 0;
    for (int32_t*& rows : GapLineRows)
        ArenaFreeArray(rows);
    ArenaFreeArray(FragmentPairMemos);
    FragmentPairMemoMask = 0;
    FragmentPairMemoCount = 0;
    std::memset(ThicknessHistogram, 0, sizeof ThicknessHistogram);
    std::memset(SpacingHistogram, 0, sizeof SpacingHistogram);
    SkewRiseSum = 0;
    SkewRunSum = 0;
    FragmentSpacingSum = 0;
    FragmentSpacingWeight = 0;
    MeanLineSpacing = 0;
    PageStaveSpace = 0;
    MaxStaveSpace = 0;
    PageSkew = 0;
    StaveSearchSkew = 0;
    PageLineThickness = 0;
    PageLineSpread = 0;
    StaveSizeEstimate = 0;
}
