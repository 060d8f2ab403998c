/*
 * Tests the text scanning helpers. FindWideText searches from a start position, optionally
 * ignoring case and requiring whole words. ParseIntegers collects runs of digits,
 * FixDigitLookalikes replaces letters that OCR confuses with digits, and the CJK test checks the
 * edges of each character range.
 */
#include "platform/wide_text_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FindWideText, SearchesFromPositionWithCaseAndWholeWordRules) {
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        bool caseSensitive;
        bool wholeWord;
        int32_t from;
        int32_t found; // -1: not found
    };
    // position is both the start index and, on success, the match index. With whole words, "ab" at
    // index 1 of "cab ab" follows the letter 'c', so the match at 4 is taken. A start past the
    // end, 5 in a 3-unit text, finds nothing.
    const Case cases[] = {
        {u"cab ab", u"ab", true, true, 0, 4},
        {u"cab ab", u"ab", true, false, 0, 1},
        {u"cab ab", u"ab", true, false, 2, 4},
        {u"Allegro ma non troppo", u"TROPPO", false, true, 0, 15},
        {u"Allegro ma non troppo", u"TROPPO", true, true, 0, -1},
        {u"D.C. al Fine", u"fine", false, true, 0, 8},
        {u"Finest", u"fine", false, true, 0, -1},
        {u"rit.", u"rit", true, true, 0, 0},           // punctuation is not a letter
        {u"\u00E9coute", u"coute", true, true, 0, -1}, // é is a letter
        {u"ab", u"abc", true, false, 0, -1},
        {u"abc", u"c", true, false, 5, -1},
    };
    for (const Case& c : cases) {
        int32_t position = c.from;
        const bool found = FindWideText(c.text, c.pattern, c.caseSensitive, c.wholeWord, &position);
        EXPECT_EQ(found, c.found >= 0) << "pattern at " << c.found;
        if (c.found >= 0) {
            EXPECT_EQ(position, c.found);
        } else {
            // When the search fails, the caller's position stays as it was.
            EXPECT_EQ(position, c.from); // left alone on failure
        }
    }
    // A null position pointer is accepted, and the search starts from the beginning.
    EXPECT_TRUE(FindWideText(u"x ab", u"ab", true, true, nullptr));
}

TEST(ParseIntegers, RunsOfDigits) {
    struct Case {
        const char16_t* text;
        std::vector<int32_t> values;
    };
    // At most eight values come back, so the count stops before 9 and 10. Signs are not read, so
    // "-4" gives 4. In the case with 21 digits, the first 15 are all zeros, so that run reads as
    // 0.
    const Case cases[] = {
        {u"12/8 and 3", {12, 8, 3}},
        {u"1 2 3 4 5 6 7 8 9 10", {1, 2, 3, 4, 5, 6, 7, 8}},
        {u"-4+5", {4, 5}},
        {u"no numbers", {}},
        {u"007.", {7}},
        {u"1.2.", {1, 2}},
        // Only the first 15 digits of a run count; beyond int32 the value saturates.
        {u"12345678901234567890 9", {INT32_MAX, 9}},
        {u"000000000000000123456 4", {0, 4}},
        {u"2147483647", {2147483647}},
    };
    for (const Case& c : cases) {
        int32_t values[kMaxParsedIntegers] = {};
        const int32_t count = ParseIntegers(c.text, values);
        EXPECT_EQ(std::vector<int32_t>(values, values + count), c.values);
    }
}

TEST(FixDigitLookalikes, ReplacesOnlyTheConfusedLetters) {
    // Every S, O, q, B, o, Z, s and z becomes a digit, while b, A and the existing digit stay as
    // they are.
    std::u16string text = u"SOq BoZszb A1";
    FixDigitLookalikes(text.data());
    EXPECT_EQ(text, u"509 80252b A1");
    char16_t empty[1] = {0};
    FixDigitLookalikes(empty);
    EXPECT_EQ(empty[0], 0);
}

TEST(ContainsCjk, RangesAreInclusive) {
    EXPECT_TRUE(ContainsCjk(u"Title \u3042"));
    EXPECT_FALSE(ContainsCjk(u"Sonate \u00E9 \u266F"));
    EXPECT_FALSE(ContainsCjk(u""));
    // The values pair points just inside and just outside each range edge, such as 0x11FF inside
    // and 0x1200 outside, or 0xD7A3 inside and 0xD7A4 outside.
    const char16_t inside[] = {0x1100, 0x11FF, 0x2FD5, 0x3021, 0x303A, 0x31B7, 0x4E00,
                               0x9FFF, 0xAC00, 0xD7A3, 0xF900, 0xFF01, 0xFFEF};
    const char16_t outside[] = {0x10FF, 0x1200, 0x2FD6, 0x3020, 0x302A, 0x3037,
                                0x303B, 0x31B8, 0xD7A4, 0xFFF0, 0x00C0};
    for (char16_t unit : inside) {
        EXPECT_TRUE(IsCjkCharacter(unit)) << int(unit);
    }
    for (char16_t unit : outside) {
        EXPECT_FALSE(IsCjkCharacter(unit)) << int(unit);
    }
}
