#pragma once
// What the reading asks of the stave-line model: where a line of a stave runs, its spacing and
// the y of a stave position. Until the model is built, recognition/reading/
// stave_line_model_stand_ins.cpp answers with straight, evenly spaced lines between each stave's
// top and bottom lines; the commit that brings the model deletes it.

#include "score/page_arrays.h"

#include <cstdint>

// y of line n (0 = top) of stave s at x, as an offset below the stave's top y.
float GetStaveLineY(const StaveRecord* staves, int32_t s, int32_t n, int32_t x);
// Distance between adjacent lines of staves[index].
double GetStaveSpacing(const StaveRecord* staves, int32_t count, int32_t index);
// Absolute page y of a stave position (half spaces downwards, 4 on the top line) at x.
int32_t StavePositionToY(const StaveRecord* staves, int32_t count, int32_t index, int32_t x,
                         int32_t position);
