/*
 * Integer helpers over int32 arrays: maximum search with a parabolic sub-sample peak,
 * local-maximum filtering, piecewise-linear lookup, clamping, a least-squares line fit, record
 * compaction and a packed cost curve.
 */
#include "engine/core/integer_profiles.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/engine_fault.h"

int32_t ArgMaxInRange(const int32_t* values, int32_t first, int32_t last) {
    int32_t best = first;
    for (int32_t i = first + 1; i <= last; ++i)
        if (values[i] > values[best])
            best = i;
    return best;
}

int32_t LastArgMaxInRange(const int32_t* values, int32_t n) {
    int32_t best = 0;
    // Looks at n + 1 values, indices 0..n, and with >= returns the last maximum.
    for (int32_t i = 1; i <= n; ++i)
        if (values[i] >= values[best])
            best = i;
    return best;
}

int32_t PeakPositionInRange(const int32_t* values, int32_t first, int32_t last) {
    int32_t p = ArgMaxInRange(values, first, last);
    int32_t q = p;
    while (q < last && values[q + 1] == values[p])
        ++q;
    // m is the middle of the run of maxima that starts at p.
    int32_t m = (p + q) / 2;
    // At a range end one neighbour is missing, so the position is a whole sample, in units of
    // 1/1024.
    if (m == first || m == last)
        return m * 1024;
    int64_t c = values[m];
    int64_t d = values[m - 1];
    int64_t e = values[m + 1];
    if (std::llabs(c) >= 2097151) {
        c /= 1024;
        d /= 1024;
        e /= 1024;
    }
    if (c == d && c == e)
        return m * 1024;
    // offset is the vertex of the parabola through d, c and e, in 1/1024 steps, rounded half away
    // from zero: d = 2, c = 4, e = 3 gives f = 3 and (1024 + 3) / 6 = 171.
    int64_t f = 2 * c - d - e;
    int64_t rise = (e - d) * 1024;
    int64_t offset = rise >= 0 ? (rise + f) / (2 * f) : (rise - f) / (2 * f);
    return static_cast<int32_t>(m * int64_t{1024} + offset);
}

void KeepLocalMaxima(int32_t* destination, const int32_t* source, int32_t count, int32_t n) {
    CheckEnginePointer(destination);
    CheckEnginePointer(source);
    EngineCheck(count > 0 && n > 0);
    for (int32_t i = 0; i < count; ++i) {
        int32_t v = source[i];
        bool keep = true;
        // Earlier neighbours may equal v but later ones must be smaller. Among equal values within
        // n places only the last survives, and the rest become 0.
        for (int32_t j = i - 1; keep && j >= 0 && j >= i - n; --j)
            keep = source[j] <= v;
        for (int32_t j = i + 1; keep && j < count && j <= i + n; ++j)
            keep = source[j] < v;
        destination[i] = keep ? v : 0;
    }
}

int32_t InterpolateTable(const int32_t* xs, const int32_t* ys, int32_t count, int32_t x) {
    if (x <= xs[0])
        return ys[0];
    if (x >= xs[count - 1])
        return ys[count - 1];
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (lo + 1 < hi) {
        int32_t mid = (lo + hi) / 2;
        if (x == xs[mid])
            return ys[mid];
        if (x < xs[mid])
            hi = mid;
        else
            lo = mid;
    }
    // Linear interpolation truncated toward zero, with xs ascending. With FixedCurveCost's table,
    // x = 250 gives (50 x 400 + 50 x 1600) / 100 = 1000.
    int64_t sum = (int64_t{x} - xs[lo]) * ys[hi] + (int64_t{xs[hi]} - x) * ys[lo];
    return static_cast<int32_t>(sum / (int64_t{xs[hi]} - xs[lo]));
}

int32_t ClampInPlace(int32_t low, int32_t* value, int32_t high) {
    EngineCheck(high >= low);
    int32_t before = *value;
    if (*value < low)
        *value = low;
    else if (*value > high)
        *value = high;
    // Returns the value before clamping, raised to low but not lowered to high.
    return before > low ? before : low;
}

double ScaledCovariance(const int32_t* x, const int32_t* y, int32_t n) {
    int64_t sumXY = 0;
    int64_t sumX = 0;
    int64_t sumY = 0;
    for (int32_t i = 0; i < n; ++i) {
        sumXY += int64_t{x[i]} * y[i];
        sumX += x[i];
        sumY += y[i];
    }
    // n x sum(xy) - sum(x) x sum(y), which is n squared times the covariance.
    return static_cast<double>(n * sumXY - sumX * sumY);
}

double SumIntArray(const int32_t* values, int32_t n) {
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum += values[i];
    return static_cast<double>(sum);
}

void FitLine(const int32_t* ys, const int32_t* xs, FittedLine* result, int32_t n) {
    CheckEnginePointer(result);
    EngineCheck(n > 0);
    result->pointCount = n;
    if (n == 1) {
        result->residual = 0.0;
        result->slope = 0.0;
        result->intercept = ys[0];
        return;
    }
    double sxx = ScaledCovariance(xs, xs, n);
    double sxy = ScaledCovariance(xs, ys, n);
    double syy = ScaledCovariance(ys, ys, n);
    result->slope = sxy / sxx;
    // The n squared factors cancel in the slope, and residual works out to the sum of squared
    // residuals about the line.
    result->residual = (syy - sxy * sxy / sxx) / n;
    result->intercept = (SumIntArray(ys, n) - result->slope * SumIntArray(xs, n)) / n;
}

int32_t CompactRecords(int32_t count, void* records, int32_t recordSize,
                       int32_t (*predicate)(const void* record)) {
    uint8_t* bytes = static_cast<uint8_t*>(records);
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* record = bytes + int64_t{i} * recordSize;
        if (predicate(record) != 0)
            continue;
        if (kept != i)
            std::memmove(bytes + int64_t{kept} * recordSize, record, recordSize);
        ++kept;
    }
    return kept;
}

int64_t FixedCurveCost(int32_t a, int32_t b) {
    static const int32_t kXs[] = {0, 200, 300, 1500, 3000, 6000, 24000};
    static const int32_t kYs[] = {8000, 1600, 400, 0, 800, 4000, 25000};
    int32_t c = InterpolateTable(kXs, kYs, 7, a);
    // For a = 100 and b = 50: c = 4800 and low = 4800 + 30 x 400 = 16800. c goes to the high 32
    // bits and low to the low 32 bits.
    int32_t low = (a < 250 && b < 350) ? c + 30 * (450 - b) : c;
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(c)) << 32) |
                                static_cast<uint32_t>(low));
}
