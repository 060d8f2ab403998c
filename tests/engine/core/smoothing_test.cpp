/*
 * Checks the engine's fixed-point smoothing routines and its small sorts by running each on a
 * hand-built array and comparing exact values, sums or moments. The one-dimensional smoothers work
 * on a profile in place, pick a kernel from sigma, and either drop or reflect samples past the
 * ends; values too large for the kernel arithmetic are first scaled down and later restored. Bad
 * arguments throw EngineFault.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/engine_fault.h"
#include "engine/core/small_sorts.h"
#include "engine/core/smoothing.h"
#include "engine_test_page.h"

namespace {

using SmoothingTest = EngineTest;

// The expected values fit a separable weight of 1, 4, 5, 4, 1 on each axis: 5·5 = 25 at the pixel,
// 4·5 = 20 beside it, 1·5 = 5 two away on one axis, 1·1 = 1 two away on both.
TEST(FeatureMapSmoothing, ASinglePixelSpreadsAsTheKernel) {
    uint8_t map[32][32] = {};
    map[15][10] = 1;
    int32_t out[30][32];
    SmoothFeatureMap(out, map);
    // The output has two fewer rows than the map, so output row r - 1 holds map row r.
    auto at = [&](int32_t row, int32_t column) { return out[row - 1][column]; };
    EXPECT_EQ(at(15, 10), 25);
    EXPECT_EQ(at(14, 10), 20);
    EXPECT_EQ(at(16, 10), 20);
    EXPECT_EQ(at(15, 9), 20);
    EXPECT_EQ(at(15, 11), 20);
    EXPECT_EQ(at(13, 10), 5);
    EXPECT_EQ(at(15, 8), 5);
    EXPECT_EQ(at(13, 8), 1);
    EXPECT_EQ(at(12, 10), 0);
    int32_t total = 0;
    for (auto& row : out)
        for (int32_t v : row)
            total += v;
    // The pixel is at least two from every edge, so no weight is lost and the total is (1 + 4 + 5
    // + 4 + 1) squared.
    EXPECT_EQ(total, 15 * 15);
}

// Map row 1 is output row 0 and map row 30 is output row 29; a pixel on those rows keeps its full
// centre weight of 25 while the weights reaching past the page are dropped.
TEST(FeatureMapSmoothing, EdgeRowsAndColumnsLoseWhatFallsOutside) {
    uint8_t map[32][32] = {};
    map[1][0] = 9;
    map[30][31] = 9;
    int32_t out[30][32];
    SmoothFeatureMap(out, map);
    EXPECT_EQ(out[0][0], 9 * 25);
    EXPECT_EQ(out[29][31], 9 * 25);
    EXPECT_EQ(out[2][0], 9 * 5); // map row 3, two rows below
    EXPECT_EQ(out[27][31], 9 * 5);
}

// Each kernel is a centre weight, then one side's weights, then a closing zero; both sides are
// applied, so the centre plus twice the rest must make 2048. Each sigma in the list steps to a
// different kernel from the one before it.
TEST(GaussianKernels, EveryKernelSumsTo2048AndIsChosenBySigma) {
    double sigmas[] = {0.1, 0.6, 0.8, 1.0, 1.1, 1.2, 1.3, 1.45, 1.6, 1.7, 1.9, 2.1, 2.2, 2.4,
                       2.6, 2.9, 3.1, 3.4, 3.7, 4.1, 4.4, 4.8,  5.2, 5.7, 6.2, 6.8, 7.4};
    GaussianKernel previous = nullptr;
    for (double sigma : sigmas) {
        GaussianKernel k = SelectGaussianKernel(sigma);
        EXPECT_NE(k, previous) << sigma;
        previous = k;
        int32_t sum = k[0];
        // The loop stops at the first weight that is not positive, which marks the kernel's end.
        for (int32_t j = 1; k[j] > 0; ++j)
            sum += 2 * k[j];
        EXPECT_EQ(sum, 2048) << sigma;
    }
    EXPECT_EQ(SelectGaussianKernel(0.5)[0], 1550);
    EXPECT_EQ(SelectGaussianKernel(0.595)[0], 1206);
    EXPECT_EQ(SelectGaussianKernel(1.0)[0], 782);
    EXPECT_EQ(SelectGaussianKernel(7.336)[0], 106);
    // A sigma of 8.0 gets the same centre weight, 106, as 7.336.
    EXPECT_EQ(SelectGaussianKernel(8.0)[0], 106);
}

TEST_F(SmoothingTest, FlatProfilesStayFlatWithReflectedEnds) {
    for (double sigma : {0.7, 3.0, 7.9, 12.0, 40.0, 100.0, 200.0}) {
        std::vector<int32_t> profile(600, 1000);
        // The narrow smoother takes 7.9 but not 8.5 and the wide one takes 12 to 200 but not 8.0
        // or 256.0 (see the throws below); the final 1 asks for reflected ends, so a flat profile
        // stays flat to within rounding.
        if (sigma > 8)
            GaussianSmoothWide(profile.data(), 600, sigma, 1);
        else
            GaussianSmooth(profile.data(), 600, sigma, 1);
        for (int32_t v : profile)
            ASSERT_NEAR(v, 1000, 1) << sigma;
        // Without reflection the ends fall; far from them the profile stays.
        std::vector<int32_t> plain(4000, 1000);
        // No reflection here; the profile is long enough that its middle, 2000 samples from either
        // end, is out of reach of the widest sigma, 200.
        SmoothProfile(plain.data(), 4000, sigma);
        EXPECT_LT(plain[0], 1000) << sigma;
        EXPECT_NEAR(plain[2000], 1000, 1) << sigma;
    }
}

TEST_F(SmoothingTest, AnImpulseSpreadsSymmetricallyAndKeepsItsMass) {
    for (double sigma : {2.0, 5.0, 20.0, 70.0}) {
        std::vector<int32_t> profile(2001, 0);
        profile[1000] = 1 << 22;
        SmoothProfile(profile.data(), 2001, sigma);
        int64_t mass = 0;
        for (int32_t v : profile)
            mass += v;
        // The 0.2% tolerance on the mass allows for rounding in each output sample.
        EXPECT_NEAR(static_cast<double>(mass), double(1 << 22), (1 << 22) * 0.002) << sigma;
        for (int32_t d = 1; d < 300; ++d)
            ASSERT_NEAR(profile[1000 - d], profile[1000 + d], 2 + profile[1000] / 1000) << sigma;
        // The spread matches the sigma.
        double variance = 0;
        for (int32_t i = 0; i < 2001; ++i)
            variance += double(profile[i]) * (i - 1000) * (i - 1000);
        variance /= double(mass);
        // The square root of the second moment about the centre is the spread, which must come
        // within 12% of sigma.
        EXPECT_NEAR(std::sqrt(variance), sigma, sigma * 0.12) << sigma;
    }
}

TEST_F(SmoothingTest, LargeValuesAreScaledDownAndBack) {
    std::vector<int32_t> profile = {3 << 20, 5, -7};
    // The return value is the shift: 3 << 20 is divided by 4, and each value is rounded to
    // nearest.
    EXPECT_EQ(ScaleDownForSmoothing(profile.data(), 3), 2);
    EXPECT_EQ(profile[0], 3 << 18);
    EXPECT_EQ(profile[1], 1);  // 1.25 rounds to 1
    EXPECT_EQ(profile[2], -2); // -1.75 rounds to -2
    std::vector<int32_t> small = {1000, -1000};
    // Values of ±1000 need no shift.
    EXPECT_EQ(ScaleDownForSmoothing(small.data(), 2), 0);
    std::vector<int32_t> big(50, 3 << 20);
    // GaussianSmooth scales large values down and back itself, so a flat profile of 3 << 20 comes
    // back exact.
    GaussianSmooth(big.data(), 50, 1.0, 1);
    for (int32_t v : big)
        EXPECT_EQ(v, 3 << 20);
    EXPECT_THROW(ScaleDownForSmoothing(nullptr, 3), EngineFault);
}

TEST_F(SmoothingTest, EndsAreLeftOutOrReflected) {
    const int32_t source[] = {10, 20, 30, 40};
    int32_t out[4];
    // Without reflection a missing neighbour is left out, so each end sums twice itself plus its
    // one neighbour at the spacing.
    SmoothAtSpacing(source, out, 4, 1, 0);
    EXPECT_EQ(out[0], 2 * 10 + 20);
    EXPECT_EQ(out[3], 2 * 40 + 30);
    SmoothAtSpacing(source, out, 4, 1, 1);
    EXPECT_EQ(out[0], 2 * 10 + 20 + 30); // below 0: source[1 - j] with j = -1
    EXPECT_EQ(out[3], 2 * 40 + 30 + 40); // past the end: source[2n - 1 - k]
    // Spacings beyond a short profile stay inside it.
    SmoothAtSpacing(source, out, 4, 9, 1);
    // Smoothing into the source array itself is rejected, as are a zero length and sigmas outside
    // each smoother's range.
    EXPECT_THROW(SmoothAtSpacing(source, const_cast<int32_t*>(source), 4, 1, 0), EngineFault);
    EXPECT_THROW(ConvolveKernel(out, source, 0, SelectGaussianKernel(1.0), 1, 0), EngineFault);
    std::vector<int32_t> profile(10, 1);
    EXPECT_THROW(GaussianSmooth(profile.data(), 10, 8.5, 0), EngineFault);
    EXPECT_THROW(GaussianSmoothWide(profile.data(), 10, 8.0, 0), EngineFault);
    EXPECT_THROW(GaussianSmoothWide(profile.data(), 10, 256.0, 0), EngineFault);
}

TEST(SmallSorts, SortByLowHalfReadsTheLowHalfAsSigned) {
    // The key is the low 16 bits read as signed: 65541 is 0x10005 with key 5, 196607 is 0x2FFFF
    // with key -1, and 3 has key 3, giving the order -1, 3, 5.
    int32_t values[] = {65541, 196607, 3};
    SortByLowHalf(values, 3);
    EXPECT_EQ(values[0], 196607);
    EXPECT_EQ(values[1], 3);
    EXPECT_EQ(values[2], 65541);
    std::vector<int32_t> many;
    // Keys run from -500 to 499 with repeats and the high half holds the index, so the two sorts
    // may order equal keys differently; only the keys are compared.
    for (int32_t i = 0; i < 500; ++i)
        many.push_back((((i * 7919) % 1000 - 500) & 0xFFFF) | (i << 16));
    std::vector<int32_t> copy = many;
    SortByLowHalf(many.data(), 500);
    InsertionSortByLowHalf(copy.data(), 500);
    for (int32_t i = 1; i < 500; ++i) {
        ASSERT_LE(int16_t(many[i - 1] & 0xFFFF), int16_t(many[i] & 0xFFFF));
        ASSERT_EQ(int16_t(many[i] & 0xFFFF), int16_t(copy[i] & 0xFFFF));
    }
}

TEST(SmallSorts, InsertionSortPairsIsStable) {
    // Records are five int32s long and sort by the first field, then the second; of the two
    // records keyed (2, 1), 100 stays before 102.
    int32_t records[] = {2, 1, 100, 0, 0, //
                         1, 5, 101, 0, 0, //
                         2, 1, 102, 0, 0, //
                         1, 2, 103, 0, 0};
    InsertionSortPairs(records, 4);
    EXPECT_EQ(records[2], 103);
    EXPECT_EQ(records[7], 101);
    EXPECT_EQ(records[12], 100);
    EXPECT_EQ(records[17], 102);
}

} // namespace
