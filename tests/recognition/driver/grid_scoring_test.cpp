// The template scorers and the choice among a training sample's shifted templates, on grids
// whose scores are worked out by hand.

#include "recognition/driver/grid_scoring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An 8-column grid of nibbles: as a template record (header, then cells from offset 8) or as a
// GridSample (two bytes, then cells from offset 2).
struct Grid {
    std::vector<uint8_t> cells; // row-major, one value a cell
    explicit Grid(int32_t rows) : cells(static_cast<size_t>(8 * rows), 0) {}
    uint8_t& At(int32_t row, int32_t column) { return cells[8 * row + column]; }
    void PackInto(uint8_t* out) const {
        for (size_t i = 0; i < cells.size(); i += 2)
            out[i / 2] = static_cast<uint8_t>(cells[i] | cells[i + 1] << 4);
    }
    std::vector<uint8_t> Sample() const {
        std::vector<uint8_t> bytes(2 + cells.size() / 2, 0xEE);
        PackInto(bytes.data() + 2);
        return bytes;
    }
};

// Appends a template record with that mask and header byte 3.
void AppendRecord(std::vector<uint8_t>& records, const Grid& grid, uint8_t mask,
                  uint8_t flags = 0) {
    const size_t at = records.size();
    records.resize(at + 8 + grid.cells.size() / 2, 0);
    records[at + 3] = flags;
    records[at + kTemplateMaskByte] = mask;
    grid.PackInto(records.data() + at + 8);
}

// A template with ink (15) in 18 compared cells, and a sample that agrees except for 10 of them
// read as 1: inkTotal 1440 - 15 * 78 = 270, inkScore 270 - 140, allScore 1440 - 140, so
// (trunc(130 * 100 / 270) + trunc(1300 * 100 / 1440)) / 2 = (48 + 90) / 2 = 69.
void Make69(Grid& templ, Grid& sample) {
    for (int32_t i = 0; i < 18; ++i) {
        const int32_t row = 1 + i / 8, column = i % 8;
        templ.At(row, column) = 15;
        sample.At(row, column) = i < 10 ? 1 : 15;
    }
}

TEST(GridScoring, FullAgreementScoresTheWeight) {
    Grid grid(16);
    for (int32_t r = 0; r < 16; ++r)
        for (int32_t c = 0; c < 8; ++c)
            grid.At(r, c) = static_cast<uint8_t>((r * 3 + c * 5) % 16);
    for (uint8_t mask : {0x00, 0x30, 0xF0}) {
        std::vector<uint8_t> record;
        AppendRecord(record, grid, mask);
        EXPECT_EQ(ScoreGridPrototype16(grid.Sample().data(), record.data() + 6), 100 - (mask >> 4));
    }
    Grid small(8);
    for (int32_t r = 0; r < 8; ++r)
        small.At(r, r) = 12;
    std::vector<uint8_t> record;
    AppendRecord(record, small, 0x20);
    EXPECT_EQ(ScoreGridPrototype8(small.Sample().data(), record.data() + 6), 98 + 4);
}

TEST(GridScoring, MasksIgnoreColumns) {
    Grid templ(16), sample(16);
    for (int32_t r = 0; r < 16; ++r) {
        templ.At(r, 0) = 10;
        sample.At(r, 0) = 10;
        for (int32_t c = 1; c < 8; ++c)
            sample.At(r, c) = 15; // would cost far more than 288 anywhere compared
    }
    std::vector<uint8_t> record;
    AppendRecord(record, templ, 0x07); // seven right columns ignored: cell 0 only
    EXPECT_EQ(ScoreGridPrototype16(sample.Sample().data(), record.data() + 6), 100);
    record.clear();
    AppendRecord(record, templ, 0x0F); // every cell ignored: no ink total
    EXPECT_EQ(ScoreGridPrototype16(sample.Sample().data(), record.data() + 6), 0);
    record.clear();
    AppendRecord(record, templ, 0x00);
    EXPECT_EQ(ScoreGridPrototype16(sample.Sample().data(), record.data() + 6), 0);
}

TEST(GridScoring, HandWorkedPartialScores) {
    Grid templ(16), sample(16);
    Make69(templ, sample);
    // Rows 0, 7, 8 and 15 are never compared.
    for (int32_t c = 0; c < 8; ++c)
        sample.At(0, c) = sample.At(7, c) = sample.At(8, c) = sample.At(15, c) = 15;
    std::vector<uint8_t> record;
    AppendRecord(record, templ, 0);
    EXPECT_EQ(ScoreGridPrototype16(sample.Sample().data(), record.data() + 6), 69);

    // 8x8: a template with 12 in every cell, a sample with 4 where the difference (8) counts:
    // rows of 8 cells cost 64 + 64, so the second row reaches 256 and the third 384 >= 268.
    Grid templ8(8), sample8(8);
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 8; ++c) {
            templ8.At(r, c) = 12;
            sample8.At(r, c) = r < 2 ? 4 : 12;
        }
    record.clear();
    AppendRecord(record, templ8, 0);
    // inkScore and allScore 960 - 128 = 832: (86 + 86) / 2 + 4.
    EXPECT_EQ(ScoreGridPrototype8(sample8.Sample().data(), record.data() + 6), 90);
    sample8.At(2, 0) = 4;
    sample8.At(2, 1) = 4;
    sample8.At(2, 2) = 4;
    EXPECT_EQ(ScoreGridPrototype8(sample8.Sample().data(), record.data() + 6), 0);
}

TEST(GridScoring, BestPrototypeScoreConsultsShiftedCopiesOnlyForNearMisses) {
    Grid templ(16), sample(16);
    Make69(templ, sample);
    struct Case {
        const char* name;
        bool first69;  // else the first record agrees fully
        uint8_t mask;  // of the first record
        uint8_t flags; // header byte 3 of the first record
        int32_t expected;
    };
    const Case cases[] = {
        {"69 stops at once", true, 0x00, 0, 69},
        {"96 is good enough", false, 0x40, 0, 96},
        {"a near miss tries the shifted copies", false, 0x50, 0, 100},
        {"NDST scores the first only", false, 0x50, 0x08, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> group;
        AppendRecord(group, c.first69 ? templ : sample, c.mask, c.flags);
        // The second record would score 0, the third 100.
        Grid far(16);
        for (int32_t r = 0; r < 16; ++r)
            for (int32_t c2 = 0; c2 < 8; ++c2)
                far.At(r, c2) = 15;
        AppendRecord(group, far, 0);
        AppendRecord(group, sample, 0);
        ASSERT_EQ(group.size(), 3u * kTemplate16Bytes);
        EXPECT_EQ(BestPrototypeScore(sample.Sample().data(), group.data()), c.expected);
    }
}

} // namespace
