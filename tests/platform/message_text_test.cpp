/*
 * Checks that a known message id yields its text and an unknown id an empty string.
 */
#include "platform/message_text.h"

#include <gtest/gtest.h>

TEST(MessageText, LoadsProgramCaptionAndEmptyForUnknownId) {
    EXPECT_EQ(LoadMessageText(10408), u"Staveglass");
    EXPECT_EQ(LoadMessageText(1), u"");
}
