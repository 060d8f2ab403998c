/*
 * Computes drawing numbers that need no device: circle point counts, sine and cosine tables, slur
 * control points and clipping to the GDI range. Each table getter builds its data once in a
 * function-local static and returns a reference to it.
 */
#include "platform/draw_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Example: radius 10 at quality 2 gives 80, which is cut to 48. Radius 3 at quality 0 gives 3,
// which is under 5 and becomes 4.
int32_t CirclePointCount(int32_t radius, int32_t quality) {
    if (radius < 2)
        return 4;
    int32_t factor = quality == 0 ? 1 : quality == 2 ? 8 : 4;
    int64_t count = static_cast<int64_t>(radius) * factor;
    if (count < 5)
        return 4;
    return static_cast<int32_t>(std::min<int64_t>(count, kCircleMaxPoints));
}

const CirclePointTables& Plot_CirclePoints() {
    static const CirclePointTables tables = [] {
        CirclePointTables t{};
        for (int32_t row = 0; row < kCircleRows; ++row) {
            // Row 0 holds 4 points at the angles pi/2, pi, 3pi/2 and 2pi. Because i starts at 1,
            // each row ends at angle 2pi instead of starting at 0.
            int32_t n = (row + 1) * 4;
            // The step is taken in single precision, as the drawing code has always done.
            float step = 6.2831855f / static_cast<float>(n);
            for (int32_t i = 1; i <= n; ++i) {
                float angle = step * static_cast<float>(i);
                t.cosines[row][i - 1] = std::cos(angle);
                t.sines[row][i - 1] = std::sin(angle);
            }
        }
        return t;
    }();
    return tables;
}

const TrigOutlineTables& Plot_TrigOutline() {
    static const TrigOutlineTables tables = [] {
        TrigOutlineTables t{};
        const double halfPi = std::acos(0.0);
        for (int32_t i = 0; i <= kSlopeSteps; ++i) {
            double slope = static_cast<double>(i) / kSlopeSteps;
            // For i = 0, steep is pi/2, so the steep minus pair is (1, 0) and the shallow minus
            // pair is (0, 1).
            double steep = std::atan2(1.0, slope);
            double shallow = std::atan2(slope, 1.0);
            t.steepCosMinus[i] = static_cast<float>(std::cos(halfPi - steep));
            t.steepSinMinus[i] = static_cast<float>(std::sin(halfPi - steep));
            t.steepCosPlus[i] = static_cast<float>(std::cos(halfPi + steep));
            t.steepSinPlus[i] = static_cast<float>(std::sin(halfPi + steep));
            t.shallowCosMinus[i] = static_cast<float>(std::cos(halfPi - shallow));
            t.shallowSinMinus[i] = static_cast<float>(std::sin(halfPi - shallow));
            t.shallowCosPlus[i] = static_cast<float>(std::cos(halfPi + shallow));
            t.shallowSinPlus[i] = static_cast<float>(std::sin(halfPi + shallow));
        }
        return t;
    }();
    return tables;
}

SlurOutline ComputeSlurOutline(int32_t x0, int32_t y0, int32_t xm, int32_t ym, int32_t x1,
                               int32_t y1, int32_t thickness, int32_t unitScale) {
    // Inner control x positions, kept strictly inside the ends so the curve never folds back.
    auto h = static_cast<int32_t>((static_cast<double>(x0) + xm) / 2.0);
    // With x0 = 0, xm = 10 and x1 = 20, h is 5 and k is 15. If x0 and xm are both 0, h is pushed
    // up to 1.
    if (h <= x0)
        h = x0 + 1;
    auto k = static_cast<int32_t>((static_cast<double>(xm) + x1) / 2.0);
    if (k >= x1)
        k = x1 - 1;
    // A Bezier curve only reaches part of the way to its controls: pull them a third further
    // from the chord's middle so the curve passes near the given middle height.
    int32_t c = ym + (ym - (y0 + y1) / 2) / 3;
    // Example: ends at height 0 with ym = 30 give c = 40. Thickness 7 with unitScale 3 keeps two
    // whole units, so s is 6.
    int32_t unit = unitScale > 0 ? unitScale : 1;
    int32_t steps = std::abs(thickness) / unit;
    int32_t s = thickness < 0 ? -steps * unit : steps * unit;

    SlurOutline outline;
    outline.start = {x0, y0};
    outline.curves[0] = {h, c};
    outline.curves[1] = {k, c};
    outline.curves[2] = {x1, y1};
    // The return edge reuses the end points, so the thickness only lifts the controls and the
    // outline narrows to a point at each end.
    outline.curves[3] = {k, c + s};
    outline.curves[4] = {h, c + s};
    outline.curves[5] = {x0, y0};
    return outline;
}

bool PointInGdiRange(int32_t x, int32_t y) {
    return x >= -kGdiCoordinateLimit && x <= kGdiCoordinateLimit && y >= -kGdiCoordinateLimit &&
           y <= kGdiCoordinateLimit;
}

void NormaliseRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
}

bool ClipRectToGdiLimits(int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    NormaliseRect(x, y, w, h);
    auto clipAxis = [](int32_t& start, int32_t& size) {
        int64_t low = std::max<int64_t>(start, -kGdiCoordinateLimit);
        // 64 bits keep start + size from overflowing. Example: x = -20000 with w = 5000 clips to x
        // = -16383 and w = 1383.
        int64_t high = std::min<int64_t>(static_cast<int64_t>(start) + size, kGdiCoordinateLimit);
        if (high < low)
            return false;
        start = static_cast<int32_t>(low);
        size = static_cast<int32_t>(high - low);
        return true;
    };
    // y is tried only after x succeeds, so x stays clipped when y then fails.
    return clipAxis(x, w) && clipAxis(y, h);
}
