// The program started for real: its frame, page-list pane and score window appear, a
// screenshot is kept, and WM_CLOSE ends it cleanly with its settings written.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "tests/shell/program_session.h"
#include "tests/shell/screenshot.h"

#include <string>

namespace {

// Class of the child windows the frame must hold.
bool HasChildOfClass(HWND parent, const WCHAR* className) {
    return FindWindowExW(parent, nullptr, className, nullptr) != nullptr;
}

void PrepareCleanStart() {
    SetResourcePath(u"");
    DeleteFileAt(WorkingFolder() + u"_BackupFile_");
    DeleteSettingsGroup(u"Global settings");
    SetGeneralSetting(u"Splash screen", u"True");
}

TEST(Startup, ShowsTheFrameWithPaneAndScoreWindowAndClosesCleanly) {
    PrepareCleanStart();
    ProgramSession program;
    ASSERT_TRUE(program.Start());
    HWND frame = program.WaitForFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(HasChildOfClass(frame, L"MDICLIENT"));
    EXPECT_TRUE(HasChildOfClass(frame, L"ViewPages"));
    EXPECT_TRUE(HasChildOfClass(frame, L"OwnToolbar"));
    EXPECT_NE(GetMenu(frame), nullptr);
    // The empty score window is open in the MDI client; no message box interrupts the start.
    HWND client = FindWindowExW(frame, nullptr, L"MDICLIENT", nullptr);
    HWND score = nullptr;
    for (int i = 0; i < 100 && score == nullptr; ++i) {
        score = FindWindowExW(client, nullptr, L"OutputM", nullptr);
        Sleep(50);
    }
    EXPECT_NE(score, nullptr);
    EXPECT_EQ(program.WaitForBox(500).window, nullptr);

    EXPECT_EQ(program.Close(), 0);
    // The settings were written at shutdown: the frame's placement among them.
    EXPECT_TRUE(SettingExists(u"Global settings", u"Main window position"));
    EXPECT_TRUE(SettingExists(u"General settings", u"Read text"));
}

// The started program in a virtual desktop of its own (which draws the frame's decorations),
// photographed once the splash has gone, for people to look at: artefacts/started.png.
TEST(Startup, ScreenshotOfTheStartedProgram) {
    PrepareCleanStart();
    SetVirtualDesktop(u"Staveglass", u"1024x768");
    ProgramSession program;
    program.UseDesktop(u"Staveglass");
    ASSERT_TRUE(program.Start());
    ASSERT_NE(program.WaitForFrame(), nullptr);
    Sleep(4500); // the splash shows for 3.5 seconds
    CreateDirectoryW(W(WindowsPath(SG_ARTEFACT_DIR).c_str()), nullptr);
    EXPECT_TRUE(SaveScreenPng(0, 0, 1024, 768, std::string(SG_ARTEFACT_DIR) + "/started.png"));
    EXPECT_EQ(program.Close(), 0);
}

} // namespace
