/*
 * Holds the page's stem candidates in an arena array that grows 1000 records at a time, and
 * mirrors each record's two ends in the object index under the first-end and second-end kinds.
 * Splitting appends two new records; removal drops only the index entries, so the record and every
 * held index stay valid.
 */
#include "engine/symbols/segment_objects.h"

#include <cmath>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/object_index.h"
#include "engine/core/object_shapes.h"

SegmentObjectState SegmentObjects = {};

namespace {

// Every accessor goes through here, so an index outside 0..count-1 stops the engine before the
// array is read.
SegmentObject& SegmentAt(int32_t index) {
    CheckEngineIndex(index, SegmentObjects.count);
    return SegmentObjects.segments[index];
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundHalfAway(double v) {
    return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

} // namespace

int32_t AddSegmentObject(const SegmentObject& segment) {
    SegmentObjectState& list = SegmentObjects;
    if (list.count == list.capacity) {
        const int32_t grown = list.capacity + kSegmentStep;
        // The first growth allocates and later ones resize, keeping the old records; a zero result
        // from either ends in FailHeap.
        const int32_t ok = list.segments == nullptr
                               ? ArenaAllocArray(list.segments, grown)
                               : ArenaResizeArrayOf(list.segments, list.capacity, grown);
        if (ok == 0)
            FailHeap();
        list.capacity = grown;
    }
    const int32_t n = list.count;
    list.segments[n] = segment;
    // n is the index before the count rises, so the index entries and the return value name the
    // new record.
    AddToObjectIndex(kIndexSegmentFirst, n, segment.y1, segment.x1);
    AddToObjectIndex(kIndexSegmentSecond, n, segment.y2, segment.x2);
    ++list.count;
    return n;
}

void FreeSegmentObjects() {
    ArenaFreeArray(SegmentObjects.segments);
    SegmentObjects = {};
}

EnginePoint GetSegmentStart(int32_t index) {
    const SegmentObject& s = SegmentAt(index);
    return {s.y1, s.x1};
}

EnginePoint GetSegmentEnd(int32_t index) {
    const SegmentObject& s = SegmentAt(index);
    return {s.y2, s.x2};
}

int32_t GetSegmentDistance(int32_t index) {
    return SegmentAt(index).distance;
}

int32_t GetSegmentWidth(int32_t index) {
    return SegmentAt(index).width;
}

int32_t GetSegmentCount() {
    return SegmentObjects.count;
}

int32_t IsSegmentSolid(int32_t index) {
    return SegmentAt(index).gapPercent <= kSegmentSolidGap ? 1 : 0;
}

void SplitSegmentObject(int32_t index, int32_t row, int32_t* upper, int32_t* lower) {
    // A copy, not a reference, because the two AddSegmentObject calls below may move the array.
    const SegmentObject s = SegmentAt(index);
    // Columns per row, 0 for a segment on one row. Example: ends (10, 100) and (30, 110) give 0.5,
    // and row 19 yields an upper half ending at (19, 105) and a lower half starting at (20, 105).
    const double slope = s.y2 != s.y1 ? double(s.x2 - s.x1) / double(s.y2 - s.y1) : 0.0;
    const int32_t xr = s.x1 + RoundHalfAway((row - s.y1) * slope);
    const int32_t xs = s.x1 + RoundHalfAway((row + 1 - s.y1) * slope);
    *upper = AddSegmentObject({s.y1, s.x1, row, xr, s.width, s.distance, s.gapPercent});
    *lower = AddSegmentObject({row + 1, xs, s.y2, s.x2, s.width, s.distance, s.gapPercent});
}

void SetSegmentEndRow(int32_t index, int32_t row) {
    SegmentObject& s = SegmentAt(index);
    if (s.y1 < row && row < s.y2)
        s.y2 = row;
}

void SetSegmentStartRow(int32_t index, int32_t row) {
    SegmentObject& s = SegmentAt(index);
    if (s.y1 < row && row < s.y2)
        s.y1 = row;
}

void RemoveSegmentFromIndex(int32_t index) {
    // Called only for the index check.
    SegmentAt(index);
    RemoveFromObjectIndex(kIndexSegmentFirst, index);
    RemoveFromObjectIndex(kIndexSegmentSecond, index);
}

// The stroke as two triangles reaching a pixel beyond its ends and its half width.
void GetSegmentOutline(int32_t index, ObjectShape* shape) {
    const SegmentObject& s = SegmentAt(index);
    if (ArenaAllocArray(shape->triangles, 2) == 0)
        FailHeap();
    shape->triangleCount = 2;
    // Half the width in whole pixels: width 3072 gives (1536 + 512) >> 10 = 2.
    const int32_t h = ((s.width / 2) + 512) >> 10;
    const ShapeCorner p0 = {s.y1 - 1, s.x1 - h - 1};
    const ShapeCorner p1 = {s.y1 - 1, s.x1 + h + 1};
    const ShapeCorner p2 = {s.y2 + 1, s.x2 - h - 1};
    const ShapeCorner p3 = {s.y2 + 1, s.x2 + h + 1};
    // The triangles share the diagonal p1 to p2 and together cover the quadrilateral p0, p1, p3,
    // p2.
    shape->triangles[0] = {{p0, p1, p2}};
    shape->triangles[1] = {{p3, p1, p2}};
}
