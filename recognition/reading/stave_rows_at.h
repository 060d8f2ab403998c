#pragma once
// Rows of a stave's lines at a column, from the stave-line model, for the reading's passes.

#include "recognition/reading/stave_line_model.h"
#include "score/page_arrays.h"

#include <cmath>
#include <cstdint>

// Page y of line n of staves[s] at x (the model's offset rounded half away from zero).
inline int32_t StaveLineRow(const StaveRecord* staves, int32_t s, int32_t n, int32_t x) {
    return staves[s].top + int32_t(std::lround(GetStaveLineY(staves, s, n, x)));
}
inline int32_t StaveBottomLineRow(const StaveRecord* staves, int32_t s, int32_t x) {
    return StaveLineRow(staves, s, staves[s].lineCount > 1 ? staves[s].lineCount - 1 : 0, x);
}
