#pragma once
// The page's hairpin candidates: the blobs that the hairpin test takes for a wedge, collected by
// the page pipeline between the text lines and the run objects.

#include <cstdint>

#include "engine/result/page_result.h"

// Rows and columns in page pixels; bottom and right exclusive.
struct HairpinCandidate {
    int32_t opening; // 1 when the wedge opens to the right (a crescendo), else 0
    int32_t top;
    int32_t bottom;
    int32_t left;
    int32_t right;
};

inline constexpr int32_t kHairpinCandidateStep = 100;

// Grown like the page result's lists (engine/result/result_lists.h).
extern ResultCapacityList<HairpinCandidate> HairpinCandidates;

// Empties the list, then appends every blob of the page that TestHairpin accepts.
void FindHairpins();
// Frees the list (heap blocks only) and empties it.
void FreeHairpinCandidates();
