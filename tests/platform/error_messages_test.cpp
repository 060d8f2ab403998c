/*
 * Tests message boxes built from string resources and literal text. It checks the shared program
 * caption, the icon for each kind of box, argument formatting, length limits, and yes/no questions
 * that return 1 or 2. The recorded UI captures each box, and queued answers decide what a question
 * returns.
 */
#include "platform/error_messages.h"
#include "platform/headless/recorded_ui.h"
#include "platform/message_text.h"
#include "platform/ui_services.h"

#include <gtest/gtest.h>

namespace {

class ErrorMessagesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRecordedUi(); }
    // Expects exactly one box since the last reset, which is why tests reset between steps.
    const RecordedMessageBox& OnlyBox() {
        EXPECT_EQ(TheRecordedUi().boxes.size(), 1u);
        return TheRecordedUi().boxes.back();
    }
};

TEST_F(ErrorMessagesTest, BoxesCarryTheProgramCaptionAndTheirIcon) {
    const std::u16string caption = LoadMessageText(10408);
    // Checked as non-empty so that the caption comparisons below compare real text.
    ASSERT_FALSE(caption.empty());

    ShowResMessage(0, 10409);
    EXPECT_EQ(OnlyBox().text, LoadMessageText(10409));
    EXPECT_EQ(OnlyBox().caption, caption);
    EXPECT_EQ(OnlyBox().style, kBoxOk | kBoxIconInformation);

    ResetRecordedUi();
    ShowInfoMessage(u"ready text");
    EXPECT_EQ(OnlyBox().text, u"ready text");
    EXPECT_EQ(OnlyBox().style, kBoxOk | kBoxIconInformation);

    ResetRecordedUi();
    ShowErrorMessage(u"The file could not be read.");
    EXPECT_EQ(OnlyBox().caption, caption);
    EXPECT_EQ(OnlyBox().style, kBoxOk | kBoxIconError);
}

TEST_F(ErrorMessagesTest, ResMessageFormatsItsArguments) {
    ShowResMessage(0, 25031, 9);
    EXPECT_EQ(OnlyBox().text,
              u"This score file was written in a newer format (version 9) and cannot be opened.");
    ResetRecordedUi();
    // A text longer than a message box holds shows its first 512 units.
    std::u16string path(600, u'p');
    ShowResMessage(0, 25032, path.c_str());
    // The 32-unit prefix plus 600 path units exceeds the limit, so the text is cut to 512.
    EXPECT_EQ(OnlyBox().text.size(), 512u);
    EXPECT_EQ(OnlyBox().text.substr(0, 32), u"The score could not be saved as ");
    ResetRecordedUi();
    // 10183 is a single space, which must survive loading and formatting.
    ShowResMessage(0, 10183);
    EXPECT_EQ(OnlyBox().text, u" ");
    ResetRecordedUi();
    ShowResMessage(0, 1); // no such string: an empty box rather than stray text
    EXPECT_EQ(OnlyBox().text, u"");
}

TEST_F(ErrorMessagesTest, AskYesNoGivesOneForYesAndTwoOtherwise) {
    struct Case {
        int32_t answer;
        int32_t expected;
    };
    // Only yes gives 1; no, cancel and even ok all give 2.
    const Case cases[] = {{kAnswerYes, 1}, {kAnswerNo, 2}, {kAnswerCancel, 2}, {kAnswerOk, 2}};
    for (const Case& c : cases) {
        ResetRecordedUi();
        TheRecordedUi().answers.push_back(c.answer);
        EXPECT_EQ(AskYesNo(u"Save the score?"), c.expected) << c.answer;
        EXPECT_EQ(OnlyBox().style, kBoxYesNo | kBoxIconQuestion);
        // Questions carry their own caption from string 10110 rather than the program caption.
        EXPECT_EQ(OnlyBox().caption, LoadMessageText(10110));
    }
    ResetRecordedUi();
    TheRecordedUi().answers.push_back(kAnswerNo);
    EXPECT_EQ(AskYesNoResource(10059), 2);
    EXPECT_EQ(OnlyBox().text, LoadMessageText(10059));
    ResetRecordedUi();
    // A question is cut at 255 units, shorter than the 512 of a plain message.
    AskYesNoResource(25032, std::u16string(600, u'p').c_str()); // a question holds 255 units
    EXPECT_EQ(OnlyBox().text.size(), 255u);
}

} // namespace
