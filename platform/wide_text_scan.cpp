/*
 * Scans null-terminated UTF-16 text for a search pattern, for runs of decimal digits, for letters
 * that read as digits and for East Asian characters. FindWideText slides the pattern along the
 * text, comparing with the case-sensitive or case-folding N-compare of wide_text.h and using
 * IsWideLetter to test the edges of a whole word. ParseIntegers and FixDigitLookalikes each walk
 * the text once, up to its terminator. IsCjkCharacter tests one unit against a small range table,
 * and ContainsCjk applies that test to each unit. No state is kept between calls.
 */
#include "platform/wide_text_scan.h"

#include "platform/wide_text.h"

#include <string>

namespace {

// An inclusive unit range. kCjkRanges must keep its lowest range at index 0, because
// IsCjkCharacter uses that entry as a quick lower bound.
struct UnitRange {
    char16_t first;
    char16_t last;
};

// Hangul Jamo, CJK radicals and Kangxi, Hangzhou numerals, Hiragana, Katakana, Bopomofo, Hangul
// compatibility Jamo, Bopomofo extended, enclosed CJK, the ideographs with extension A, Yi,
// Hangul syllables, compatibility ideographs, and the half- and full-width forms.
constexpr UnitRange kCjkRanges[] = {
    {0x1100, 0x11FF}, {0x2E80, 0x2FD5}, {0x3021, 0x3029}, {0x3038, 0x303A}, {0x3040, 0x309F},
    {0x30A0, 0x30FF}, {0x3100, 0x312F}, {0x3130, 0x318F}, {0x31A0, 0x31B7}, {0x3200, 0x32FF},
    {0x3400, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFF00, 0xFFEF},
};

// Recognised numbers are short; more digits than this in one run are noise.
constexpr int32_t kMaxRunDigits = 15;

// Only 0-9 count, so ParseIntegers treats full-width digits as separators.
bool IsAsciiDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

} // namespace

bool FindWideText(const char16_t* text, const char16_t* pattern, bool caseSensitive, bool wholeWord,
                  int32_t* position) {
    if (text == nullptr || pattern == nullptr) {
        return false;
    }
    const int64_t textLength = static_cast<int64_t>(std::char_traits<char16_t>::length(text));
    const int64_t patternLength = static_cast<int64_t>(std::char_traits<char16_t>::length(pattern));
    // A negative start position counts as 0. A start past the end never enters the loop, so false
    // is returned and *position is left untouched.
    const int64_t first = position != nullptr && *position > 0 ? *position : 0;
    // The condition start + patternLength <= textLength keeps every compare inside the text. An
    // empty pattern matches at the start position itself.
    for (int64_t start = first; start + patternLength <= textLength; ++start) {
        const int32_t difference =
            caseSensitive
                ? CompareWideN(text + start, pattern, static_cast<size_t>(patternLength))
                : CompareWideNoCaseN(text + start, pattern, static_cast<size_t>(patternLength));
        if (difference != 0) {
            continue;
        }
        // text[start + patternLength] is in bounds because of the loop condition; at the end of
        // the text it is the terminator, which is not a letter. Only letters block a whole word,
        // so in "x2cat2" the pattern "cat" matches at 2.
        if (wholeWord && ((start > 0 && IsWideLetter(text[start - 1])) ||
                          IsWideLetter(text[start + patternLength]))) {
            continue;
        }
        // *position is written only on success.
        if (position != nullptr) {
            *position = static_cast<int32_t>(start);
        }
        return true;
    }
    return false;
}

// Each run of digits gives one value; e.g. "a12b3456" stores 12 and 3456 and returns 2. Scanning
// stops after the eighth value even when more digits follow.
int32_t ParseIntegers(const char16_t* text, int32_t values[kMaxParsedIntegers]) {
    int32_t count = 0;
    if (text == nullptr) {
        return 0;
    }
    const char16_t* cursor = text;
    while (*cursor != 0 && count < kMaxParsedIntegers) {
        if (!IsAsciiDigit(*cursor)) {
            ++cursor;
            continue;
        }
        int64_t value = 0;
        // The whole run is consumed, but digits past the 15th are not added. At most 15 digits
        // stay below 10^15, which cannot overflow int64.
        for (int32_t digits = 0; IsAsciiDigit(*cursor); ++cursor, ++digits) {
            if (digits < kMaxRunDigits) {
                value = value * 10 + (*cursor - u'0');
            }
        }
        // Clamped rather than wrapped: "3000000000" stores INT32_MAX.
        values[count++] = value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
    }
    return count;
}

// Only the ASCII letters listed change. The text is rewritten up to its terminator, so it must be
// writable.
void FixDigitLookalikes(char16_t* text) {
    if (text == nullptr) {
        return;
    }
    for (; *text != 0; ++text) {
        switch (*text) {
        case u'B':
            *text = u'8';
            break;
        case u'O':
        case u'o':
            *text = u'0';
            break;
        case u'S':
        case u's':
            *text = u'5';
            break;
        case u'Z':
        case u'z':
            *text = u'2';
            break;
        case u'q':
            *text = u'9';
            break;
        default:
            break;
        }
    }
}

// True for a unit inside any kCjkRanges row; e.g. 0x3042 lies in {0x3040, 0x309F}.
bool IsCjkCharacter(char16_t unit) {
    if (unit < kCjkRanges[0].first) { // all Latin text
        return false;
    }
    for (const UnitRange& range : kCjkRanges) {
        if (unit >= range.first && unit <= range.last) {
            return true;
        }
    }
    return false;
}

// Stops at the first East Asian unit. Null or empty text gives false.
bool ContainsCjk(const char16_t* text) {
    if (text == nullptr) {
        return false;
    }
    for (; *text != 0; ++text) {
        if (IsCjkCharacter(*text)) {
            return true;
        }
    }
    return false;
}
