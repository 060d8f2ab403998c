/*
 * Tests the reference-counted UTF-16 string and its narrow counterpart. Copies and assignments
 * share one body and raise its count, while changing a string detaches it from the other holders.
 * Length and hash are checked against the text, where the hash is the XOR of all units. Narrow
 * input is read as code page 1252, and conversion back to narrow uses the same page, except that
 * symbol-font units in U+F0xx pass through as their low byte.
 */
#include "platform/unistring.h"

#include <gtest/gtest.h>

#include <string>

TEST(UniString, CopiesShareOneBody) {
    UniString first(u"Default");
    EXPECT_EQ(first.ReferenceCount(), 1);
    {
        UniString second = first;
        EXPECT_TRUE(second.SharesBodyWith(first));
        EXPECT_EQ(first.ReferenceCount(), 2);
        UniString third;
        third = second;
        EXPECT_EQ(first.ReferenceCount(), 3);
        // A self-assignment must neither drop the count nor free the body it still points to.
        third = third; // assigning a string to itself changes nothing
        EXPECT_EQ(first.ReferenceCount(), 3);
        EXPECT_EQ(std::u16string(third.Text()), u"Default");
    }
    // Leaving the block destroys second and third, which brings the shared body back to one
    // holder.
    EXPECT_EQ(first.ReferenceCount(), 1); // the sanitizer build catches a double free
}

TEST(UniString, LengthAndHash) {
    struct Case {
        const char16_t* text;
        int32_t length;
        int32_t hash;
    };
    const Case cases[] = {
        {u"AB", 2, 0x41 ^ 0x42}, {u"", 0, 0}, {nullptr, 0, 0}, {u"\uFFFF\u0001", 2, 0xFFFE}};
    for (const Case& c : cases) {
        const UniString text(c.text);
        EXPECT_EQ(text.Length(), c.length);
        EXPECT_EQ(text.Hash(), c.hash);
        ASSERT_NE(text.Text(), nullptr);
    }
    // Every empty construction shares the one empty body.
    EXPECT_TRUE(UniString(u"").SharesBodyWith(UniString::Empty()));
    EXPECT_TRUE(UniString(static_cast<const char16_t*>(nullptr)).SharesBodyWith(UniString()));
}

TEST(UniString, EqualityComparesTexts) {
    EXPECT_TRUE(UniString(u"Win9X") == UniString(u"Win9X"));
    EXPECT_FALSE(UniString(u"Win9X") == UniString(u"Win9x"));
    // Same length and hash, different text.
    EXPECT_FALSE(UniString(u"ab") == UniString(u"ba"));
    EXPECT_FALSE(UniString(u"WinNT") == UniString(u"WinNT "));
    EXPECT_TRUE(UniString() == UniString(u""));
}

TEST(UniString, AssignConcatAndAppend) {
    UniString text(u"Dir");
    const UniString kept = text;
    // text shares its body with kept, so appending gives text a new body. kept then remains the
    // only holder of "Dir", which the count of 1 confirms.
    text.Append(UniString(u"0012"));
    EXPECT_EQ(std::u16string(text.Text()), u"Dir0012");
    EXPECT_EQ(text.Length(), 7);
    // The hash after Append equals that of a freshly built "Dir0012", so it is recomputed or
    // extended over the new units.
    EXPECT_EQ(text.Hash(), UniString(u"Dir0012").Hash());
    EXPECT_EQ(std::u16string(kept.Text()), u"Dir"); // the other holder keeps the old body
    EXPECT_EQ(kept.ReferenceCount(), 1);

    const UniString joined = kept.Concat(u"\\Scan");
    EXPECT_EQ(std::u16string(joined.Text()), u"Dir\\Scan");
    EXPECT_EQ(std::u16string(kept.Concat(UniString()).Text()), u"Dir");
    // Concatenating empty with empty returns the shared empty body, not a new allocation.
    EXPECT_TRUE(UniString().Concat(u"").SharesBodyWith(UniString()));

    text = u"wide";
    EXPECT_EQ(std::u16string(text.Text()), u"wide");
    // Assigning a string's own Text() must not read from a body that the assignment has already
    // released.
    text = text.Text(); // assigning its own text
    EXPECT_EQ(std::u16string(text.Text()), u"wide");
    // Narrow text is read as code page 1252: 0xE9 becomes é and 0x80 becomes the euro sign.
    text = "Caf\xE9 \x80";
    EXPECT_EQ(std::u16string(text.Text()), u"Café €");
    text = static_cast<const char*>(nullptr);
    EXPECT_EQ(text.Length(), 0);
}

TEST(UniString, ToNarrowUsesCodePage1252WithSymbolPassThrough) {
    struct Case {
        const char16_t* text;
        std::string narrow;
    };
    const Case cases[] = {
        {u"Software\\Kantorel", "Software\\Kantorel"},
        {u"x\uF06Cy", "x\x6Cy"},       // symbol-font glyph: its low byte
        {u"\uF0A7\u20AC", "\xA7\x80"}, // even where 1252 would give another byte
        {u"\u00E9\u266F\U0001D11E", "\xE9??"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        const NarrowString narrow = UniString(c.text).ToNarrow();
        EXPECT_EQ(std::string(narrow.Text(), static_cast<size_t>(narrow.Length())), c.narrow);
        // The narrow body is zero-terminated just past Length().
        EXPECT_EQ(narrow.Text()[narrow.Length()], 0);
        int32_t hash = 0;
        // The narrow hash is the XOR of the bytes taken as unsigned, so bytes at 0x80 and above
        // add positive values.
        for (unsigned char byte : c.narrow) {
            hash ^= byte;
        }
        EXPECT_EQ(narrow.Hash(), hash);
    }
    NarrowString copy;
    {
        const NarrowString made = UniString(u"Version").ToNarrow();
        // After assignment, copy and made share one narrow body. Once made goes out of scope, copy
        // holds it alone.
        copy = made;
        EXPECT_EQ(made.ReferenceCount(), 2);
    }
    EXPECT_EQ(std::string(copy.Text()), "Version");
    EXPECT_EQ(copy.ReferenceCount(), 1);
}
