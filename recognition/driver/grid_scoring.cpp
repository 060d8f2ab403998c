#include "recognition/driver/grid_scoring.h"

namespace {

constexpr int32_t kCellFull = 15;
constexpr int32_t kPenaltyLimit16 = 288;
constexpr int32_t kPenaltyLimit8 = 268;
constexpr int32_t kNoShiftFlag = 0x08;
// A first score below this is no near miss worth the shifted copies; one at or above this
// needs none.
constexpr int32_t kTryShiftedFrom = 70;
constexpr int32_t kGoodEnough = 96;
// The top and bottom rows and the two across the middle are never compared.
constexpr int32_t kCompared16Rows[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14};

inline uint32_t RowWord(const uint8_t* grid, int32_t row) {
    const uint8_t* p = grid + 2 + 4 * row;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline int32_t Distance(int32_t a, int32_t b) {
    return a > b ? a - b : b - a;
}

// floor(value / 2), also for a penalty that drove a score below zero.
inline int32_t HalfDown(int32_t value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

} // namespace

int32_t ScoreGridPrototype16(const uint8_t* sample, const uint8_t* templateAt6) {
    const int32_t mask = templateAt6[0];
    const int32_t weight = 100 - (mask >> 4);
    const bool ignoreLeft = (mask & 0x08) != 0;
    const int32_t firstRightIgnored = 8 - (mask & 0x07);
    int32_t inkTotal = 1440, inkScore = 1440, allTotal = 1440, allScore = 1440;
    for (int32_t row : kCompared16Rows) {
        const uint32_t t = RowWord(templateAt6, row);
        const uint32_t s = RowWord(sample, row);
        for (int32_t c = 0; c < 8; ++c) {
            const int32_t tv = (t >> (4 * c)) & 0xF;
            const int32_t sv = (s >> (4 * c)) & 0xF;
            if ((c == 0 && ignoreLeft) || c >= firstRightIgnored) {
                inkTotal -= kCellFull;
                inkScore -= kCellFull;
                allTotal -= kCellFull;
                allScore -= kCellFull;
            } else if (tv == 0) {
                inkTotal -= kCellFull;
                inkScore -= kCellFull;
                if (sv > 2)
                    allScore -= sv;
            } else if (sv == 0) {
                if (tv > 2)
                    allScore -= tv;
                if (tv > 4)
                    inkScore -= tv;
            } else {
                const int32_t d = Distance(tv, sv);
                if (d > 6)
                    allScore -= d;
                if (d > 8)
                    inkScore -= d;
            }
        }
        if ((inkTotal - inkScore) + (allTotal - allScore) >= kPenaltyLimit16)
            return 0;
    }
    if (inkTotal == 0)
        return 0;
    return HalfDown(inkScore * weight / inkTotal + allScore * weight / allTotal);
}

int32_t ScoreGridPrototype8(const uint8_t* sample, const uint8_t* templateAt6) {
    const int32_t weight = 100 - (templateAt6[0] >> 4);
    int32_t allScore = 960, inkScore = 960, inkTotal = 960;
    for (int32_t row = 0; row < 8; ++row) {
        const uint32_t t = RowWord(templateAt6, row);
        const uint32_t s = RowWord(sample, row);
        for (int32_t c = 0; c < 8; ++c) {
            const int32_t tv = (t >> (4 * c)) & 0xF;
            const int32_t sv = (s >> (4 * c)) & 0xF;
            if (tv == 0) {
                inkTotal -= kCellFull;
                inkScore -= kCellFull;
                if (sv > 1)
                    allScore -= sv;
            } else if (sv == 0) {
                if (tv > 1) {
                    allScore -= tv;
                    inkScore -= tv;
                }
            } else {
                const int32_t d = Distance(tv, sv);
                if (d > 6) {
                    allScore -= d;
                    inkScore -= d;
                }
            }
        }
        if ((inkTotal - inkScore) + (960 - allScore) >= kPenaltyLimit8)
            return 0;
    }
    if (inkTotal == 0)
        return 0;
    return HalfDown(inkScore * weight / inkTotal + allScore * weight / 960) + 4;
}

int32_t BestPrototypeScore(const uint8_t* sample, const uint8_t* record) {
    const bool noShift = (record[3] & kNoShiftFlag) != 0;
    int32_t best = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t score =
            ScoreGridPrototype16(sample, record + kTemplate16Bytes * i + kTemplateMaskByte);
        if (score > best)
            best = score;
        if ((i == 0 && score < kTryShiftedFrom) || score >= kGoodEnough || noShift)
            break;
    }
    return best;
}
