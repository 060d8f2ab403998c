#include "platform/headless/recorded_ui.h"
#include "platform/headless/system_stand_ins.h"
#include "platform/os_decision.h"
#include "platform/ui_services.h"

#include <gtest/gtest.h>

namespace {

const char16_t kVersionKey[] =
    u"Software\\Kantorel Software\\KantorelDiagnostics\\Unicode\\Version";

class OsDecisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSystemStandIns();
        ResetRecordedUi();
        UnicodeDecision = UnicodeDecisionState{};
    }
    void TearDown() override {
        ResetSystemStandIns();
        UnicodeDecision = UnicodeDecisionState{};
    }
};

// The match is case-sensitive and exact. Only "WinNT" and "Win9X" force a path, and only "Win9X"
// shows a notice. An empty value, a missing key or "Default" defers to the system. Any other text,
// even "Default " with a trailing space, silently takes the ANSI path with code 400.
TEST_F(OsDecisionTest, OverrideValueDecidesThePath) {
    struct Case {
        const char16_t* value; // null: no diagnostics key
        bool wide;
        int32_t code;
        size_t notices;
    };
    // The system itself is a current NT version (code 510 on the wide path).
    const Case cases[] = {
        {nullptr, true, 510, 0},   {u"", true, 510, 0},          {u"Default", true, 510, 0},
        {u"WinNT", true, 500, 0},  {u"Win9X", false, 400, 1},    {u"winnt", false, 400, 0},
        {u"WIN9X", false, 400, 0}, {u"Default ", false, 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            c.value ? std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value))
                    : std::string("<no key>"));
        // Called again in each iteration, since the decision from the previous case would
        // otherwise stand.
        SetUp();
        if (c.value != nullptr)
            TheSystemStandIns().machineKeyTexts[kVersionKey] = c.value;
        EXPECT_EQ(IsWinNT(), c.wide);
        EXPECT_EQ(IsWin9x(), !c.wide);
        EXPECT_EQ(GetOsVersionCode(), c.code);
        ASSERT_EQ(TheRecordedUi().boxes.size(), c.notices);
        if (c.notices == 1) {
            const RecordedMessageBox& box = TheRecordedUi().boxes[0];
            EXPECT_EQ(box.text, u"Running as a Windows 95 (Win9x) Application");
            EXPECT_EQ(box.caption, u"Message");
            EXPECT_EQ(box.style, kBoxOk | kBoxIconInformation | kBoxTaskModal);
        }
    }
}

// On NT the code is major times 100 plus minor up to 5.0 (3.51 gives 351), and every version from
// 5.1 upward gives 510. On Win9x, 4.10 and 4.90 both give 490 while 4.1 gives 410. A platform that
// is neither gives 400 on the ANSI path. No case shows a notice.
TEST_F(OsDecisionTest, SystemVersionGivesTheCode) {
    struct Case {
        int32_t platform, major, minor;
        bool wide;
        int32_t code;
    };
    const Case cases[] = {
        {kPlatformWin9x, 4, 0, false, 400},
        {kPlatformWin9x, 4, 10, false, 490},
        {kPlatformWin9x, 4, 1, false, 410},
        {kPlatformWin9x, 4, 90, false, 490},
        {kPlatformWinNT, 3, 51, true, 351},
        {kPlatformWinNT, 4, 0, true, 400},
        {kPlatformWinNT, 5, 0, true, 500},
        {kPlatformWinNT, 5, 1, true, 510},
        {kPlatformWinNT, 6, 0, true, 510},
        {kPlatformWinNT, 10, 0, true, 510},
        {0, 3, 1, false, 400}, // Win32s and unknown platforms stay on the ANSI path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.platform << " " << c.major << "." << c.minor);
        SetUp();
        TheSystemStandIns().version = {c.platform, c.major, c.minor, 0};
        EXPECT_EQ(IsWinNT(), c.wide);
        EXPECT_EQ(GetOsVersionCode(), c.code);
        EXPECT_TRUE(TheRecordedUi().boxes.empty());
    }
}

// When the version query fails, the ANSI path and code 400 are kept, as for an unknown platform.
TEST_F(OsDecisionTest, FailedVersionQueryKeepsTheAnsiPath) {
    TheSystemStandIns().versionQueryFails = true;
    EXPECT_FALSE(IsWinNT());
    EXPECT_EQ(GetOsVersionCode(), 400);
}

// The second DecideUnicodeMode sees "WinNT" but keeps the first decision, and the notice box is
// recorded only once.
TEST_F(OsDecisionTest, DecisionIsTakenOnceWithOneNotice) {
    TheSystemStandIns().machineKeyTexts[kVersionKey] = u"Win9X";
    DecideUnicodeMode();
    EXPECT_TRUE(IsWin9x());
    // A later change of the setting and more explicit calls change nothing.
    TheSystemStandIns().machineKeyTexts[kVersionKey] = u"WinNT";
    DecideUnicodeMode();
    EXPECT_FALSE(IsWinNT());
    EXPECT_EQ(GetOsVersionCode(), 400);
    EXPECT_EQ(TheRecordedUi().boxes.size(), 1u);
}

// Reads the named value under the diagnostics key. A missing key or value gives an empty string.
TEST_F(OsDecisionTest, DiagnosticsSettingReadsTheVersionKey) {
    EXPECT_EQ(ReadDiagnosticsSetting(u"Version"), u"");
    TheSystemStandIns().machineKeyTexts[kVersionKey] = u"WinNT";
    EXPECT_EQ(ReadDiagnosticsSetting(u"Version"), u"WinNT");
    EXPECT_EQ(ReadDiagnosticsSetting(u"Other"), u"");
}

} // namespace
