#include "engine/core/fixed_point.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/engine_state.h"

int32_t LnTable[kLnTableSize];
uint32_t PowerOfTwoTable[kPowerOfTwoTableSize];
int32_t AtanTable[kAtanTableSize];
int32_t AtanDegreeTable[kAtanTableSize];

namespace {

constexpr int32_t kLn2Scaled22 = 2907270;      // ln 2 x 2^22
constexpr int32_t kLnOffset = 31979972;        // 11 ln 2 x 2^22 plus the shift's rounding
constexpr uint32_t kExpNegFactor = 1512775;    // 16 / ln 2 x 65536
constexpr double kAtanDegreeFactor = 5729.578; // hundredths of a degree per radian
constexpr int32_t kDegreeQuarterTurn = 9000;

// M = x x 1,512,775 / 65,536 formed from byte products of the smaller factor, as the stored
// tables were made with.
uint32_t ScaleToBase2(uint32_t x) {
    uint32_t p = x < kExpNegFactor ? x : kExpNegFactor;
    uint64_t q = x < kExpNegFactor ? kExpNegFactor : x;
    uint64_t m = q * ((p >> 16) & 255) + ((q * ((p >> 8) & 255) + 128) >> 8) +
                 ((q * (p & 255) + 32768) >> 16);
    return static_cast<uint32_t>(m);
}

// The folded angle of FixedAtan2 before the final scaling: the table angle o and the quarter
// turns q of the folds.
// complement is the quarter turn in the table's unit.
int32_t FoldedAngle(int32_t u, int32_t v, const int32_t* table, int32_t complement,
                    int32_t* quarters) {
    int64_t a = u;
    int64_t b = v;
    int32_t q = 0;
    if (a < 0) {
        a = -a;
        b = -b;
        q = -2;
    }
    if (b < 0) {
        int64_t t = a;
        a = -b;
        b = t;
        q += 1;
    }
    *quarters = q;
    int64_t hi = a > b ? a : b;
    int64_t lo = a > b ? b : a;
    if (hi == 0)
        return 0;
    int32_t h = table[(lo * 1024 + hi / 2) / hi];
    // a is the component along the quarter-turn direction; when it is the larger the angle is
    // measured from the quarter turn.
    return a > b ? complement - h : h;
}

} // namespace

void BuildLnTable() {
    for (int32_t i = 0; i < kLnTableSize; ++i)
        LnTable[i] = static_cast<int32_t>(std::lround(std::log(1.0 + i / 256.0) * 4194304.0));
}

void BuildPowerOfTwoTable() {
    for (int32_t i = 0; i < kPowerOfTwoTableSize; ++i)
        PowerOfTwoTable[i] =
            static_cast<uint32_t>(std::lround(std::pow(2.0, -i / 512.0) * 4194304.0));
}

void BuildAtanTable() {
    for (int32_t i = 0; i < kAtanTableSize; ++i)
        AtanTable[i] = static_cast<int32_t>(std::lround(std::atan(i / 1024.0) * 2048.0));
}

void BuildAtanDegreeTable() {
    for (int32_t i = 0; i < kAtanTableSize; ++i)
        AtanDegreeTable[i] =
            static_cast<int32_t>(std::lround(std::atan(i / 1024.0) * kAtanDegreeFactor));
}

ErrorToken InitFixedPointTables() {
    BuildLnTable();
    BuildPowerOfTwoTable();
    BuildAtanTable();
    BuildAtanDegreeTable();
    return nullptr;
}

int32_t FixedLn(uint32_t x) {
    if (x == 0)
        return INT32_MIN;
    uint32_t v = x;
    int32_t k = 0;
    if (v < (1u << 16)) {
        v <<= 16;
        k += 16;
    }
    if (v < (1u << 24)) {
        v <<= 8;
        k += 8;
    }
    if (v < (1u << 28)) {
        v <<= 4;
        k += 4;
    }
    if (v < (1u << 30)) {
        v <<= 2;
        k += 2;
    }
    if (v < (1u << 31)) {
        v <<= 1;
        k += 1;
    }
    int32_t m = static_cast<int32_t>(v >> 23) - 256;
    int64_t f = (v >> 14) & 511;
    int64_t lnMantissa = ((512 - f) * LnTable[m] + f * LnTable[m + 1] + 256) >> 9;
    return static_cast<int32_t>((lnMantissa - int64_t{k} * kLn2Scaled22 + kLnOffset) >> 2);
}

int32_t FixedExpNeg(int32_t x) {
    if (x > kFixedExpNegLimit || x < 0)
        return 0;
    uint32_t t = (ScaleToBase2(static_cast<uint32_t>(x)) + 8) >> 4;
    uint32_t n = t >> 20;
    uint32_t g = t & ((1u << 20) - 1);
    uint32_t i = g >> 11;
    uint32_t h = (g >> 2) & 511;
    uint32_t sum = (512 - h) * PowerOfTwoTable[i] + h * PowerOfTwoTable[i + 1];
    uint32_t shift = 11 + n;
    return shift >= 32 ? 0 : static_cast<int32_t>(sum >> shift);
}

int32_t ToBase2Scale(int32_t a) {
    uint32_t magnitude = static_cast<uint32_t>(std::abs(static_cast<int64_t>(a)));
    int32_t m = static_cast<int32_t>(ScaleToBase2(magnitude));
    return a < 0 ? -m : m;
}

int32_t FixedAtan2(int32_t u, int32_t v) {
    int32_t quarters = 0;
    // The table holds radians x 2048, in which a quarter turn is 3217; the result is halved.
    int32_t o = FoldedAngle(u, v, AtanTable, kEnginePi, &quarters);
    return (o + quarters * kEnginePi) / 2;
}

int32_t FixedAtan2Degrees(int32_t u, int32_t v) {
    int32_t quarters = 0;
    int32_t o = FoldedAngle(u, v, AtanDegreeTable, kDegreeQuarterTurn, &quarters);
    return o + quarters * kDegreeQuarterTurn;
}

int32_t IntSqrt(int32_t a) {
    if (a <= 0)
        return 0;
    // Scale up by 4 while the value stays in range, so the rounding happens on the way down.
    uint32_t value = static_cast<uint32_t>(a);
    uint32_t scale = 1;
    while (value <= 536870911u) {
        value *= 4;
        scale *= 2;
    }
    // Digit-by-digit (bit-pair) square root.
    uint32_t root = 0;
    uint32_t bit = 1u << 30;
    while (bit > value)
        bit >>= 2;
    while (bit != 0) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<int32_t>((scale / 2 + root) / scale);
}

int32_t VectorLength(int32_t dx, int32_t dy) {
    int64_t sum = int64_t{dx} * dx + int64_t{dy} * dy;
    return IntSqrt(sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum));
}
