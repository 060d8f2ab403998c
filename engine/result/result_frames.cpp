/*
 * Turns page pixel positions into the page result's units and frames. ToResultUnits does all the
 * scaling. PagePointToResult deskews a point with the offsets from ResultRowOffset and
 * ResultColumnOffset before scaling it. The stave functions measure from a stave's first column
 * and from its top or bottom line, and SystemRelativePoint adds the stave's drop below its
 * system's top. All of them read the shared page state (PageStaveSpace, PageSkew, PageBits) and
 * the engine staves.
 */
#include "engine/result/result_frames.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/stave_space_scale.h"
#include "engine/result/result_records.h"
#include "engine/symbols/engine_staves.h"

namespace {

// Lengths at or beyond this many pixels do not fit the fixed-point product.
constexpr int32_t kResultLengthLimit = 0x1ffff;

} // namespace

int32_t ToResultUnits(int32_t pixels) {
    // 0x1ffff x 16384 is 2147467264, just under 2^31, so an in-range length keeps the product
    // within int32.
    EngineCheck(pixels > -kResultLengthLimit && pixels < kResultLengthLimit);
    EngineCheck(PageStaveSpace > 0);
    const int64_t q = int64_t{pixels} * 16384;
    const int64_t s = PageStaveSpace;
    // Rounds q / s to an even integer, with halves going away from zero; with PageStaveSpace 20480
    // and 20 pixels, (327680 + 20480) / 40960 = 8, which gives 16.
    return static_cast<int32_t>(q >= 0 ? 2 * ((q + s) / (2 * s)) : 2 * ((q - s) / (2 * s)));
}

int32_t ResultRowOffset() {
    return PageSkew > 0 ? static_cast<int32_t>(int64_t{PageSkew} * PageBits.width) : 0;
}

int32_t ResultColumnOffset() {
    return PageSkew <= 0 ? static_cast<int32_t>(-int64_t{PageSkew} * PageBits.height) : 0;
}

ResultPoint PagePointToResult(int32_t row, int32_t column) {
    const EnginePoint p =
        DeskewPointWithOffsets(ResultRowOffset(), row, column, ResultColumnOffset());
    return {ToResultUnits(p.y), ToResultUnits(p.x)};
}

int32_t StaveRelativeX(int32_t stave, int32_t column) {
    const int32_t first = GetEngineStaveFirstColumn(stave);
    return column < first ? 0 : ToResultUnits(column - first);
}

int32_t StaveRelativeY(int32_t stave, int32_t row, int32_t column) {
    const int32_t lines = GetEngineStaveLineCount(stave);
    const int32_t top = GetEngineStaveLineY(stave, 0, column);
    const int32_t bottom = GetEngineStaveLineY(stave, lines - 1, column);
    // At least 1, so the divisions in sixteenths never divide by zero.
    const int32_t space = std::max(PercentOfScaled(100, GetEngineStaveSpace(stave)), 1);
    const int32_t half = space / 2;
    auto sixteenths = [space, half](int64_t d) {
        const int64_t s = 16 * d;
        return static_cast<int32_t>(s >= 0 ? (s + half) / space : (s - half) / space);
    };
    // A row on the bottom line of a five-line stave gives 4 x kResultUnitsPerSpace whatever the
    // stave's pixel height.
    if (row < (top + bottom) / 2)
        return sixteenths(int64_t{row} - top);
    return sixteenths(int64_t{row} - bottom) + kResultUnitsPerSpace * (lines - 1);
}

ResultPoint SystemRelativePoint(int32_t system, int32_t stave, int32_t row, int32_t column) {
    const StaveCorners staveCorners = GetEngineStaveCorners(system, GetEngineStaveInSystem(stave));
    const StaveCorners systemCorners = GetEngineSystemCorners(system);
    // The stave frame row plus the stave top's drop below the system top, both in result units.
    return {StaveRelativeY(stave, row, column) +
                ToResultUnits(staveCorners.topLeft.y - systemCorners.topLeft.y),
            StaveRelativeX(stave, column)};
}

ResultPoint StaveRowAndColumn(int32_t stave, int32_t row, int32_t column) {
    return {StaveRelativeY(stave, row, column),
            ToResultUnits(column - GetEngineStaveFirstColumn(stave))};
}

ResultPoint StavePoint(int32_t stave, int32_t row, int32_t column) {
    return {StaveRelativeY(stave, row, column), StaveRelativeX(stave, column)};
}
