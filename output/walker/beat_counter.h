#pragma once
// Exact musical time: CBeatCounter is a fraction of a whole note, kept reduced, with no
// floating point and no tick grid. FileExporting::CTimeSig is a time signature that keeps its
// written form (6/8 stays 6/8) and counts as its fraction wherever it is used as a length.
// TupletRatio is a tuplet's note count and unit with the time the whole tuplet takes.
//
// Arithmetic is done in 64 bits and reduced before it is stored, so the values that occur
// (denominators of 128ths times tuplet and metre factors) never overflow on the way.

#include <cstdint>

class CBeatCounter {
public:
    int32_t numerator = 0;
    int32_t denominator = 1; // positive

    CBeatCounter() = default;
    // Stores both and reduces.
    CBeatCounter(int32_t n, int32_t d);

    static CBeatCounter Zero() { return CBeatCounter(); }
    // The duration of a stream value code 0..8 (1/128 .. 1/1, 2/1) with each dot adding half
    // of the part added before: a dotted quarter is 3/8, a double-dotted quarter 7/16.
    static CBeatCounter FromDurationCode(int32_t code, int32_t dots);
    static CBeatCounter UnitOf(const CBeatCounter& value) {
        return CBeatCounter(1, value.denominator);
    }

    // Divides both terms by their greatest common divisor; a zero numerator is left as it is
    // (0/8 stays 0/8 and still compares equal to 0/1).
    void Reduce();
    void GetAsShorts(int16_t out[2]) const;
    bool IsNonZero() const { return numerator != 0; }

    void Add(const CBeatCounter& other);
    void Subtract(const CBeatCounter& other);
    void MultiplyBy(const CBeatCounter& other);
    void DivideBy(const CBeatCounter& other);
    void HalveInPlace();
    // Rewrites the value over d when d is a multiple of the denominator (no reduction);
    // returns d / denominator (0 when it is not a multiple).
    int32_t ExpandToDenominator(int32_t d);
    void TakeMax(const CBeatCounter& other);

    static CBeatCounter Sum(const CBeatCounter& a, const CBeatCounter& b);
    CBeatCounter Difference(const CBeatCounter& other) const;
    CBeatCounter Product(const CBeatCounter& other) const;
    CBeatCounter Half() const;
    // this x (unit denominator / note count) of a ratio read as note count : unit denominator.
    CBeatCounter DivideByRatio(const CBeatCounter& ratio) const;

    // 2 when this is larger, 1 when smaller, 0 when equal.
    int32_t Compare(const CBeatCounter& other) const;
    // Brings both values over their least common denominator (no reduction).
    static void CommonDenominator(CBeatCounter& a, CBeatCounter& b);

    bool operator==(const CBeatCounter& o) const { return Compare(o) == 0; }
    bool operator<(const CBeatCounter& o) const { return Compare(o) == 1; }
    bool operator>(const CBeatCounter& o) const { return Compare(o) == 2; }
    bool operator<=(const CBeatCounter& o) const { return Compare(o) != 2; }
    bool operator>=(const CBeatCounter& o) const { return Compare(o) != 1; }
    CBeatCounter operator+(const CBeatCounter& o) const { return Sum(*this, o); }
    CBeatCounter operator-(const CBeatCounter& o) const { return Difference(o); }
    CBeatCounter operator*(const CBeatCounter& o) const { return Product(o); }
};

int32_t LeastCommonMultiple(int32_t a, int32_t b);
// b mod a = 0.
bool Divides(int32_t a, int32_t b);

namespace FileExporting {

// A time signature: beats over beat unit, never reduced, and the common/cut symbol flag.
// Default 4/4; an entry 0/1 of a time-signature queue means "no change".
class CTimeSig : public CBeatCounter {
public:
    uint8_t symbol = 0;

    CTimeSig() { numerator = 4, denominator = 4; }
    CTimeSig(int32_t beats, int32_t unit, uint8_t symbolFlag = 0) {
        numerator = beats, denominator = unit, symbol = symbolFlag;
    }
    static CTimeSig None() { return CTimeSig(0, 1); }
    // The bar length as a reduced fraction.
    CBeatCounter Length() const { return CBeatCounter(numerator, denominator); }
    bool SameAs(const CTimeSig& o) const {
        return numerator == o.numerator && denominator == o.denominator && symbol == o.symbol;
    }
    // The numbers a NIFF time signature carries: with the symbol flag 4/4 is (-1, -1) and 2/2
    // (-2, -1); every other value is written as it stands.
    void GetNiffNumbers(int16_t out[2]) const;
};

} // namespace FileExporting

// A tuplet: note count over the note unit's denominator (a triplet of eighths is 3/8), the
// time the whole tuplet takes (1/4 for that triplet) and the number of its notes.
struct TupletRatio {
    FileExporting::CTimeSig ratio;
    CBeatCounter total;
    uint8_t noteCount = 0;
};

// A duration n/d of a whole note in MusicXML divisions: n x (4 x divisions / d) when d divides
// 4 x divisions, else n.
int32_t DurationToDivisions(const CBeatCounter& duration, int32_t divisions);
