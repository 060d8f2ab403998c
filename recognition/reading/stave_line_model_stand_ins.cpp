// Stands in for the stave-line model (recognition/reading/stave_line_model.h) until it is built:
// straight, evenly spaced lines between each stave's top and bottom lines. A plain definition:
// the commit that brings the model deletes this file.

#include "recognition/reading/stave_line_model.h"

#include <cmath>

float GetStaveLineY(const StaveRecord* staves, int32_t s, int32_t n, int32_t) {
    const StaveRecord& stave = staves[s];
    if (stave.lineCount <= 1)
        return 0.0f;
    return float(stave.bottom - stave.top) * float(n) / float(stave.lineCount - 1);
}

double GetStaveSpacing(const StaveRecord* staves, int32_t, int32_t index) {
    const StaveRecord& stave = staves[index];
    if (stave.lineSpacing > 0.0)
        return stave.lineSpacing;
    return stave.lineCount > 1 ? double(stave.bottom - stave.top) / (stave.lineCount - 1) : 1.0;
}

int32_t StavePositionToY(const StaveRecord* staves, int32_t count, int32_t index, int32_t,
                         int32_t position) {
    const double half = GetStaveSpacing(staves, count, index) / 2.0;
    return staves[index].top + int32_t(std::lround((position - 4) * half));
}
