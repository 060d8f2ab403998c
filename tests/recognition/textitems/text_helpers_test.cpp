/*
 * Checks StripTextControlChars and ToLowerInPlace on UTF-16 strings.
 */
#include "recognition/textitems/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextHelpers, StripKeepsPrintableLatinAndDropsControlCodes) {
    // 233 and the no-break space stay; 127, 159 and a tab go.
    std::u16string text = u"a\u00E9\u00A0\u007F\u009F\tb";
    StripTextControlChars(text.data(), text.data());
    EXPECT_EQ(std::u16string(text.c_str()), u"a\u00E9\u00A0b");
    // A string of control codes alone strips to nothing: the call returns 0 and the first unit
    // becomes the terminator.
    char16_t only[] = {4, 7, 0};
    EXPECT_EQ(StripTextControlChars(only, only), 0);
    EXPECT_EQ(only[0], 0);
}

TEST(TextHelpers, ToLowerInPlaceLowersLatinLetters) {
    // U+00D7 stays unchanged, while letters beyond Latin-1 such as U+0141 and U+0104 are lowered
    // too.
    std::u16string text = u"Violoncello \u00C4\u00D7 \u0141\u0104 X";
    ToLowerInPlace(text.data());
    EXPECT_EQ(text, u"violoncello \u00E4\u00D7 \u0142\u0105 x");
}
