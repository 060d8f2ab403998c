/*
 * Implements exact fraction arithmetic for musical time. Every operation widens to 64 bits,
 * computes the raw numerator and denominator, and passes them through Make, which moves the sign
 * to the numerator and reduces. The in-place methods overwrite *this, while Sum, Difference,
 * Product, Half and DivideByRatio work on a copy with the same steps. Compare relies on positive
 * denominators, which Make keeps for every result it builds.
 */
#include "output/walker/beat_counter.h"

#include <cstdlib>
#include <numeric>

namespace {

// Normalises a raw fraction: Make(6, -8) first becomes -6/8, and dividing by gcd(6, 8) = 2 gives
// -3/4. A zero numerator skips the division, so 0/8 is stored as it stands.
CBeatCounter Make(int64_t n, int64_t d) {
    if (d < 0)
        n = -n, d = -d;
    if (n != 0) {
        int64_t g = std::gcd(n < 0 ? -n : n, d);
        n /= g, d /= g;
    }
    CBeatCounter value;
    value.numerator = static_cast<int32_t>(n);
    value.denominator = static_cast<int32_t>(d);
    return value;
}

} // namespace

CBeatCounter::CBeatCounter(int32_t n, int32_t d) : numerator(n), denominator(d) {
    Reduce();
}

CBeatCounter CBeatCounter::FromDurationCode(int32_t code, int32_t dots) {
    // Code 5 gives 1/(128 >> 5) = 1/4, and codes from 8 up give 2/1. With code 6 and one dot, part
    // halves to 1/4 and the result is 1/2 + 1/4 = 3/4.
    CBeatCounter d = code >= 8 ? CBeatCounter(2, 1) : CBeatCounter(1, 128 >> code);
    CBeatCounter part = d;
    for (int32_t i = 0; i < dots; ++i) {
        part.HalveInPlace();
        d.Add(part);
    }
    return d;
}

void CBeatCounter::Reduce() {
    *this = Make(numerator, denominator);
}

void CBeatCounter::GetAsShorts(int16_t out[2]) const {
    out[0] = static_cast<int16_t>(numerator);
    out[1] = static_cast<int16_t>(denominator);
}

void CBeatCounter::Add(const CBeatCounter& o) {
    // Both terms are brought over the least common multiple of the denominators: 1/4 + 1/6 uses
    // 12, giving 3 + 2 = 5/12 before Make reduces it.
    int64_t l = std::lcm(static_cast<int64_t>(denominator), static_cast<int64_t>(o.denominator));
    *this = Make(numerator * (l / denominator) + o.numerator * (l / o.denominator), l);
}

void CBeatCounter::Subtract(const CBeatCounter& o) {
    CBeatCounter negative = o;
    // The sign is kept in the numerator, so negating the copy's numerator negates its value.
    negative.numerator = -negative.numerator;
    Add(negative);
}

void CBeatCounter::MultiplyBy(const CBeatCounter& o) {
    *this = Make(static_cast<int64_t>(numerator) * o.numerator,
                 static_cast<int64_t>(denominator) * o.denominator);
}

void CBeatCounter::DivideBy(const CBeatCounter& o) {
    *this = Make(static_cast<int64_t>(numerator) * o.denominator,
                 static_cast<int64_t>(denominator) * o.numerator);
}

void CBeatCounter::HalveInPlace() {
    *this = Make(numerator, static_cast<int64_t>(denominator) * 2);
}

int32_t CBeatCounter::ExpandToDenominator(int32_t d) {
    // A zero denominator, or one that does not divide d, leaves the value unchanged.
    if (denominator == 0 || d % denominator != 0)
        return 0;
    int32_t factor = d / denominator;
    numerator *= factor;
    denominator = d;
    return factor;
}

void CBeatCounter::TakeMax(const CBeatCounter& o) {
    if (o > *this)
        *this = o;
}

CBeatCounter CBeatCounter::Sum(const CBeatCounter& a, const CBeatCounter& b) {
    CBeatCounter s = a;
    s.Add(b);
    return s;
}

CBeatCounter CBeatCounter::Difference(const CBeatCounter& o) const {
    CBeatCounter s = *this;
    s.Subtract(o);
    return s;
}

CBeatCounter CBeatCounter::Product(const CBeatCounter& o) const {
    CBeatCounter s = *this;
    s.MultiplyBy(o);
    return s;
}

CBeatCounter CBeatCounter::Half() const {
    return Make(numerator, static_cast<int64_t>(denominator) * 2);
}

CBeatCounter CBeatCounter::DivideByRatio(const CBeatCounter& ratio) const {
    return Make(static_cast<int64_t>(numerator) * ratio.denominator,
                static_cast<int64_t>(denominator) * ratio.numerator);
}

int32_t CBeatCounter::Compare(const CBeatCounter& o) const {
    // Cross-multiplication orders a/b and c/d correctly only while both denominators are positive.
    int64_t a = static_cast<int64_t>(numerator) * o.denominator;
    int64_t b = static_cast<int64_t>(o.numerator) * denominator;
    return a > b ? 2 : (a < b ? 1 : 0);
}

void CBeatCounter::CommonDenominator(CBeatCounter& a, CBeatCounter& b) {
    // For 1/4 and 1/6 the common denominator is 12, giving 3/12 and 2/12, both left unreduced.
    int32_t c = LeastCommonMultiple(a.denominator, b.denominator);
    a.ExpandToDenominator(c);
    b.ExpandToDenominator(c);
}

int32_t LeastCommonMultiple(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::lcm(static_cast<int64_t>(a), static_cast<int64_t>(b)));
}

bool Divides(int32_t a, int32_t b) {
    // A zero divisor answers false before the modulo is taken, so there is no division by zero.
    return a != 0 && b % a == 0;
}

void FileExporting::CTimeSig::GetNiffNumbers(int16_t out[2]) const {
    out[0] = static_cast<int16_t>(numerator);
    out[1] = static_cast<int16_t>(denominator);
    if (symbol != 0 && numerator == 4 && denominator == 4)
        out[0] = -1, out[1] = -1;
    else if (symbol != 0 && numerator == 2 && denominator == 2)
        out[0] = -2, out[1] = -1;
}

int32_t DurationToDivisions(const CBeatCounter& duration, int32_t divisions) {
    // Quarter-note divisions times 4 give the units per whole note. For example, 1/4 with 480
    // divisions is 1 x (1920 / 4) = 480. With 2 divisions, 3/16 returns the bare numerator 3,
    // because 8 is not a multiple of 16.
    int32_t whole = 4 * divisions;
    if (duration.denominator != 0 && whole % duration.denominator == 0)
        return duration.numerator * (whole / duration.denominator);
    return duration.numerator;
}
