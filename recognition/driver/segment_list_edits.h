#pragma once
// List operations of the classifier data build's statistics over run lists and description
// entries (segment_lists.h), and its rounding helpers.

#include "recognition/driver/segment_lists.h"

#include <cstdint>

// a / b and x / 2 with halves rounded away from zero.
int32_t DivideRounded(int32_t a, int32_t b);
int32_t HalveRounded(int32_t x);

// target = source without run k - 1, its neighbours absorbing it (k = 0 copies the list); half
// the removed run's length goes to removedHalf. Returns the new run count.
int32_t RemoveSegmentAt(const SegmentList* source, SegmentList* target, int32_t k,
                        int32_t* removedHalf);

// What FindPartRowRange finds: the line block's list range and id, and per set of lists the
// first and last list of that range holding an ink run of the block's lengths (65536 for none).
struct PartRowRange {
    int32_t first;
    int32_t last;
    int32_t id;
    int32_t firstHit[2];
    int32_t lastHit[2];
};
// The first code-4 entry of the direction (0 rows, 1 columns) whose range holds list index a;
// false when there is none. Set 2 is searched only when set 1 had a hit.
bool FindPartRowRange(int32_t a, int32_t direction, const uint8_t* entries,
                      const uint8_t* const* set1, const uint8_t* const* set2, PartRowRange* range);

// Maps x of c..d, whose matched span is e..f, piecewise linearly onto the range whose matched
// span is g..h; results stay below limit. x is unchanged when e or g is 65536.
int32_t MapRowPiecewise(int32_t x, int32_t limit, int32_t c, int32_t d, int32_t e, int32_t f,
                        int32_t g, int32_t h);

// pointers[0] = base, each next one past the RunList before it (by its length byte); returns
// count.
int32_t ChainListPointers(const uint8_t* base, const uint8_t** pointers, int32_t count);
