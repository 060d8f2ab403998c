/*
 * Checks CBeatCounter's fraction arithmetic and comparison, the values of duration codes with
 * dots, the division of tuplets, conversion to divisions, and CTimeSig's written form and its NIFF
 * number pair.
 */
#include "output/walker/beat_counter.h"

#include <gtest/gtest.h>

namespace {
CBeatCounter F(int32_t n, int32_t d) {
    return CBeatCounter(n, d);
}
void ExpectTerms(const CBeatCounter& v, int32_t n, int32_t d) {
    EXPECT_EQ(v.numerator, n);
    EXPECT_EQ(v.denominator, d);
}
} // namespace

TEST(BeatCounter, ReducesAndComparesOverCommonDenominators) {
    ExpectTerms(F(-6, 8), -3, 4);
    ExpectTerms(F(0, 6), 0, 6); // a zero keeps its denominator
    ExpectTerms(F(0, 1024), 0, 1024);
    EXPECT_EQ(F(0, 8).Compare(F(0, 1)), 0);
    // Compare gives 0 for equal values, 2 when the left value is greater and 1 when it is smaller.
    EXPECT_EQ(F(3, 8).Compare(F(1, 4)), 2);
    EXPECT_EQ(F(1, 4).Compare(F(3, 8)), 1);
    // 3/12 + 1/12 = 4/12, which reduces to 1/3.
    ExpectTerms(F(1, 4) + F(1, 12), 1, 3);
    ExpectTerms(F(1, 4) - F(3, 8), -1, 8);
    ExpectTerms(F(3, 4) * F(2, 3), 1, 2);
    ExpectTerms(F(3, 8).Half(), 3, 16);
    CBeatCounter q = F(1, 4);
    q.DivideBy(F(3, 8));
    ExpectTerms(q, 2, 3);
}

TEST(BeatCounter, DurationCodesWithDots) {
    struct Case {
        // Code c is 2^c/128, and each dot adds half the previous part: code 5 with two dots is 1/4
        // + 1/8 + 1/16 = 7/16.
        int32_t code, dots, n, d;
    } cases[] = {{0, 0, 1, 128}, {4, 0, 1, 8}, {5, 0, 1, 4}, {5, 1, 3, 8},  {5, 2, 7, 16},
                 {7, 0, 1, 1},   {8, 0, 2, 1}, {8, 1, 3, 1}, {6, 3, 15, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code * 10 + c.dots);
        ExpectTerms(CBeatCounter::FromDurationCode(c.code, c.dots), c.n, c.d);
    }
}

TEST(BeatCounter, TupletRatiosAndDivisions) {
    // A triplet of eighths: the whole tuplet takes 1/4, three notes of unit 8.
    ExpectTerms(F(1, 4).DivideByRatio(FileExporting::CTimeSig(3, 8)), 2, 3);
    // Counted as divisions per quarter: 3/8 × 4 × 2 = 3, and 3/4 × 4 × 6 = 18.
    EXPECT_EQ(DurationToDivisions(F(3, 8), 2), 3);
    EXPECT_EQ(DurationToDivisions(F(1, 12), 3), 1);
    EXPECT_EQ(DurationToDivisions(F(1, 3), 1), 1); // 4 is no multiple of 3: the numerator
    EXPECT_EQ(DurationToDivisions(F(3, 4), 6), 18);
}

TEST(TimeSig, KeepsWrittenFormAndNiffNumbers) {
    FileExporting::CTimeSig six(6, 8);
    EXPECT_EQ(six.numerator, 6);
    EXPECT_EQ(six.denominator, 8);
    ExpectTerms(six.Length(), 3, 4);
    FileExporting::CTimeSig def;
    EXPECT_EQ(def.numerator, 4);
    EXPECT_EQ(def.denominator, 4);
    struct Case {
        int32_t beats, unit, flag, a, b;
    } cases[] = {{4, 4, 1, -1, -1}, {2, 2, 1, -2, -1}, {3, 4, 1, 3, 4}, {4, 4, 0, 4, 4}};
    for (const Case& c : cases) {
        int16_t out[2];
        FileExporting::CTimeSig(c.beats, c.unit, static_cast<uint8_t>(c.flag)).GetNiffNumbers(out);
        EXPECT_EQ(out[0], c.a);
        EXPECT_EQ(out[1], c.b);
    }
}
