#pragma once
// Segment objects (EngineObjectKind 1), the page's note-stem candidates: the list, its accessors
// and what the link passes do to it (split a stem between two heads, move an end to a head).
// The stage that finds them on the page (FindSegmentObjects) fills the list.
//
// Writes: SegmentObjects, ObjectIndex (kinds 6 and 7).

#include <cstdint>

#include "engine/core/engine_records.h"

struct SegmentObject {
    int32_t y1; // row of the first (upper) end
    int32_t x1;
    int32_t y2; // row of the second (lower) end
    int32_t x2;
    int32_t width;      // x1024, at least 1024
    int32_t distance;   // lower is better; 0..1379 for a stored segment
    int32_t gapPercent; // longest gap of the stroke's ink, percent of its stave's space
};

inline constexpr int32_t kSegmentStep = 1000;
// A stroke with a gap of this many percent of a space or more is not solid.
inline constexpr int32_t kSegmentSolidGap = 15;

struct SegmentObjectState {
    SegmentObject* segments;
    int32_t count;
    int32_t capacity;
};
extern SegmentObjectState SegmentObjects;

// Appends a segment and enters both its ends into the object index; returns its index.
int32_t AddSegmentObject(const SegmentObject& segment);
// Frees the list and zeroes its count (ResetEngine).
void FreeSegmentObjects();

// Accessors; an index outside the list is an engine fault.
EnginePoint GetSegmentStart(int32_t index);
EnginePoint GetSegmentEnd(int32_t index);
int32_t GetSegmentDistance(int32_t index);
int32_t GetSegmentWidth(int32_t index);
int32_t GetSegmentCount();
// 1 when the stroke has no gap of 16 % of a stave space or more.
int32_t IsSegmentSolid(int32_t index);

// Appends the two halves of a segment cut below row (row itself goes to the upper half), the
// columns of the new ends on the stroke's line; the segment itself stays. The caller gives a row
// with y1 <= row < y2.
void SplitSegmentObject(int32_t index, int32_t row, int32_t* upper, int32_t* lower);
// Moves an end to a row strictly between the two ends; any other row leaves the segment.
void SetSegmentEndRow(int32_t index, int32_t row);
void SetSegmentStartRow(int32_t index, int32_t row);
void RemoveSegmentFromIndex(int32_t index);
