/*
 * Packs non-negative rationals into 32 bits and keeps them reduced. MakeFraction divides both
 * parts by their gcd before packing, and ReduceFraction and AddFractions both go through it, so
 * equal values built that way share one packed form.
 */
#include "engine/core/fractions.h"

#include "engine/core/engine_fault.h"

int64_t GreatestCommonDivisor(int64_t a, int64_t b) {
    EngineCheck(a >= 0 && b >= 0);
    // The zero test is on a, so gcd(0, b) returns b at once and gcd(0, 0) is 0.
    while (a != 0) {
        int64_t r = b % a;
        b = a;
        a = r;
    }
    return b;
}

Fraction MakeFraction(int64_t numerator, int64_t denominator) {
    EngineCheck(numerator >= 0 && denominator > 0);
    // The denominator is positive, so g is too. A zero numerator gives g equal to the denominator
    // and the fraction 0/1.
    int64_t g = GreatestCommonDivisor(numerator, denominator);
    int64_t n = numerator / g;
    int64_t d = denominator / g;
    EngineCheck(n <= kFractionPartLimit && d <= kFractionPartLimit);
    return static_cast<Fraction>((d << 16) | n);
}

Fraction ReduceFraction(Fraction f) {
    return MakeFraction(FractionNumerator(f), FractionDenominator(f));
}

Fraction FractionFromInt(int32_t a) {
    EngineCheck(a >= 0 && a <= kFractionPartLimit);
    return (1 << 16) | a;
}

Fraction PackFraction(int32_t numerator, int32_t denominator) {
    EngineCheck(denominator >= 1 && denominator <= kFractionPartLimit);
    EngineCheck(numerator >= 0 && numerator <= kFractionPartLimit);
    return (denominator << 16) | numerator;
}

Fraction AddFractions(Fraction a, Fraction b) {
    EngineCheck(HasNoDenominator(a) == 0 && HasNoDenominator(b) == 0);
    // The sum is cross-multiplied in int64: 1/2 + 1/3 gives (2 x 1 + 3 x 1) / 6 = 5/6. Only the
    // reduced parts must stay within 32767.
    int64_t numerator = int64_t{FractionDenominator(a)} * FractionNumerator(b) +
                        int64_t{FractionDenominator(b)} * FractionNumerator(a);
    int64_t denominator = int64_t{FractionDenominator(a)} * FractionDenominator(b);
    return MakeFraction(numerator, denominator);
}

int32_t CompareFractions(Fraction a, Fraction b) {
    EngineCheck(FractionDenominator(a) != 0 && FractionDenominator(b) != 0);
    EngineCheck(FractionNumerator(a) <= kFractionPartLimit &&
                FractionNumerator(b) <= kFractionPartLimit);
    int64_t left = int64_t{FractionNumerator(a)} * FractionDenominator(b);
    int64_t right = int64_t{FractionNumerator(b)} * FractionDenominator(a);
    return left < right ? -1 : (left > right ? 1 : 0);
}
