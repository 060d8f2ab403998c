#pragma once
// The engine's spatial hash: integer keys filed into power-of-two cells by the point a key
// function gives, and rectangle queries over them.

#include <cstdint>

#include "engine/core/engine_records.h"

// The shift of the cell size chosen for a requested size: about 0.7 of it rounded up to a power
// of two.
int32_t GridCellShift(int32_t size);
// Entries keep their points in 16 bits: the engine's pages are at most 32767 pixels either way.
inline constexpr int32_t kLargestGridSide = 65536;

// Creates a grid in the slot. An occupied slot, a size of 0 or less or above kLargestGridSide is
// an engine fault, and so is a block that cannot be had.
void BucketGridBuild(BucketGrid** slot, GridKeyFunction key, int32_t cellWidth, int32_t cellHeight,
                     int32_t width, int32_t height);
// Files the key in the cell of its point; returns the entry's pair number. A missing grid or a
// point outside the area is an engine fault, and so is growth that cannot get memory.
int32_t BucketGridInsert(BucketGrid** slot, int32_t key);
// Unlinks the first entry of the key from the cell of its (unchanged) point; nothing when absent.
void BucketGridRemove(BucketGrid** slot, int32_t key);
// Writes up to n keys whose points (as they were when filed: a key's point must not change
// while it is filed) lie in x0 <= x < x1, y0 <= y < y1 (clamped to the area) and returns their
// number: cell column by cell column, cell row by cell row, newest first in a
// cell. A missing grid, a null output or n <= 0 is an engine fault.
int32_t BucketGridQuery(BucketGrid** slot, int32_t* out, int32_t n, int32_t x0, int32_t y0,
                        int32_t x1, int32_t y1);
void BucketGridFree(BucketGrid** slot);
