/*
 * Classifies, case-maps and compares single UTF-16 units with small constant tables instead of the
 * C library. IsWideLetter binary-searches kLetterRanges. ToWideLower and ToWideUpper take an ASCII
 * shortcut and otherwise scan kCaseRanges, reading each row forwards for lower case and backwards
 * for upper case. The case predicates are built on those two mappings, and the no-case comparisons
 * lower every unit through ToWideLower before comparing. No state is kept between calls.
 */
#include "platform/wide_text.h"

#include <algorithm>
#include <iterator>

namespace {

// An inclusive unit range. kLetterRanges must stay sorted and non-overlapping because IsWideLetter
// binary-searches it on last.
struct UnitRange {
    char16_t first;
    char16_t last;
};

// Letter ranges of the Basic Multilingual Plane, in order, from the Unicode character database
// (general categories L*), trimmed to the scripts the program meets.
constexpr UnitRange kLetterRanges[] = {
    {0x0041, 0x005A}, {0x0061, 0x007A}, {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA},
    {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x02C1}, {0x02C6, 0x02D1}, {0x02E0, 0x02E4},
    {0x02EC, 0x02EC}, {0x02EE, 0x02EE}, {0x0370, 0x0374}, {0x0376, 0x0377}, {0x037A, 0x037D},
    {0x037F, 0x037F}, {0x0386, 0x0386}, {0x0388, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1},
    {0x03A3, 0x03F5}, {0x03F7, 0x0481}, {0x048A, 0x052F}, {0x0531, 0x0556}, {0x0559, 0x0559},
    {0x0560, 0x0588}, {0x05D0, 0x05EA}, {0x05EF, 0x05F2}, {0x0620, 0x064A}, {0x066E, 0x066F},
    {0x0671, 0x06D3}, {0x06D5, 0x06D5}, {0x0904, 0x0939}, {0x093D, 0x093D}, {0x0950, 0x0950},
    {0x0958, 0x0961}, {0x0E01, 0x0E30}, {0x0E32, 0x0E33}, {0x0E40, 0x0E46}, {0x10A0, 0x10C5},
    {0x10D0, 0x10FA}, {0x1100, 0x11FF}, {0x1E00, 0x1F15}, {0x1F18, 0x1F1D}, {0x1F20, 0x1F45},
    {0x1F48, 0x1F4D}, {0x1F50, 0x1F57}, {0x1F59, 0x1F59}, {0x1F5B, 0x1F5B}, {0x1F5D, 0x1F5D},
    {0x1F5F, 0x1F7D}, {0x1F80, 0x1FB4}, {0x1FB6, 0x1FBC}, {0x1FBE, 0x1FBE}, {0x1FC2, 0x1FC4},
    {0x1FC6, 0x1FCC}, {0x1FD0, 0x1FD3}, {0x1FD6, 0x1FDB}, {0x1FE0, 0x1FEC}, {0x1FF2, 0x1FF4},
    {0x1FF6, 0x1FFC}, {0x2071, 0x2071}, {0x207F, 0x207F}, {0x2090, 0x209C}, {0x2102, 0x2102},
    {0x2107, 0x2107}, {0x210A, 0x2113}, {0x2115, 0x2115}, {0x2119, 0x211D}, {0x2124, 0x2124},
    {0x2126, 0x2126}, {0x2128, 0x2128}, {0x212A, 0x212D}, {0x212F, 0x2139}, {0x2C00, 0x2CE4},
    {0x2D00, 0x2D25}, {0x3005, 0x3006}, {0x3031, 0x3035}, {0x303B, 0x303C}, {0x3041, 0x3096},
    {0x309D, 0x309F}, {0x30A1, 0x30FA}, {0x30FC, 0x30FF}, {0x3105, 0x312F}, {0x3131, 0x318E},
    {0x31A0, 0x31BF}, {0x31F0, 0x31FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA48C},
    {0xA4D0, 0xA4FD}, {0xA640, 0xA66E}, {0xA680, 0xA69D}, {0xA722, 0xA788}, {0xA78B, 0xA7CA},
    {0xAC00, 0xD7A3}, {0xF900, 0xFA6D}, {0xFA70, 0xFAD9}, {0xFB00, 0xFB06}, {0xFB13, 0xFB17},
    {0xFB1D, 0xFB1D}, {0xFB1F, 0xFB28}, {0xFB2A, 0xFB36}, {0xFB50, 0xFBB1}, {0xFE70, 0xFE74},
    {0xFE76, 0xFEFC}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}, {0xFF66, 0xFFBE}, {0xFFC2, 0xFFDC},
};

// Upper-to-lower mappings: units first..last (every unit, or every second one from first when
// step is 2) become unit + delta. The lower-to-upper direction is read from the same rows.
struct CaseRange {
    char16_t first;
    char16_t last;
    // Added to an upper-case unit to get its lower case and subtracted for the reverse; e.g.
    // 0x0178 + (-121) = 0x00FF.
    int32_t delta;
    // 1 for a run of upper cases. 2 for alternating upper/lower pairs, where the upper cases sit
    // at first, first + 2 and so on.
    int32_t step;
};

// Searched linearly from the top in both directions; the first matching row decides the result.
constexpr CaseRange kCaseRanges[] = {
    {0x0041, 0x005A, 32, 1}, {0x00C0, 0x00D6, 32, 1},   {0x00D8, 0x00DE, 32, 1},
    {0x0100, 0x012E, 1, 2},  {0x0132, 0x0136, 1, 2},    {0x0139, 0x0147, 1, 2},
    {0x014A, 0x0176, 1, 2},  {0x0178, 0x0178, -121, 1}, {0x0179, 0x017D, 1, 2},
    {0x01CD, 0x01DB, 1, 2},  {0x01DE, 0x01EE, 1, 2},    {0x01F8, 0x021E, 1, 2},
    {0x0222, 0x0232, 1, 2},  {0x0386, 0x0386, 38, 1},   {0x0388, 0x038A, 37, 1},
    {0x038C, 0x038C, 64, 1}, {0x038E, 0x038F, 63, 1},   {0x0391, 0x03A1, 32, 1},
    {0x03A3, 0x03AB, 32, 1}, {0x03D8, 0x03EE, 1, 2},    {0x0400, 0x040F, 80, 1},
    {0x0410, 0x042F, 32, 1}, {0x0460, 0x0480, 1, 2},    {0x048A, 0x04BE, 1, 2},
    {0x04C0, 0x04C0, 15, 1}, {0x04C1, 0x04CD, 1, 2},    {0x04D0, 0x052E, 1, 2},
    {0x0531, 0x0556, 48, 1}, {0x10A0, 0x10C5, 7264, 1}, {0x1E00, 0x1E94, 1, 2},
    {0x1EA0, 0x1EFE, 1, 2},  {0xFF21, 0xFF3A, 32, 1},
};

// Lower-case letters that have no upper-case partner in the simple mapping.
constexpr char16_t kLowerWithoutUpper[] = {0x00DF, 0x0138, 0x0149, 0x017F, 0x03C2};

// True when unit lies in the row's range at a multiple of step from first. With {0x0100, 0x012E,
// 1, 2}, 0x0102 qualifies but 0x0101 (a lower case) does not. unit is int32_t so that ToWideUpper
// can pass unit - delta below 0 or above 0xFFFF without wrapping.
bool InCaseRange(const CaseRange& range, int32_t unit) {
    return unit >= range.first && unit <= range.last && (unit - range.first) % range.step == 0;
}

// Widening before subtracting keeps the sign right: 0x0041 against 0xFF21 gives -65248. Results
// stay within -65535..65535.
int32_t CompareUnits(char16_t a, char16_t b) {
    return static_cast<int32_t>(a) - b;
}

} // namespace

// lower_bound finds the first row whose last is not below unit; unit is a letter only if that row
// also starts at or before it. E.g. 0x00D7 lands on {0x00D8, 0x00F6} and is rejected, while 0x00C5
// lands on {0x00C0, 0x00D6} and is accepted.
bool IsWideLetter(char16_t unit) {
    const UnitRange* end = std::end(kLetterRanges);
    const UnitRange* range = std::lower_bound(
        std::begin(kLetterRanges), end, unit,
        [](const UnitRange& candidate, char16_t value) { return candidate.last < value; });
    return range != end && range->first <= unit;
}

// Digits here are ASCII 0-9 and the full-width digits U+FF10..U+FF19.
bool IsWideLetterOrDigit(char16_t unit) {
    return (unit >= u'0' && unit <= u'9') || (unit >= 0xFF10 && unit <= 0xFF19) ||
           IsWideLetter(unit);
}

// Units below 0x80 only need A-Z shifted by 32. Other units are looked up as upper cases in
// kCaseRanges and moved by the row's delta; e.g. 0x0410 hits {0x0410, 0x042F, 32, 1} and becomes
// 0x0430.
char16_t ToWideLower(char16_t unit) {
    if (unit < 0x80) { // the common case in file names and keywords
        return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
    }
    for (const CaseRange& range : kCaseRanges) {
        if (InCaseRange(range, unit)) {
            return static_cast<char16_t>(unit + range.delta);
        }
    }
    return unit;
}

char16_t ToWideUpper(char16_t unit) {
    if (unit < 0x80) {
        return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
    }
    for (const CaseRange& range : kCaseRanges) {
        // Reads each row backwards: unit is the lower form of an upper case when unit - delta
        // falls in the row at the right step. E.g. for 0x00FF, 0x00FF - (-121) = 0x0178 matches
        // that row and gives 0x0178; for 0x0101, 0x0101 - 1 = 0x0100 matches {0x0100, 0x012E, 1,
        // 2}.
        if (InCaseRange(range, unit - range.delta)) {
            return static_cast<char16_t>(unit - range.delta);
        }
    }
    return unit;
}

// A unit is upper case exactly when lowering changes it, so an upper case missing from kCaseRanges
// reports false.
bool IsWideUpper(char16_t unit) {
    return ToWideLower(unit) != unit;
}

// A unit is lower case when raising changes it, or when it is one of the listed lower cases
// without a partner, such as 0x00DF.
bool IsWideLower(char16_t unit) {
    return ToWideUpper(unit) != unit ||
           std::find(std::begin(kLowerWithoutUpper), std::end(kLowerWithoutUpper), unit) !=
               std::end(kLowerWithoutUpper);
}

// Stops at the first differing unit or at a terminator both strings share, so count may exceed
// either length. Returns the difference of those units: "abc" against "abd" gives -1, and a
// shorter string sorts first because 0 is below any unit.
int32_t CompareWideN(const char16_t* a, const char16_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (a[i] != b[i] || a[i] == 0) {
            return CompareUnits(a[i], b[i]);
        }
    }
    return 0;
}

// With SIZE_MAX, only a difference or a shared terminator ends the loop.
int32_t CompareWide(const char16_t* a, const char16_t* b) {
    return CompareWideN(a, b, SIZE_MAX);
}

// Works like CompareWideN on the lowered units, so the sign reflects the lower forms: "Abc"
// against "aBD" stops at i = 2 with 'c' - 'd' = -1. The a[i] == 0 test ends the loop at a shared
// terminator.
int32_t CompareWideNoCaseN(const char16_t* a, const char16_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const char16_t lowerA = ToWideLower(a[i]);
        const char16_t lowerB = ToWideLower(b[i]);
        if (lowerA != lowerB || a[i] == 0) {
            return CompareUnits(lowerA, lowerB);
        }
    }
    return 0;
}

int32_t CompareWideNoCase(const char16_t* a, const char16_t* b) {
    return CompareWideNoCaseN(a, b, SIZE_MAX);
}

int32_t CollateWide(const char16_t* a, const char16_t* b) {
    return CompareWide(a, b);
}
