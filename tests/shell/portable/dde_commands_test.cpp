/*
 * Checks how DDE execute texts are read: which open requests yield their quoted path, the
 * four-unit type hint taken from a path, and which texts count as activate or print commands.
 */
#include "shell/portable/dde_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DdeCommands, OpenRequestsYieldTheirQuotedPath) {
    // A path of exactly kMaxRequestPathUnits units must be accepted and one unit more refused, so
    // both sides of the bound are checked.
    const std::u16string longest(kMaxRequestPathUnits, u'a');
    const struct {
        std::u16string text;
        const char16_t* path; // null: not an open request
    } cases[] = {
        {u"[open(\"C:\\music\\page.tif\")]", u"C:\\music\\page.tif"},
        {u"[OPEN(\"Z:\\a b\\score.opt\")]", u"Z:\\a b\\score.opt"},
        {std::u16string(u"[open(\"x.tif\")]\0", 16), u"x.tif"}, // sent with its terminator
        {u"[open(\"" + longest + u"\")]", longest.c_str()},     // the longest that fits
        {u"[open(\"" + longest + u"a\")]", nullptr},            // one unit too long
        {u"[open(\"\")]", nullptr},                             // no path
        {u"[open(\"x.tif\"]", nullptr},                         // no closing parenthesis
        {u"[open(x.tif)]", nullptr},                            // no quotes
        {u"[open(\"x.tif\")] trailing", nullptr},
        {u"[open(\"a\" \"b\")]", nullptr}, // a quote inside
        {u"[open(\"", nullptr},
        {u"[ope", nullptr},
        {u"", nullptr},
        {u"[print(\"x.opt\")]", nullptr},
    };
    for (const auto& c : cases) {
        // The output starts as "unchanged" so that the second expectation proves a refused command
        // leaves the path untouched.
        std::u16string path = u"unchanged";
        const bool parsed = ParseDdeOpenCommand(c.text, path);
        // The text is narrowed unit by unit only to name the failing case in the message.
        EXPECT_EQ(parsed, c.path != nullptr) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(path, c.path != nullptr ? c.path : u"unchanged");
    }
}

TEST(DdeCommands, TypeHintIsTheLastFourCharacters) {
    EXPECT_EQ(DdeOpenTypeHint(u"C:\\s\\score.opt"), u".opt");
    // The hint is the last four units whatever they are, so "page.tiff" gives "tiff" without its
    // dot, and a path shorter than four units comes back whole.
    EXPECT_EQ(DdeOpenTypeHint(u"page.tiff"), u"tiff");
    EXPECT_EQ(DdeOpenTypeHint(u"ab"), u"ab");
}

TEST(DdeCommands, ActivateAndPrintTexts) {
    EXPECT_TRUE(IsDdeActivateCommand(u"Application"));
    EXPECT_TRUE(IsDdeActivateCommand(u"APPLICATION"));
    EXPECT_TRUE(IsDdeActivateCommand(u"Activate"));
    EXPECT_FALSE(IsDdeActivateCommand(u"activate")); // only "Application" ignores case
    EXPECT_FALSE(IsDdeActivateCommand(u"Applications"));
    EXPECT_TRUE(IsDdePrintCommand(u"[PRINT(\"x.opt\")]"));
    EXPECT_FALSE(IsDdePrintCommand(u"[prin"));
}

} // namespace
