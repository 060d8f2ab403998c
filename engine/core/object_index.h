#pragma once
// The page's spatial index of object ends. Every object module enters both ends of each of its
// objects under its two index kinds; later passes ask which objects of a kind have an end inside
// a rectangle.

#include <cstdint>

#include "engine/core/engine_records.h"

// Index kinds, first end and second end of each object kind.
enum : int32_t {
    kIndexRunFirst = 0,
    kIndexRunSecond = 1,
    kIndexShortLineLeft = 2,
    kIndexShortLineRight = 3,
    kIndexNoteheadLeft = 4,
    kIndexNoteheadRight = 5,
    kIndexSegmentFirst = 6,
    kIndexSegmentSecond = 7,
    kIndexBarlineUpper = 8,
    kIndexBarlineLower = 9,
    kIndexBandFirst = 10,
    kIndexBandSecond = 11,
};

// Creates the empty index over the page: 2,000 entries and a grid of 32 x 32-pixel cells. A
// grid or sorted view that exists already is an engine fault.
void BuildObjectIndex();
void FreeObjectIndex();
// Enters one end; a point off the page is an engine fault.
void AddToObjectIndex(int32_t kind, int32_t index, int32_t y, int32_t x);
// Takes (kind, index) out of the grid and marks its entry removed; nothing when unknown or
// removed already.
void RemoveFromObjectIndex(int32_t kind, int32_t index);
// Allocates *out (the caller frees it with ArenaFreeArray) and writes the object indices of the
// entries of that kind whose point lies in x0 <= x < x1, y0 <= y < y1, in the grid's order.
// Returns their number.
int32_t QueryObjectIndex(int32_t kind, int32_t** out, int32_t x0, int32_t y0, int32_t x1,
                         int32_t y1);
// The grid's key function: the entry's (x, y).
GridPoint GetObjectIndexEntryPoint(int32_t entry);
// Builds the view of entry positions sorted by kind and object index.
void SortObjectIndexView();
