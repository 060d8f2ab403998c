/*
 * Tests the UTF-16 character helpers: letter and case classes across Latin, Greek, Cyrillic and
 * CJK; lower and upper mappings that must undo each other everywhere in the basic plane; and the
 * ordinal, length-limited and case-blind comparisons.
 */
#include "platform/wide_text.h"

#include <gtest/gtest.h>

TEST(WideText, CharacterClasses) {
    struct Case {
        char16_t unit;
        bool letter;
        bool upper;
        bool lower;
    };
    // CJK characters count as letters but are neither upper nor lower case. ß is lower case with
    // no single upper form here, and the multiplication sign is not a letter.
    const Case cases[] = {
        {u'A', true, true, false},        {u'z', true, false, true},
        {u'5', false, false, false},      {u' ', false, false, false},
        {u'\u00C9', true, true, false},   // É
        {u'\u00DF', true, false, true},   // ß
        {u'\u00D7', false, false, false}, // ×
        {u'\u0152', true, true, false},   // Œ
        {u'\u03A9', true, true, false},   // Ω
        {u'\u0436', true, false, true},   // ж
        {u'\u3042', true, false, false},  // あ
        {u'\u6F22', true, false, false},  // 漢
        {u'\u266F', false, false, false}, // ♯
        {u'\u2013', false, false, false}, // –
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWideLetter(c.unit), c.letter) << int(c.unit);
        EXPECT_EQ(IsWideUpper(c.unit), c.upper) << int(c.unit);
        EXPECT_EQ(IsWideLower(c.unit), c.lower) << int(c.unit);
    }
    EXPECT_TRUE(IsWideLetterOrDigit(u'7'));
    EXPECT_TRUE(IsWideLetterOrDigit(u'q'));
    EXPECT_FALSE(IsWideLetterOrDigit(u'-'));
}

TEST(WideText, CaseMappingIsSymmetric) {
    const char16_t pairs[][2] = {
        {u'A', u'a'},     {0x00C0, 0x00E0}, {0x0178, 0x00FF}, {0x0100, 0x0101}, {0x0139, 0x013A},
        {0x017D, 0x017E}, {0x0386, 0x03AC}, {0x038F, 0x03CE}, {0x0401, 0x0451}, {0x042F, 0x044F},
        {0x0531, 0x0561}, {0x1EA0, 0x1EA1}, {0xFF21, 0xFF41}};
    for (const auto& pair : pairs) {
        EXPECT_EQ(ToWideLower(pair[0]), pair[1]) << int(pair[0]);
        EXPECT_EQ(ToWideUpper(pair[1]), pair[0]) << int(pair[1]);
    }
    // Every mapping in the plane goes back where it came from.
    for (int32_t unit = 0; unit < 0x10000; ++unit) {
        const char16_t lower = ToWideLower(static_cast<char16_t>(unit));
        if (lower != unit) {
            ASSERT_EQ(ToWideUpper(lower), unit) << unit;
        }
    }
}

TEST(WideText, Comparisons) {
    EXPECT_EQ(CompareWide(u"abc", u"abc"), 0);
    EXPECT_LT(CompareWide(u"abc", u"abd"), 0);
    EXPECT_GT(CompareWide(u"abc", u"ab"), 0);
    // é is 0xE9, above 'z' at 0x7A, so the comparison treats units as unsigned numbers.
    EXPECT_GT(CompareWide(u"\u00E9", u"z"), 0); // units compare unsigned
    EXPECT_EQ(CompareWideN(u"abcX", u"abcY", 3), 0);
    // The comparison stops at the terminator even when n is larger.
    EXPECT_EQ(CompareWideN(u"ab", u"ab", 10), 0);
    EXPECT_EQ(CompareWideNoCase(u"Score.OPT", u"score.opt"), 0);
    EXPECT_EQ(CompareWideNoCase(u"\u00C9TUDE", u"\u00E9tude"), 0);
    // Ignoring case, 'a' sorts before 'b'. Compared by plain unit values, 'a' (0x61) would come
    // after 'B' (0x42).
    EXPECT_LT(CompareWideNoCase(u"apple", u"Banana"), 0);
    EXPECT_EQ(CompareWideNoCaseN(u"TIFFfile", u"tiffname", 4), 0);
    // Within four units, the terminator after "TIF" is compared against the 'f' of "tiff", so the
    // strings differ.
    EXPECT_NE(CompareWideNoCaseN(u"TIF", u"tiff", 4), 0);
    EXPECT_LT(CollateWide(u"a", u"b"), 0);
}
