/*
 * Checks how paths are split, which extensions a drop may open, how filter entries are built, and
 * the bounds of the open queue. The queue is global state shared by OpenQueue, OpenQueueTypeHints
 * and OpenQueueCount, which the fixture resets around each test.
 */
#include "shell/portable/file_names.h"
#include "shell/portable/open_requests.h"
#include "document/open_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileNames, NamePartAndExtension) {
    EXPECT_EQ(std::u16string(FileNamePart(u"C:\\a\\b.tif", u'\\')), u"b.tif");
    EXPECT_EQ(std::u16string(FileNamePart(u"b.tif", u'\\')), u"b.tif");
    // The extension keeps its dot and its case.
    EXPECT_EQ(FileExtension(u"C:\\a\\Score.OPT"), u".OPT");
    EXPECT_EQ(FileExtension(u"C:\\a.b\\page"), u""); // a dot in a folder is no extension
    EXPECT_EQ(FileExtension(u"page"), u"");
}

TEST(FileNames, DroppedFilesByExtension) {
    for (const char16_t* ok : {u".opt", u".OPT", u".Tiff", u".jpeg", u".sbt", u".sgx"})
        EXPECT_TRUE(IsOpenableExtension(ok));
    // Both a longer and a shorter extension are refused, so only a whole match counts.
    for (const char16_t* no : {u".txt", u"", u".tifff", u".op"})
        EXPECT_FALSE(IsOpenableExtension(no));
}

TEST(FileNames, FilterEntriesEndWithTwoZeros) {
    std::u16string filter;
    AddFilterEntry(filter, u"Scores", u"*.opt");
    AddFilterEntry(filter, u"PDF files", u"*.pdf");
    // The explicit length of 46 is needed because the literal holds zeros: 14 + 1 + 5 + 1 for the
    // first entry, 17 + 1 + 5 + 1 for the second, and 1 for the closing zero.
    const std::u16string expected = std::u16string(u"Scores (*.opt)\0*.opt\0PDF files (*.pdf)\0"
                                                   u"*.pdf\0\0",
                                                   46);
    EXPECT_EQ(filter, expected);
}

class OpenRequestsTest : public ::testing::Test {
protected:
    // The count is reset before and after each test so that no test sees another's entries.
    void SetUp() override { OpenQueueCount = 0; }
    void TearDown() override { OpenQueueCount = 0; }
};

TEST_F(OpenRequestsTest, QueueKeepsItsBounds) {
    // An entry holds kOpenQueueEntryUnits units with its terminator, so kOpenQueueEntryUnits - 1
    // units is the longest path that fits.
    const std::u16string longest(kOpenQueueEntryUnits - 1, u'p');
    EXPECT_TRUE(QueueFileToOpen(longest.c_str(), u".opt"));
    EXPECT_EQ(std::u16string(OpenQueue[0]), longest);
    EXPECT_EQ(std::u16string(OpenQueueTypeHints[0]), u".opt");
    const std::u16string tooLong(kOpenQueueEntryUnits, u'p');
    EXPECT_FALSE(QueueFileToOpen(tooLong.c_str(), u""));
    EXPECT_FALSE(QueueFileToOpen(u"", u""));
    EXPECT_FALSE(QueueFileToOpen(nullptr, u""));
    // Only the first call was counted: too-long, empty and null paths are refused without taking a
    // slot.
    EXPECT_EQ(OpenQueueCount, 1);
    // A hint too long for its entry is cut, not written past it.
    EXPECT_TRUE(QueueFileToOpen(u"b.tif", tooLong.c_str()));
    EXPECT_EQ(std::u16string(OpenQueueTypeHints[1]).size(), size_t(kOpenQueueEntryUnits - 1));
    while (OpenQueueCount < kOpenQueueCapacity)
        ASSERT_TRUE(QueueFileToOpen(u"c.tif", nullptr));
    EXPECT_FALSE(QueueFileToOpen(u"the 401st.tif", u""));
    // Once the count reaches kOpenQueueCapacity, a further request is refused and the last entry
    // keeps its path.
    EXPECT_EQ(OpenQueueCount, kOpenQueueCapacity);
    EXPECT_EQ(std::u16string(OpenQueue[kOpenQueueCapacity - 1]), u"c.tif");
}

} // namespace
