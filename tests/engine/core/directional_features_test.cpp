/*
 * Tests the directional-feature extractor, which turns a binary glyph into fine, coarse and paired
 * byte vectors. It also tests the lookup tables the extractor relies on, and FeatureDistance,
 * which scores features against packed prototype words. InitFeatureTables runs once for the suite
 * before any test, because both the extractor and FeatureDistance read its tables. Compute
 * converts a picture of '#' and '.' rows into one byte per pixel, row after row, and asks for all
 * three vectors in one call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/directional_features.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"

namespace {

class DirectionalFeaturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitFeatureTables(); }

    struct Features {
        uint8_t fine[90];
        uint8_t coarse[40];
        uint8_t paired[12];
    };
    static Features Compute(const std::vector<std::string>& picture) {
        int32_t height = static_cast<int32_t>(picture.size());
        // The width comes from the first row, so the picture must not be empty and every row must
        // be at least that long.
        int32_t width = static_cast<int32_t>(picture[0].size());
        std::vector<uint8_t> image(static_cast<size_t>(width) * height);
        for (int32_t r = 0; r < height; ++r)
            for (int32_t c = 0; c < width; ++c)
                image[r * width + c] = picture[r][c] == '#' ? 1 : 0;
        Features f{};
        ComputeDirectionalFeatures(f.fine, f.coarse, f.paired, image.data(), width, height);
        return f;
    }
};

// Reads the entry at row a, column b of a table with kDirectionTableStride entries per row.
DirectionShare Split(int32_t a, int32_t b) {
    return DirectionSplitTable[a * kDirectionTableStride + b];
}

TEST_F(DirectionalFeaturesTest, TablesHoldTheirValues) {
    EXPECT_EQ(Split(0, 0).axis, 0);
    EXPECT_EQ(Split(0, 0).diagonal, 0);
    // When only one input is 225 the whole share goes to the axis (180) and none to the diagonal.
    // When both are 225 the axis gets 0 and the diagonal 254.
    EXPECT_EQ(Split(225, 0).axis, 180);
    EXPECT_EQ(Split(225, 0).diagonal, 0);
    EXPECT_EQ(Split(0, 225).axis, 180);
    EXPECT_EQ(Split(225, 225).axis, 0);
    EXPECT_EQ(Split(225, 225).diagonal, 254);
    EXPECT_EQ(FeaturePenaltyTable[0][0], 9);
    EXPECT_LT(FeaturePenaltyTable[0][20], 229);
    // Row 0 starts at 9, is still below 229 at distance 20, and is exactly 229 for every distance
    // from 32 up to 255.
    for (int32_t d = 32; d < 256; ++d)
        ASSERT_EQ(FeaturePenaltyTable[0][d], 229) << d;
    // Every row is flat beyond its peak.
    for (int32_t r = 0; r < 256; r += 17) {
        int32_t peak = 0;
        for (int32_t d = 0; d < 256; ++d)
            peak = std::max<int32_t>(peak, FeaturePenaltyTable[r][d]);
        EXPECT_EQ(FeaturePenaltyTable[r][255], peak) << r;
    }
    // Inputs 0, 100 and 4095 compress to 0, 16 and 255.
    EXPECT_EQ(FeatureCompressTable[0], 0);
    EXPECT_EQ(FeatureCompressTable[100], 16);
    EXPECT_EQ(FeatureCompressTable[4095], 255);
}

TEST_F(DirectionalFeaturesTest, AnEmptyGlyphHasNoFeatures) {
    // A blank 9 by 12 glyph must give zero in every byte of all three vectors.
    Features f = Compute(std::vector<std::string>(12, std::string(9, '.')));
    for (uint8_t v : f.fine)
        EXPECT_EQ(v, 0);
    for (uint8_t v : f.coarse)
        EXPECT_EQ(v, 0);
    for (uint8_t v : f.paired)
        EXPECT_EQ(v, 0);
}

TEST_F(DirectionalFeaturesTest, AVerticalBarHasSideEdgesAndAHorizontalBarTopAndBottomEdges) {
    std::vector<std::string> vertical(30, std::string(30, '.'));
    for (auto& row : vertical)
        for (int32_t c = 12; c < 18; ++c)
            row[c] = '#';
    std::vector<std::string> horizontal(30, std::string(30, '.'));
    for (int32_t r = 12; r < 18; ++r)
        horizontal[r] = std::string(30, '#');
    Features v = Compute(vertical);
    Features h = Compute(horizontal);
    // Adds bytes from index first up to, but not including, end.
    auto sum = [](const uint8_t* bytes, int32_t first, int32_t end) {
        int32_t s = 0;
        for (int32_t i = first; i < end; ++i)
            s += bytes[i];
        return s;
    };
    // Fine bytes 0..29 are up and down edges, 30..53 left and right edges.
    EXPECT_GT(sum(v.fine, 30, 54), 4 * sum(v.fine, 0, 30));
    EXPECT_GT(sum(h.fine, 0, 30), 4 * sum(h.fine, 30, 54));
    // Coarse and paired follow the fine picture.
    EXPECT_GT(sum(v.paired, 6, 12), sum(v.paired, 0, 6));
    EXPECT_GT(sum(h.paired, 0, 6), sum(h.paired, 6, 12));
    // The same glyph gives the same bytes.
    Features again = Compute(vertical);
    EXPECT_EQ(std::vector<uint8_t>(v.fine, v.fine + 90),
              std::vector<uint8_t>(again.fine, again.fine + 90));
}

// A null coarse or paired pointer means only fine is computed. The second call shows coarse is
// written once a buffer is given, because its first byte no longer holds the fill value 77.
TEST_F(DirectionalFeaturesTest, FineOnlyCallsLeaveTheOtherVectorsAlone) {
    std::vector<uint8_t> image(20 * 20, 1);
    uint8_t fine[90];
    ComputeDirectionalFeatures(fine, nullptr, nullptr, image.data(), 20, 20);
    uint8_t coarse[40];
    std::fill(coarse, coarse + 40, 77);
    ComputeDirectionalFeatures(fine, coarse, nullptr, image.data(), 20, 20);
    EXPECT_NE(coarse[0], 77);
}

// A width or height of 500 throws EngineFault while 499 is accepted. A feature count of 3 to
// FeatureDistance also throws, since the count must fill whole prototype words.
TEST_F(DirectionalFeaturesTest, OversizedGlyphsAndOddPrototypesAreFaults) {
    std::vector<uint8_t> image(500 * 2, 0);
    uint8_t fine[90];
    EXPECT_THROW(ComputeDirectionalFeatures(fine, nullptr, nullptr, image.data(), 500, 2),
                 EngineFault);
    EXPECT_THROW(ComputeDirectionalFeatures(fine, nullptr, nullptr, image.data(), 2, 500),
                 EngineFault);
    EXPECT_NO_THROW(ComputeDirectionalFeatures(fine, nullptr, nullptr, image.data(), 499, 2));
    uint32_t prototype[2] = {};
    EXPECT_THROW(FeatureDistance(fine, prototype, 3), EngineFault);
}

// Each prototype word holds the means and penalty rows for two features. Features 10 and 200
// against means 12 and 190 differ by 2 and 10, looked up in rows 3 and 0. The all-zero second word
// takes features 0 and 255 to row 0 at distances 0 and 255. A count of 0 gives 0.
TEST_F(DirectionalFeaturesTest, FeatureDistanceSumsThePenaltiesOfEachPair) {
    uint8_t features[4] = {10, 200, 0, 255};
    // Word: first mean 12 with row 3, second mean 190 with row 0.
    uint32_t prototype[2] = {(0u << 24) | (190u << 16) | (3u << 8) | 12u, 0u};
    int32_t expected = FeaturePenaltyTable[3][2] + FeaturePenaltyTable[0][10] +
                       FeaturePenaltyTable[0][0] + FeaturePenaltyTable[0][255];
    EXPECT_EQ(FeatureDistance(features, prototype, 4), expected);
    EXPECT_EQ(FeatureDistance(features, prototype, 0), 0);
}

} // namespace
