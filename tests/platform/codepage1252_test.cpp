/*
 * Tests conversion between Windows-1252 bytes and UTF-16 units. It covers the byte-to-unit lookup,
 * the reverse lookup that can fail, and encoding and decoding of whole texts.
 */
#include "platform/codepage1252.h"

#include <gtest/gtest.h>

#include <string>

TEST(Codepage1252, EveryByteRoundTrips) {
    // Each of the 256 bytes must map to a unit that maps back to the same byte, including bytes
    // that map to a unit of their own value.
    for (int32_t value = 0; value < 256; ++value) {
        const char16_t unit = Cp1252ToUnit(static_cast<uint8_t>(value));
        uint8_t back = 0;
        ASSERT_TRUE(UnitToCp1252(unit, &back)) << value;
        EXPECT_EQ(back, value);
    }
}

TEST(Codepage1252, TypographicBytesAndUndefinedOnes) {
    struct Case {
        uint8_t byte;
        char16_t unit;
    };
    const Case cases[] = {{0x41, u'A'},   {0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160},
                          {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0x00A0},
                          {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x81, 0x0081}, {0x9D, 0x009D}};
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToUnit(c.byte), c.unit) << int(c.byte);
    }
    // Latin-1 controls that 1252 replaced by typography have no byte.
    uint8_t byte = 0;
    // The reverse lookup reports failure through its return value rather than through the byte it
    // writes.
    EXPECT_FALSE(UnitToCp1252(0x0080, &byte));
    EXPECT_FALSE(UnitToCp1252(0x0100, &byte));
    EXPECT_FALSE(UnitToCp1252(0x266F, &byte));
}

TEST(Codepage1252, EncodingReplacesWhatItCannotRepresent) {
    const std::u16string text = u"a\u20AC\u266Fb\U0001D11Ec\xD800";
    // A null output makes EncodeCp1252 return only the length needed; the second call writes into
    // a buffer of exactly that size.
    std::string out(EncodeCp1252(text.data(), text.size(), nullptr), '\0');
    EXPECT_EQ(EncodeCp1252(text.data(), text.size(), out.data()), out.size());
    // The lone surrogate at the end also becomes '?'.
    EXPECT_EQ(out, "a\x80?b?c?"); // the surrogate pair gives one '?'

    const char narrow[] = "\x93Hi\x94";
    char16_t wide[4];
    // Four bytes give four units with no terminator, so the comparison string is built with an
    // explicit length.
    DecodeCp1252(narrow, 4, wide);
    EXPECT_EQ(std::u16string(wide, 4), u"\u201CHi\u201D");
}
