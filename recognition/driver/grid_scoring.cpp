#include "recognition/driver/grid_scoring.h"

#include <array>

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

// What one cell costs, by template value t and sample value s (index t << 4 | s), packed so that
// the 8 cells of a row add up in one word: byte 0 the all-cells penalty, byte 1 the ink penalty,
// byte 2 the 15 an empty template cell takes from the ink total (and the ink score). A field
// holds at most 8 x 15.
struct CellCosts {
    std::array<uint32_t, 256> cost16;
    std::array<uint32_t, 256> cost8;
};

constexpr uint32_t Pack(int32_t allPenalty, int32_t inkPenalty, bool emptyTemplate) {
    return static_cast<uint32_t>(allPenalty) | static_cast<uint32_t>(inkPenalty) << 8 |
           static_cast<uint32_t>(emptyTemplate ? kCellFull : 0) << 16;
}

constexpr CellCosts MakeCellCosts() {
    CellCosts costs{};
    for (int32_t t = 0; t < 16; ++t) {
        for (int32_t s = 0; s < 16; ++s) {
            const int32_t d = t > s ? t - s : s - t;
            uint32_t c16, c8;
            if (t == 0) {
                c16 = Pack(s > 2 ? s : 0, 0, true);
                c8 = Pack(s > 1 ? s : 0, 0, true);
            } else if (s == 0) {
                c16 = Pack(t > 2 ? t : 0, t > 4 ? t : 0, false);
                c8 = Pack(t > 1 ? t : 0, t > 1 ? t : 0, false);
            } else {
                c16 = Pack(d > 6 ? d : 0, d > 8 ? d : 0, false);
                c8 = Pack(d > 6 ? d : 0, d > 6 ? d : 0, false);
            }
            costs.cost16[t << 4 | s] = c16;
            costs.cost8[t << 4 | s] = c8;
        }
    }
    return costs;
}
constexpr CellCosts kCellCosts = MakeCellCosts();

inline uint32_t RowWord(const uint8_t* grid, int32_t row) {
    const uint8_t* p = grid + 2 + 4 * row;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The packed costs of cells first..last-1 of a row.
inline uint32_t RowCost(const std::array<uint32_t, 256>& costs, uint32_t t, uint32_t s,
                        int32_t first, int32_t last) {
    uint32_t sum = 0;
    for (int32_t c = first; c < last; ++c) {
        const int32_t shift = 4 * c;
        sum += costs[((t >> shift) & 0xF) << 4 | ((s >> shift) & 0xF)];
    }
    return sum;
}

// floor(value / 2), also for a penalty that drove a score below zero.
inline int32_t HalfDown(int32_t value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

} // namespace

int32_t ScoreGridPrototype16(const uint8_t* sample, const uint8_t* templateAt6) {
    const int32_t mask = templateAt6[0];
    const int32_t weight = 100 - (mask >> 4);
    const int32_t first = (mask & 0x08) != 0 ? 1 : 0;
    const int32_t last = 8 - (mask & 0x07);
    // Ignored cells take 15 from every total and score alike: no penalty.
    const int32_t compared = last > first ? last - first : 0;
    const int32_t ignoredTotal = 12 * (8 - compared) * kCellFull;
    int32_t allPenalty = 0, inkPenalty = 0, emptyTotal = 0;
    for (int32_t row : kCompared16Rows) {
        const uint32_t cost = RowCost(kCellCosts.cost16, RowWord(templateAt6, row),
                                      RowWord(sample, row), first, last);
        allPenalty += cost & 0xFF;
        inkPenalty += (cost >> 8) & 0xFF;
        emptyTotal += cost >> 16;
        if (allPenalty + inkPenalty >= kPenaltyLimit16)
            return 0;
    }
    const int32_t allTotal = 1440 - ignoredTotal;
    const int32_t inkTotal = allTotal - emptyTotal;
    if (inkTotal == 0)
        return 0;
    const int32_t inkScore = inkTotal - inkPenalty;
    const int32_t allScore = allTotal - allPenalty;
    return HalfDown(inkScore * weight / inkTotal + allScore * weight / allTotal);
}

int32_t ScoreGridPrototype8(const uint8_t* sample, const uint8_t* templateAt6) {
    const int32_t weight = 100 - (templateAt6[0] >> 4);
    int32_t allPenalty = 0, inkPenalty = 0, emptyTotal = 0;
    for (int32_t row = 0; row < 8; ++row) {
        const uint32_t cost =
            RowCost(kCellCosts.cost8, RowWord(templateAt6, row), RowWord(sample, row), 0, 8);
        allPenalty += cost & 0xFF;
        inkPenalty += (cost >> 8) & 0xFF;
        emptyTotal += cost >> 16;
        if (allPenalty + inkPenalty >= kPenaltyLimit8)
            return 0;
    }
    const int32_t inkTotal = 960 - emptyTotal;
    if (inkTotal == 0)
        return 0;
    const int32_t inkScore = inkTotal - inkPenalty;
    const int32_t allScore = 960 - allPenalty;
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
