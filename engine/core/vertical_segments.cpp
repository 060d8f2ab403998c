#include "engine/core/vertical_segments.h"

#include <bit>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/pixel_queries.h"

VerticalSegment* VerticalSegments = nullptr;
int32_t VerticalSegmentCount = 0;

namespace {

// The runs of the 32 columns of one word column are found together, row by row from the
// transitions of the word, so the page is read once per word rather than once per pixel.
// counts[b] receives the number of finished runs of column bit b.
void CountWordColumnRuns(int32_t word, int32_t counts[32]) {
    const uint32_t* p = PageBits.rows + word;
    uint32_t previous = 0;
    for (int32_t r = 0; r < PageBits.height; ++r, p += PageBits.wordsPerRow) {
        uint32_t current = *p;
        // A run ends at r when the pixel above was black and this one is white; runs still
        // open after the last row touch the bottom and are not segments.
        for (uint32_t ends = previous & ~current; ends != 0; ends &= ends - 1)
            ++counts[std::countr_zero(ends)];
        previous = current;
    }
}

void FillWordColumnRuns(int32_t word, int64_t next[32], VerticalSegment* array, int32_t capacity) {
    const uint32_t* p = PageBits.rows + word;
    int32_t tops[32] = {};
    uint32_t previous = 0;
    for (int32_t r = 0; r < PageBits.height; ++r, p += PageBits.wordsPerRow) {
        uint32_t current = *p;
        for (uint32_t starts = current & ~previous; starts != 0; starts &= starts - 1)
            tops[std::countr_zero(starts)] = r;
        for (uint32_t ends = previous & ~current; ends != 0; ends &= ends - 1) {
            int32_t b = std::countr_zero(ends);
            int64_t i = next[b]++;
            if (i < capacity)
                array[i] = {word * 32 + b, tops[b], r, 0, 0, 0};
        }
        previous = current;
    }
}

VerticalSegment& SegmentAt(int32_t i) {
    CheckEnginePointer(VerticalSegments);
    CheckEngineIndex(i, VerticalSegmentCount);
    return VerticalSegments[i];
}

} // namespace

int32_t ScanVerticalRuns(VerticalSegment* array, int32_t capacity, EngineCancelFunction cancel) {
    CheckEnginePointer(PageBits.rows);
    int64_t count = 0;
    for (int32_t word = 0; word < PageBits.wordsPerRow; ++word) {
        int32_t firstColumn = word * 32;
        int32_t endColumn = firstColumn + 32 < PageBits.width ? firstColumn + 32 : PageBits.width;
        // The poll is once per column, as the columns are taken from the left.
        for (int32_t x = firstColumn; x < endColumn; ++x)
            if (cancel != nullptr && cancel(1) == 0)
                return -1;
        int32_t counts[32] = {};
        CountWordColumnRuns(word, counts);
        int64_t next[32];
        int64_t total = 0;
        for (int32_t b = 0; b < 32; ++b) {
            next[b] = count + total;
            total += counts[b];
        }
        if (array != nullptr && total > 0 && count < capacity)
            FillWordColumnRuns(word, next, array, capacity);
        count += total;
    }
    return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
}

int32_t FindVerticalSegments(EngineCancelFunction cancel) {
    if (VerticalSegments != nullptr)
        return 0;
    // A failed allocation is a failure of the call, never a count without its array. Records
    // are written whole as they are found; none past the count is read.
    if (ArenaAllocArray(VerticalSegments, kVerticalSegmentFirstCapacity, false) == 0) {
        VerticalSegmentCount = 0;
        return 1;
    }
    VerticalSegmentCount =
        ScanVerticalRuns(VerticalSegments, kVerticalSegmentFirstCapacity, cancel);
    if (VerticalSegmentCount == -1) {
        ArenaFreeArray(VerticalSegments);
        return 1;
    }
    if (VerticalSegmentCount <= kVerticalSegmentFirstCapacity)
        return 0;
    // A page with more runs than the first buffer holds is scanned again into an exact array.
    ArenaFreeArray(VerticalSegments);
    int32_t needed = VerticalSegmentCount;
    if (ArenaAllocArray(VerticalSegments, needed, false) == 0) {
        VerticalSegmentCount = 0;
        return 1;
    }
    VerticalSegmentCount = ScanVerticalRuns(VerticalSegments, needed, cancel);
    if (VerticalSegmentCount == -1) {
        ArenaFreeArray(VerticalSegments);
        return 1;
    }
    return 0;
}

void FindRunInColumn(int32_t limit, int32_t start, int32_t column, int32_t* top, int32_t* end) {
    *top = FindBlackBelow(start, column, limit);
    *end = *top < limit ? FindRunEndBelow(*top, column, limit) : limit;
}

void FreeVerticalSegments() {
    ArenaFreeArray(VerticalSegments);
    VerticalSegmentCount = 0;
}

void SetSegmentFirstFlag(int32_t i) {
    SegmentAt(i).firstFlag = 1;
}

void SetSegmentSecondFlag(int32_t i) {
    SegmentAt(i).secondFlag = 1;
}

void SetSegmentThirdFlag(int32_t i) {
    SegmentAt(i).thirdFlag = 1;
}

void ClearSegmentFlags() {
    for (int32_t i = 0; i < VerticalSegmentCount; ++i) {
        VerticalSegments[i].firstFlag = 0;
        VerticalSegments[i].secondFlag = 0;
        VerticalSegments[i].thirdFlag = 0;
    }
}

int32_t FindSegmentAt(int32_t row, int32_t column) {
    if (VerticalSegments == nullptr)
        return -1;
    // The first segment of a later column, or of this column starting below the row.
    int32_t lo = 0;
    int32_t hi = VerticalSegmentCount;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        const VerticalSegment& s = VerticalSegments[mid];
        if (s.column < column || (s.column == column && s.top <= row))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0)
        return -1;
    const VerticalSegment& s = VerticalSegments[lo - 1];
    return s.column == column && s.top <= row && row < s.end ? lo - 1 : -1;
}
