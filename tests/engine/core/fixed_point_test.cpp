/*
 * Tests the engine's integer math helpers: the fixed-point logarithm, negative exponential and
 * arctangent, rounded square roots, profile and peak helpers, packed fractions, plane geometry,
 * percent scaling by stave space, and a whitespace-separated token reader. The logarithm,
 * exponential and arctangent read tables that InitFixedPointTables fills once for the suite. Most
 * checks pin exact values, so a change in rounding shows up. The loops compare against the
 * floating-point library within stated tolerances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/fractions.h"
#include "engine/core/integer_profiles.h"
#include "engine/core/plane_geometry.h"
#include "engine/core/stave_space_scale.h"
#include "engine/core/text_tokens.h"

namespace {

class FixedPointTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitFixedPointTables(); }
};

TEST_F(FixedPointTest, TablesHoldTheirRoundedValues) {
    EXPECT_EQ(LnTable[0], 0);
    EXPECT_EQ(LnTable[256], 2907270); // ln 2 x 2^22
    // Entry 0 of the power-of-two table is 2^22 and entry 512 is half of it. At index 1024 the
    // arctangent table holds 1608 and the degree table holds 4500.
    EXPECT_EQ(PowerOfTwoTable[0], 4194304u);
    EXPECT_EQ(PowerOfTwoTable[512], 2097152u);
    EXPECT_EQ(AtanTable[0], 0);
    EXPECT_EQ(AtanTable[1024], 1608);
    EXPECT_EQ(AtanDegreeTable[1024], 4500);
}

// Inputs and results are scaled by 2^20. 1048576 is 1.0 and gives 0. 2097152 is 2.0 and gives ln 2
// times 2^20, 726818. The smallest input, 1, gives -14536350.
TEST_F(FixedPointTest, FixedLn) {
    EXPECT_EQ(FixedLn(1048576), 0);
    EXPECT_EQ(FixedLn(2097152), 726818);
    EXPECT_EQ(FixedLn(524288), -726817);
    EXPECT_EQ(FixedLn(1), -14536350);
    // Within a few units of the real logarithm across the range.
    for (uint32_t x : {3u, 1000u, 777777u, 1048577u, 123456789u, 4000000000u}) {
        double expected = std::log(x / 1048576.0) * 1048576.0;
        EXPECT_NEAR(FixedLn(x), expected, 8.0) << x;
    }
}

// Returns e^-x scaled by 2^20: 0 gives 1048576 and 726817 (ln 2) gives about 524288. The result is
// 1 at 14536356 and 0 from 14536357 on. A negative input gives 0.
TEST_F(FixedPointTest, FixedExpNeg) {
    EXPECT_EQ(FixedExpNeg(0), 1048576);
    EXPECT_NEAR(FixedExpNeg(726817), 524288, 1);
    EXPECT_EQ(FixedExpNeg(15263168), 0);
    EXPECT_EQ(FixedExpNeg(-1), 0);
    EXPECT_EQ(FixedExpNeg(14536356), 1);
    EXPECT_EQ(FixedExpNeg(14536357), 0);
    EXPECT_EQ(FixedExpNeg(15263167), 0);
    for (int32_t x : {1000, 100000, 1048576, 3000000, 8000000}) {
        double expected = std::exp(-x / 1048576.0) * 1048576.0;
        EXPECT_NEAR(FixedExpNeg(x), expected, expected * 1e-4 + 2) << x;
    }
}

// Angles are radians times 1024, so 1608 is a right angle and 3217 a half turn. The first argument
// plays the sine part: (0,1) gives 0 and (1,0) gives 1608. On the negative axis the sign of u
// decides between +3217 and -3217. The degree version returns hundredths of a degree, and (0,0)
// gives 0.
TEST_F(FixedPointTest, FixedAtan2) {
    struct Case {
        int32_t u, v, angle;
    } cases[] = {
        {0, 1, 0},       {1, 0, 1608},         {1, 1, 804},    {0, -1, 3217},
        {-1, -1, -2413}, {-1, -100000, -3217}, {-1, 0, -1608}, {1, -1, 2412},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixedAtan2(c.u, c.v), c.angle) << c.u << "," << c.v;
    EXPECT_EQ(FixedAtan2Degrees(1, 1), 4500);
    EXPECT_EQ(FixedAtan2Degrees(1, 0), 9000);
    EXPECT_EQ(FixedAtan2Degrees(0, -1), 18000);
    EXPECT_EQ(FixedAtan2(0, 0), 0);
}

// The result is the root rounded to nearest: 3 (1.73) gives 2, 6 (2.45) gives 2 and 7 (2.65) gives
// 3. Negative inputs give 0, and INT32_MAX gives 46340.
TEST_F(FixedPointTest, IntSqrtRoundsToNearest) {
    struct Case {
        int32_t a, root;
    } cases[] = {{2, 1},
                 {3, 2},
                 {0, 0},
                 {-5, 0},
                 {4, 2},
                 {6, 2},
                 {7, 3},
                 {1000000, 1000},
                 {536870912, 23170},
                 {INT32_MAX, 46340}};
    for (const Case& c : cases)
        EXPECT_EQ(IntSqrt(c.a), c.root) << c.a;
    for (int32_t a = 1; a < 20000; a += 7)
        EXPECT_EQ(IntSqrt(a), std::lround(std::sqrt(double(a)))) << a;
}

// Positions are in 1024ths of an index: a symmetric peak at 2 gives 2048 and a flat top over 2 to
// 4 gives its middle, 3072. A maximum at the first index gives 0.
TEST(IntegerProfiles, PeakPositionRefinesThePeak) {
    const int32_t single[] = {0, 5, 9, 5, 0};
    EXPECT_EQ(PeakPositionInRange(single, 0, 4), 2048);
    const int32_t plateau[] = {0, 4, 8, 8, 8, 4, 0};
    EXPECT_EQ(PeakPositionInRange(plateau, 0, 6), 3 * 1024);
    const int32_t skewed[] = {0, 4, 10, 8, 0};
    // Vertex of the parabola through 4, 10, 8: 2 + 4 / (2 x 8) = 2.25.
    EXPECT_EQ(PeakPositionInRange(skewed, 0, 4), 2304);
    const int32_t atEnd[] = {9, 1, 0};
    EXPECT_EQ(PeakPositionInRange(atEnd, 0, 2), 0);
}

// ArgMaxInRange searches between inclusive bounds and returns the first maximum, 1.
// LastArgMaxInRange returns the last maximum, 3. KeepLocalMaxima writes 0 for every value that
// does not survive, and a reach of 0 throws.
TEST(IntegerProfiles, MaximumFinders) {
    const int32_t values[] = {3, 7, 1, 7, 2};
    EXPECT_EQ(ArgMaxInRange(values, 0, 4), 1);
    EXPECT_EQ(ArgMaxInRange(values, 2, 2), 2);
    EXPECT_EQ(LastArgMaxInRange(values, 4), 3);
    int32_t kept[5];
    KeepLocalMaxima(kept, values, 5, 1);
    // A value survives when nothing within reach on its left is larger and everything within
    // reach on its right is smaller.
    const int32_t expected[] = {0, 7, 0, 7, 0};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(kept[i], expected[i]) << i;
    EXPECT_THROW(KeepLocalMaxima(kept, values, 5, 0), EngineFault);
}

// Between (10,100) and (20,400), x = 15 interpolates to 250. Inputs beyond either end take the end
// value, 400 or 0. FixedCurveCost returns a 64-bit value whose high and low 32-bit halves are
// checked separately.
TEST(IntegerProfiles, InterpolateTable) {
    const int32_t xs[] = {0, 10, 20};
    const int32_t ys[] = {0, 100, 400};
    EXPECT_EQ(InterpolateTable(xs, ys, 3, 15), 250);
    EXPECT_EQ(InterpolateTable(xs, ys, 3, 99), 400);
    EXPECT_EQ(InterpolateTable(xs, ys, 3, -4), 0);
    EXPECT_EQ(InterpolateTable(xs, ys, 3, 10), 100);
    EXPECT_EQ(InterpolateTable(xs, ys, 3, 3), 30);
    EXPECT_EQ(FixedCurveCost(200, 100) >> 32, 1600);
    EXPECT_EQ(static_cast<int32_t>(FixedCurveCost(200, 100)), 1600 + 30 * 350);
    EXPECT_EQ(static_cast<int32_t>(FixedCurveCost(300, 100)), 400);
}

// ClampInPlace returns the value before clamping and writes the clamped one back; a low bound
// above the high bound throws. ScaledCovariance of 0..3 with itself is n times the sum of squares
// minus the squared sum: 4·14 − 6² = 20. FitLine on y = 2x + 1 gives slope 2, intercept 1 and no
// residual. With a single point it gives slope 0 and that point's y as the intercept.
TEST(IntegerProfiles, ClampAndSums) {
    int32_t v = 50;
    EXPECT_EQ(ClampInPlace(0, &v, 10), 50);
    EXPECT_EQ(v, 10);
    v = -3;
    EXPECT_EQ(ClampInPlace(0, &v, 10), 0);
    EXPECT_EQ(v, 0);
    EXPECT_THROW(ClampInPlace(5, &v, 4), EngineFault);
    const int32_t xs[] = {0, 1, 2, 3};
    const int32_t ys[] = {1, 3, 5, 7};
    EXPECT_DOUBLE_EQ(ScaledCovariance(xs, xs, 4), 4 * 14 - 36);
    FittedLine line{};
    FitLine(ys, xs, &line, 4);
    EXPECT_DOUBLE_EQ(line.slope, 2.0);
    EXPECT_DOUBLE_EQ(line.intercept, 1.0);
    EXPECT_NEAR(line.residual, 0.0, 1e-9);
    FitLine(ys, xs, &line, 1);
    EXPECT_EQ(line.slope, 0.0);
    EXPECT_EQ(line.intercept, 1.0);
}

// A fraction packs the denominator in the high 16 bits and the numerator in the low 16 bits. 6/8
// reduces to 3/4, giving (4 << 16) | 3, and 0/5 becomes 0/1. A zero denominator, a negative
// numerator or a numerator of 32768 throws.
TEST(Fractions, ReduceAddAndCompare) {
    EXPECT_EQ(MakeFraction(6, 8), (4 << 16) | 3);
    EXPECT_EQ(MakeFraction(0, 5), (1 << 16) | 0);
    EXPECT_THROW(MakeFraction(5, 0), EngineFault);
    EXPECT_THROW(MakeFraction(-1, 4), EngineFault);
    EXPECT_THROW(MakeFraction(32768, 1), EngineFault);
    EXPECT_EQ(AddFractions(MakeFraction(1, 4), MakeFraction(1, 4)), MakeFraction(1, 2));
    EXPECT_EQ(AddFractions(MakeFraction(1, 3), MakeFraction(1, 6)), MakeFraction(1, 2));
    // The cross products of the largest parts need more than 32 bits.
    EXPECT_EQ(AddFractions(MakeFraction(32767, 32766), MakeFraction(1, 32766)),
              MakeFraction(16384, 16383));
    // A plain 5 has no denominator, so adding it to a fraction throws; FractionFromInt turns it
    // into a fraction first. GreatestCommonDivisor treats 0 as dividing everything, so (0, 7)
    // gives 7, and a negative argument throws.
    EXPECT_THROW(AddFractions(5, MakeFraction(1, 2)), EngineFault);
    EXPECT_EQ(CompareFractions(MakeFraction(1, 3), MakeFraction(1, 2)), -1);
    EXPECT_EQ(CompareFractions(MakeFraction(2, 4), MakeFraction(1, 2)), 0);
    EXPECT_EQ(CompareFractions(MakeFraction(3, 4), MakeFraction(1, 2)), 1);
    EXPECT_EQ(GreatestCommonDivisor(0, 7), 7);
    EXPECT_THROW(GreatestCommonDivisor(-2, 4), EngineFault);
    EXPECT_EQ(HasNoDenominator(5), 1);
    EXPECT_EQ(HasNoDenominator(FractionFromInt(5)), 0);
}

// (0,0) to (3,4) is 5. The signed line distance flips sign across the line. Projecting (5,3) onto
// a segment from 0 to 10 gives 512, halfway in 1024ths. A segment of one point gives INT32_MAX as
// its projection and the rounded point distance as its line distance: √5 from (3,4) to (2,2) gives
// 2.
TEST(PlaneGeometry, DistancesAndProjections) {
    PlanePoint a{0, 0}, b{3, 4};
    EXPECT_EQ(PointDistance(&a, &b), 5);
    EXPECT_THROW(PointDistance(&a, nullptr), EngineFault);
    PlaneSegment horizontal{0, 0, 10, 0};
    PlanePoint below{5, 3};
    EXPECT_EQ(std::abs(SignedLineDistance(&below, &horizontal)), 3);
    PlanePoint above{5, -3};
    EXPECT_EQ(SignedLineDistance(&above, &horizontal), -SignedLineDistance(&below, &horizontal));
    EXPECT_EQ(ProjectOnSegment(&below, &horizontal), 512);
    PlaneSegment point{2, 2, 2, 2};
    EXPECT_EQ(ProjectOnSegment(&below, &point), INT32_MAX);
    EXPECT_EQ(SignedLineDistance(&b, &point), 2);
    EngineBox u{};
    EngineBox b1{0, 5, 10, 8}, b2{-2, 6, 4, 20};
    // UnionBox takes the smaller left and top and the larger right and bottom. MidPoint rounds
    // down: (1 + 4) / 2 gives 2 and (2 + 7) / 2 gives 4.
    UnionBox(&u, &b1, &b2);
    EXPECT_EQ(u.left, -2);
    EXPECT_EQ(u.top, 5);
    EXPECT_EQ(u.right, 10);
    EXPECT_EQ(u.bottom, 20);
    EXPECT_EQ(MidPoint(1, 2, 4, 7).x, 2);
    EXPECT_EQ(MidPoint(1, 2, 4, 7).y, 4);
}

// 50 percent of 20480 gives 10, so 20480 stands for 20 pixels. 100 percent of 1536 gives 2 and
// -100 percent gives -2, so 1.5 rounds away from zero in both directions.
TEST(StaveSpaceScale, PercentOfScaled) {
    struct Case {
        int32_t p, x, pixels;
    } cases[] = {{50, 20480, 10},  {-30, 20480, -6},     {0, 5000, 0},      {100, 1536, 2},
                 {-100, 1536, -2}, {27648, 20480, 5520}, {20479, 1024, 205}};
    for (const Case& c : cases)
        EXPECT_EQ(PercentOfScaled(c.p, c.x), c.pixels) << c.p << " of " << c.x;
    // With PageStaveSpace 0, plus or minus 10 percent still gives plus or minus 1. With 20480, 500
    // percent gives 100. The global is reset to 0 because other tests read it.
    PageStaveSpace = 0;
    EXPECT_EQ(PercentOfPageSpace(10), 1);
    EXPECT_EQ(PercentOfPageSpace(-10), -1);
    PageStaveSpace = 20480;
    EXPECT_EQ(PercentOfPageSpace(500), 100);
    PageStaveSpace = 0;
}

// Blanks, tabs and newlines are skipped. A token longer than size - 1 characters is cut, so
// "abcdef" comes back as "abc" and then "ef". Each call returns the length it stored, and at end
// of file it returns 0 with an empty buffer. IsSpace also counts character 13 as space.
TEST(TextTokens, ReadTextTokenCutsLongTokens) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("  abcdef ghi\n\tj", file);
    std::rewind(file);
    char buffer[4];
    EXPECT_EQ(ReadTextToken(file, buffer, 4), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(ReadTextToken(file, buffer, 4), 2);
    EXPECT_STREQ(buffer, "ef");
    EXPECT_EQ(ReadTextToken(file, buffer, 4), 3);
    EXPECT_STREQ(buffer, "ghi");
    EXPECT_EQ(ReadTextToken(file, buffer, 4), 1);
    EXPECT_STREQ(buffer, "j");
    EXPECT_EQ(ReadTextToken(file, buffer, 4), 0);
    EXPECT_STREQ(buffer, "");
    std::fclose(file);
    EXPECT_EQ(IsSpace(' '), 1);
    EXPECT_EQ(IsSpace(13), 1);
    EXPECT_EQ(IsSpace('a'), 0);
}

} // namespace
