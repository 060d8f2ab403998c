#pragma once
// Fractions: reduced rationals packed in 32 bits (denominator high, numerator low), the
// engine's note lengths.

#include <cstdint>

#include "engine/core/engine_records.h"

inline constexpr int32_t kFractionPartLimit = 32767;

inline int32_t FractionNumerator(Fraction f) {
    return f & 0xFFFF;
}
inline int32_t FractionDenominator(Fraction f) {
    return (f >> 16) & 0xFFFF;
}
// 1 when the value carries no denominator.
inline int32_t HasNoDenominator(Fraction f) {
    return f < 65536 ? 1 : 0;
}

// gcd by Euclid's remainders; gcd(0, b) = b. A negative value is an engine fault.
int64_t GreatestCommonDivisor(int64_t a, int64_t b);
// The reduced fraction; a negative value, a zero denominator or a reduced part above 32767 is
// an engine fault.
Fraction MakeFraction(int64_t numerator, int64_t denominator);
Fraction ReduceFraction(Fraction f);
// a/1; a outside 0..32767 is an engine fault.
Fraction FractionFromInt(int32_t a);
// Packs without reducing; a denominator outside 1..32767 or a numerator above 32767 is an
// engine fault.
Fraction PackFraction(int32_t numerator, int32_t denominator);
// The reduced sum; a value without a denominator is an engine fault.
Fraction AddFractions(Fraction a, Fraction b);
// -1, 0 or 1; a zero denominator or a numerator above 32767 is an engine fault.
int32_t CompareFractions(Fraction a, Fraction b);
