// The row a recognised glyph sits at: what finds its stave and pitch. An accidental's body is
// not its box's middle: a flat's bowl lies low, a sharp's or natural's centre follows its ink.

#include <algorithm>

#include "engine/core/engine_fault.h"
#include "engine/core/fixed_point.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/glyph_matching.h"
#include "engine/symbols/stave_scaling.h"

namespace {

int32_t NearestStavePercentAt(int32_t row, int32_t column, int32_t p) {
    const int32_t stave = FindNearestEngineStave(row, column);
    CheckEngineIndex(stave, GetEngineStaveCount());
    return std::max(PercentOfStaveSpace(stave, p), 1);
}

int32_t InkCentroidRow(const uint8_t* image, const EngineBox& box) {
    const int32_t width = box.right - box.left;
    int64_t weighted = 0, total = 0;
    for (int32_t r = 0; r < box.bottom - box.top; ++r) {
        int64_t ink = 0;
        for (int32_t c = 0; c < width; ++c)
            ink += image[int64_t{r} * width + c] != 0 ? 1 : 0;
        weighted += r * ink;
        total += ink;
    }
    if (total == 0)
        return (box.top + box.bottom) / 2;
    return box.top + int32_t(DivideRoundHalfAway(weighted, total));
}

// The flat's bowl: the lowest 1.5 spaces, each row's ink right of a third of the rows still to
// come, capped so the stem's full rows do not pull the mean.
int32_t FlatAnchorY(const uint8_t* image, const EngineBox& box) {
    const int32_t width = box.right - box.left;
    const int32_t height = box.bottom - box.top;
    const int32_t centreX = (box.left + box.right) / 2;
    const int32_t reach = NearestStavePercentAt((box.top + box.bottom) / 2, centreX, 150);
    const int32_t used = std::min(reach, height);
    const int32_t cap = (width + 3) / 6;
    int64_t weighted = 0, total = 0;
    for (int32_t i = 0; i < used; ++i) {
        const int32_t row = height - used + i;
        const int32_t still = used - i;
        int32_t ink = 0;
        for (int32_t c = still / 3; c < width; ++c)
            ink += image[int64_t{row} * width + c] != 0 ? 1 : 0;
        ink = std::min(ink, cap);
        weighted += int64_t{row} * ink;
        total += ink;
    }
    if (total == 0)
        return box.bottom - NearestStavePercentAt(box.bottom - 1, centreX, 70);
    return box.top + int32_t(DivideRoundHalfAway(weighted, total));
}

} // namespace

int32_t GlyphAnchorY(const uint8_t* image, const GlyphCandidates& candidates,
                     const EngineBox& box) {
    for (int32_t i = 0; i < candidates.count; ++i) {
        const int32_t code = candidates.items[i].code;
        if (code == 91 || code == 94)
            return FlatAnchorY(image, box);
        if (code == 90 || code == 92 || code == 93 || code == 95)
            return InkCentroidRow(image, box);
    }
    return (box.top + box.bottom) / 2;
}
