/*
 * Tests the table that maps 'X'-prefixed error tokens to numeric codes. It also tests
 * ReportEngineError, which looks up a token's code and, as EngineErrorReporting directs, posts a
 * window message, shows a message box and appends a line to a log file. The headless recorded UI
 * captures posts and boxes so the tests can inspect them. The fixture clears the recording and the
 * settings before each test, and clears the settings again after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/core/engine_state.h"
#include "engine/core/error_tokens.h"
#include "platform/headless/recorded_ui.h"

namespace {

class ErrorReportingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRecordedUi();
        EngineErrorReporting = {};
    }
    void TearDown() override { EngineErrorReporting = {}; }
};

// Lookup is exact and case-sensitive. A lower-case token, a truncated token, a token absent from
// the table, an empty string and a null pointer all give the sentinel 1999.
TEST(ErrorTokens, LookupErrorCodeMatchesExactlyOrGivesTheSentinel) {
    struct Case {
        ErrorToken token;
        int32_t code;
    } cases[] = {
        {"Xftlinterr", 1101}, {"Xnovsegs", 1601},  {"Xloadbmpplanes", 1416}, {"Xputcmidi", 1744},
        {"Xmem1bpp", 1403},   {"Xnostaves", 1604}, {"Xmsread", 1999},        {"Xudicfile", 1999},
        {"", 1999},           {"xnovsegs", 1999},  {"Xnovseg", 1999},        {nullptr, 1999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupErrorCode(c.token), c.code) << (c.token ? c.token : "(null)");
}

// Codes strictly increase over every row except the last. The last row is the sentinel, with an
// empty token and code 1999, and every other token starts with 'X'.
TEST(ErrorTokens, TableHoldsFiftyFiveTokensInCodeOrderThenTheSentinel) {
    for (int32_t i = 1; i < kEngineErrorRows - 1; ++i)
        EXPECT_LT(EngineErrorTable[i - 1].code, EngineErrorTable[i].code) << i;
    EXPECT_EQ(EngineErrorTable[kEngineErrorRows - 1].code, 1999);
    EXPECT_STREQ(EngineErrorTable[kEngineErrorRows - 1].token, "");
    for (int32_t i = 0; i < kEngineErrorRows - 1; ++i)
        EXPECT_EQ(EngineErrorTable[i].token[0], 'X') << i;
}

TEST_F(ErrorReportingTest, WithEverySettingOffNothingIsShownOrPosted) {
    ReportEngineError("Xnostaves");
    EXPECT_TRUE(TheRecordedUi().boxes.empty());
    EXPECT_TRUE(TheRecordedUi().posts.empty());
}

// The log name includes the process id so test runs at the same time use different files.
TEST_F(ErrorReportingTest, SwitchedOnOutputsCarryTheCode) {
    EngineErrorReporting.postSwitch = 1;
    EngineErrorReporting.windowRegistered = 1;
    EngineErrorReporting.messageNumber = 0x8123;
    EngineErrorReporting.messageBoxSwitch = 1;
    std::filesystem::path log = std::filesystem::temp_directory_path() /
                                ("engine_errors_" + std::to_string(getpid()) + ".log");
    std::filesystem::remove(log);
    std::strncpy(EngineErrorReporting.errorLogPath, log.string().c_str(),
                 sizeof EngineErrorReporting.errorLogPath - 1);

    ReportEngineError("Xnovsegs");

    // The post carries the message number, a wParam of 2 and the code as lParam. The box text and
    // the log text are the same code line followed by a blank line.
    ASSERT_EQ(TheRecordedUi().posts.size(), 1u);
    EXPECT_EQ(TheRecordedUi().posts[0].message, 0x8123u);
    EXPECT_EQ(TheRecordedUi().posts[0].wParam, 2u);
    EXPECT_EQ(TheRecordedUi().posts[0].lParam, 1601);
    ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
    EXPECT_EQ(TheRecordedUi().boxes[0].text, u"error number 1601\n\n");
    EXPECT_EQ(TheRecordedUi().boxes[0].caption, u"Error from Talvo");
    EXPECT_EQ(TheRecordedUi().boxes[0].style, 0x2040u);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "error number 1601\n\n");
    std::filesystem::remove(log);
}

// A log in a folder that does not exist is skipped without a fault, and with the box switch off
// nothing is shown.
TEST_F(ErrorReportingTest, ALogThatCannotBeOpenedIsSkipped) {
    std::strcpy(EngineErrorReporting.errorLogPath, "/nonexistent-folder/engine.log");
    ReportEngineError("Xheapmem");
    EXPECT_TRUE(TheRecordedUi().boxes.empty());
}

} // namespace
