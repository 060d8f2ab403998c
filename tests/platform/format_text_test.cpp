/*
 * Tests FormatText, a printf-style formatter that writes UTF-16 text. It covers integer, floating,
 * text and character conversions with flags, width, precision and length modifiers, truncation on
 * overflow, malformed formats and the va_list variant. The result is the count of units written,
 * or -1 on overflow or error. The Format helper prefills its buffer so that a missing terminator
 * shows up as a count mismatch.
 */
#include "platform/format_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Formats into a generous buffer and returns the text; checks that the returned count matches.
template <typename... Args> std::u16string Format(const char16_t* format, Args... args) {
    char16_t buffer[256];
    // Prefilling with non-zero units makes an unterminated result read past the text.
    std::memset(buffer, 0x55, sizeof buffer);
    const int32_t written = FormatText(buffer, 256, format, args...);
    std::u16string text(buffer);
    // The returned count must equal the length up to the terminator.
    EXPECT_EQ(written, static_cast<int32_t>(text.size())) << "format " << text.size();
    return text;
}

// Wraps FormatTextV so that it receives a real va_list built from this call's arguments.
int32_t CallFormatTextV(char16_t* dest, int32_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = FormatTextV(dest, count, format, args);
    va_end(args);
    return result;
}

} // namespace

TEST(FormatText, IntegersWithFlagsWidthAndPrecision) {
    EXPECT_EQ(Format(u"Notevalues: %d\n", 42), u"Notevalues: 42\n");
    // With %05d the sign comes before the zeros: -42 becomes -0042.
    EXPECT_EQ(Format(u"%i|%5d|%-5d|%05d|%+d|% d", -7, 42, 42, -42, 3, 3),
              u"-7|   42|42   |-0042|+3| 3");
    // Precision sets the minimum digits, and with a precision the 0 flag pads with spaces: %08.3d
    // gives "     005".
    EXPECT_EQ(Format(u"%.3d|%8.3d|%08.3d", 5, -5, 5), u"005|    -005|     005");
    EXPECT_EQ(Format(u"%u|%x|%X|%#x|%#o|%o", 4000000000u, 255u, 255u, 255u, 8u, 8u),
              u"4000000000|ff|FF|0xff|010|10");
    EXPECT_EQ(Format(u"%#010x", 255u), u"0x000000ff");
    EXPECT_EQ(Format(u"%*d|%-*d|%.*d", 4, 1, 3, 2, 3, 3), u"   1|2  |003");
    // A negative width taken from * means left-justify at width 4.
    EXPECT_EQ(Format(u"%*d", -4, 1), u"1   ");
    EXPECT_EQ(Format(u"%04x", 0x2Au), u"002a"); // page folder names
}

TEST(FormatText, LengthModifiersReadTheirOwnWidth) {
    // h truncates to 16 bits (70000-65536 = 4464) and hh to 8 bits (300-256 = 44).
    EXPECT_EQ(Format(u"%hd|%hhd|%hu", 70000, 300, 70000), u"4464|44|4464");
    EXPECT_EQ(Format(u"%lld|%I64d|%I64u", -5000000000LL, 5000000000LL, 18446744073709551615ULL),
              u"-5000000000|5000000000|18446744073709551615");
    // l is 32 bits, as with the Windows compilers the formats were written for.
    EXPECT_EQ(Format(u"%ld|%lu|%lx", -3, 4000000000u, 0xABCDu), u"-3|4000000000|abcd");
    EXPECT_EQ(Format(u"%zu|%Iu|%I32d", size_t{123456789012}, size_t{7}, -9), u"123456789012|7|-9");
    // An argument after a 64-bit one is still read from the right place.
    EXPECT_EQ(Format(u"%I64x %d", 0x100000000ULL, 9), u"100000000 9");
}

TEST(FormatText, FloatingPoint) {
    EXPECT_EQ(Format(u"Open took %f secs.", 1.5), u"Open took 1.500000 secs.");
    EXPECT_EQ(Format(u"%.2f|%8.3f|%-8.1f|%08.2f|%+.1f", 3.14159, 2.5, 2.5, -1.5, 2.0),
              u"3.14|   2.500|2.5     |-0001.50|+2.0");
    EXPECT_EQ(Format(u"%e|%.2E|%g|%G", 12345.678, 0.000123, 0.0001, 1e20),
              u"1.234568e+04|1.23E-04|0.0001|1E+20");
    // # keeps the point even with no decimals; 2.5 at .0 rounds to the even 2.
    EXPECT_EQ(Format(u"%#.0f|%.0f", 2.0, 2.5), u"2.|2");
    EXPECT_EQ(Format(u"%06f", 1.0 / 0.0), u"   inf"); // zero padding never applies to inf
    // 0.25 at one place also rounds half to even, giving 0.2.
    EXPECT_EQ(Format(u"%.1Lf", static_cast<long double>(0.25)), u"0.2");
}

TEST(FormatText, TextsAndCharacters) {
    const char16_t* wide = u"Grüße";
    EXPECT_EQ(Format(u"[%s][%ls][%ws]", wide, wide, wide), u"[Grüße][Grüße][Grüße]");
    // Narrow texts are ANSI (Windows-1252) text.
    EXPECT_EQ(Format(u"[%hs][%S]", "caf\xE9", "\x80 5"), u"[café][€ 5]");
    EXPECT_EQ(Format(u"[%8s][%-8s][%.3s][%.2hs]", u"abc", u"abc", u"abcdef", "xyz"),
              u"[     abc][abc     ][abc][xy]");
    // Null text of either width prints as (null).
    EXPECT_EQ(Format(u"[%s][%hs]", static_cast<const char16_t*>(nullptr),
                     static_cast<const char*>(nullptr)),
              u"[(null)][(null)]");
    // %hc and %C take a 1252 byte value, so 0xE9 and 0x80 give é and €; %c takes a wide unit.
    EXPECT_EQ(Format(u"%c%c%hc%C|%3c|%-3c|", u'x', 0x266F, 0xE9, 0x80, u'a', u'b'),
              u"x\u266F\u00E9\u20AC|  a|b  |");
    // %5% prints one percent sign and ignores the width.
    EXPECT_EQ(Format(u"100%% %s%5%", u"done"), u"100% done%");
}

TEST(FormatText, PointerIsAllHexDigits) {
    const std::u16string text = Format(u"%p", reinterpret_cast<void*>(uintptr_t{0xBEEF}));
    // %p pads with zeros to two uppercase hex digits per pointer byte.
    ASSERT_EQ(text.size(), sizeof(void*) * 2);
    EXPECT_EQ(text.substr(text.size() - 4), u"BEEF");
    EXPECT_EQ(text.find_first_not_of(u'0'), text.size() - 4);
}

TEST(FormatText, OverflowTerminatesWhatFitted) {
    char16_t buffer[8];
    EXPECT_EQ(FormatText(buffer, 8, u"%s", u"1234567"), 7); // exactly fits with terminator
    EXPECT_EQ(std::u16string(buffer), u"1234567");
    // On overflow the result is -1, but the 7 units that fit are kept and terminated.
    EXPECT_EQ(FormatText(buffer, 8, u"%d-%d", 12345, 678), -1);
    EXPECT_EQ(std::u16string(buffer), u"12345-6");
    EXPECT_EQ(FormatText(buffer, 8, u"%100d", 1), -1);
    EXPECT_EQ(std::u16string(buffer), u"       ");
    // A count of 1 leaves room only for the terminator.
    EXPECT_EQ(FormatText(buffer, 1, u"x"), -1);
    EXPECT_EQ(buffer[0], 0);
    // A character outside the basic plane is never cut in half.
    EXPECT_EQ(FormatText(buffer, 8, u"123456\U0001D11E"), -1);
    EXPECT_EQ(std::u16string(buffer), u"123456");
    // Guard units after the buffer's end stay untouched.
    char16_t guarded[6] = {0, 0, 0, 0, u'G', u'G'};
    // With count 4, three units and a terminator are written and index 4 is left alone.
    EXPECT_EQ(FormatText(guarded, 4, u"%s", u"overlong"), -1);
    EXPECT_EQ(std::u16string(guarded), u"ove");
    EXPECT_EQ(guarded[4], u'G');
}

TEST(FormatText, MalformedFormatsAreErrors) {
    char16_t buffer[32];
    // A trailing % is an error, but the text before it is kept.
    EXPECT_EQ(FormatText(buffer, 32, u"ab%"), -1);
    EXPECT_EQ(std::u16string(buffer), u"ab");
    EXPECT_EQ(FormatText(buffer, 32, u"x%q"), -1);
    int32_t sink = 0;
    // %n is refused outright.
    EXPECT_EQ(FormatText(buffer, 32, u"%n", &sink), -1); // never writes through an argument
    EXPECT_EQ(sink, 0);
    // A null format still terminates the buffer.
    EXPECT_EQ(FormatText(buffer, 32, nullptr), -1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(FormatText(nullptr, 32, u"x"), -1);
    EXPECT_EQ(FormatText(buffer, 0, u"x"), -1);
    // A number whose rendering is absurdly long is an error, not a wrong text.
    char16_t large[2048];
    // "1." plus 1500 digits is 1502 units and would fit in 2048, so the -1 comes from a rendering
    // limit rather than the buffer size.
    EXPECT_EQ(FormatText(large, 2048, u"%.1500f", 1.0), -1);
}

TEST(FormatText, VariantTakesPreparedArguments) {
    char16_t buffer[32];
    // "Dir" gives 3 units and "0003" gives 4, so 7 in all.
    EXPECT_EQ(CallFormatTextV(buffer, 32, u"%s%04x", u"Dir", 3u), 7);
    EXPECT_EQ(std::u16string(buffer), u"Dir0003");
}
