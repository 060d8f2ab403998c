/*
 * Tests the conversions between UTF-8 and UTF-16. Both directions must round-trip every plane.
 * Malformed UTF-8 becomes U+FFFD replacement characters, a lone surrogate turns into an encoded
 * U+FFFD in the lenient conversion, and the strict conversion reports it as a failure.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, RoundTripsEveryPlane) {
    // U+1D11E takes a surrogate pair in UTF-16 and four bytes in UTF-8. U+FFFF, the top of the
    // basic plane, takes three bytes.
    const std::u16string text = u"A\u00e9\u20ac\U0001D11E\uFFFF";
    const std::string utf8 = "A\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e\xef\xbf\xbf";
    EXPECT_EQ(Utf8FromUtf16(text), utf8);
    EXPECT_EQ(Utf16FromUtf8(utf8), text);
}

TEST(Utf8, IllFormedInputBecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // Overlong forms, encoded surrogates and values above U+10FFFF give one U+FFFD per byte. In
    // the last case the lead 0xE2 is followed by '(', which is not a continuation byte, so the
    // lead becomes U+FFFD, '(' is kept, and the stray 0xA1 becomes a second U+FFFD.
    const Case cases[] = {
        {"\xff", u"\uFFFD"},                               // never a lead byte
        {"a\xc3", u"a\uFFFD"},                             // cut short
        {"\xc0\xaf", u"\uFFFD\uFFFD"},                     // overlong slash
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xe2\x28\xa1", u"\uFFFD(\uFFFD"},                // bad continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16) << c.utf8;

    const char16_t lone[] = {u'x', 0xDC00, 0};
    // The lenient conversion writes the three-byte UTF-8 form of U+FFFD in place of the lone low
    // surrogate 0xDC00.
    EXPECT_EQ(Utf8FromUtf16(lone), "x\xef\xbf\xbd");
    std::string out;
    // The strict conversion returns false for the same input, and the next call shows that it
    // fills out when it succeeds.
    EXPECT_FALSE(Utf8FromUtf16Strict(lone, out));
    EXPECT_TRUE(Utf8FromUtf16Strict(u"ok", out));
    EXPECT_EQ(out, "ok");
}
