#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "platform/message_text.h"

// The test program carries the program's string table, so a load by id goes through Wine's
// resource loader exactly as in the program.
TEST(UiServicesWin32, LoadsStringTableEntryById) {
    EXPECT_EQ(LoadMessageText(10408), u"Staveglass");
    EXPECT_EQ(LoadMessageText(1), u"");
}
