/*
 * Builds the feature vector that the glyph classes are compared on. The directional features of
 * the image come first, then four shape bytes at 90–93: the box's aspect as an angle byte, its
 * width and height as log bytes relative to the stave space, and a 0. Angles come from the
 * arctangent table in hundredths of a degree and are rescaled by 29/1024, so a quarter turn fills
 * one byte.
 */
#include <algorithm>

#include "engine/core/directional_features.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/symbols/glyph_classes.h"

namespace {

constexpr int32_t kLn4Fixed = 1453635;   // ln 4 in 20-bit fixed point
constexpr int32_t kQuarterTurn = 261000; // 9000 hundredths of a degree x 29

// atan(u / v) in hundredths of a degree for u, v >= 0, not both 0, from the degree table.
int32_t TableAngle(int64_t u, int64_t v) {
    const int64_t low = std::min(u, v);
    const int64_t high = std::max(u, v);
    // The index round(low × 1024 / high) keeps the lookup within 0..1024, and past 45 degrees the
    // angle is taken as the complement of the smaller ratio's angle.
    const int32_t angle = AtanDegreeTable[(low * 1024 + high / 2) / high];
    return u <= v ? angle : 9000 - angle;
}

} // namespace

int32_t LogSizeByte(int32_t length, int32_t staveSpace1024) {
    EngineCheck(staveSpace1024 > 0 && length >= 0 && length < 4096);
    const int64_t lengthFixed = int64_t{length} << 20;
    const int64_t spaceQuarter = int64_t{staveSpace1024} * 256;
    const int64_t numerator = std::min<int64_t>(lengthFixed + spaceQuarter, UINT32_MAX);
    // kLn4Fixed is ln 4 in 20-bit fixed point. When staveSpace1024 is the space × 1024, the two
    // logs differ by ln(length / space + 1/4), so the sum is ln(4 × length / space + 1). The shift
    // keeps 64 steps per unit of ln: length 0 gives 0, and a length of one space gives ln 5 ≈
    // 1.61, which is byte 103.
    const int64_t value =
        int64_t{FixedLn(uint32_t(numerator))} -
        FixedLn(uint32_t(std::min<int64_t>(int64_t{staveSpace1024} * 1024, UINT32_MAX))) +
        kLn4Fixed;
    return int32_t(std::clamp<int64_t>(value >> 14, 0, 255));
}

int32_t VectorAngleByte(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0)
        return 0;
    // Turn the vector back into the first quarter (u >= 0, v > 0), counting the quarter turns.
    int64_t u = dx, v = dy;
    int32_t quarter = 0;
    // Each pass turns (u, v) a quarter turn to (−v, u). A non-zero vector reaches u ≥ 0, v > 0
    // within three turns; for example, (5, 0) becomes (0, 5) with quarter 1.
    while (!(u >= 0 && v > 0)) {
        const int64_t turned = -v;
        v = u;
        u = turned;
        ++quarter;
    }
    // The factor 29/1024 scales 9000 hundredths to about 255. For dx, dy ≥ 0 the byte runs from 0
    // (dx = 0) to 255 (dy = 0); a square box gives 4500, and (130500 + 512) >> 10 = 127.
    return (quarter * kQuarterTurn + TableAngle(u, v) * 29 + 512) >> 10;
}

void ComputeShapeFeatures(uint8_t* features, int32_t width, int32_t height,
                          int32_t staveSpace1024) {
    features[90] = uint8_t(width > 0 || height > 0 ? VectorAngleByte(width, height) : 0);
    features[91] = uint8_t(LogSizeByte(width, staveSpace1024));
    features[92] = uint8_t(LogSizeByte(height, staveSpace1024));
    features[93] = 0;
}

void ComputeGlyphFeatures(uint8_t* features, const uint8_t* image, int32_t width, int32_t height,
                          int32_t staveSpace1024) {
    ComputeDirectionalFeatures(features, nullptr, nullptr, image, width, height);
    ComputeShapeFeatures(features, width, height, staveSpace1024);
}
