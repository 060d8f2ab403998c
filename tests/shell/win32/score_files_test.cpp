// Score files through the running program: a score opened over DDE is saved under a new name
// with Save As, written by the program as it was read.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "tests/shell/win32/dde_client.h"
#include "tests/shell/win32/program_session.h"
#include "tests/shell/win32/sample_score.h"

#include <string>

namespace {

constexpr WPARAM kSaveAsCommand = 40011;
constexpr LPARAM kForScore = 256;
constexpr int kFileNameCombo = 1148;
constexpr int kFileNameEdit = 1152;

TEST(ScoreFiles, AScoreOpenedOverDdeIsSavedUnderANewName) {
    SetResourcePath(u"");
    DeleteFileAt(WorkingFolder() + u"_BackupFile_");
    SetGeneralSetting(u"Splash screen", u"False");
    const std::u16string folder = MakeTempFolder(u"sg_score_files");
    const std::u16string original = folder + u"Sonata.opt";
    const std::u16string copy = folder + u"Sonata copy.opt";
    WriteSampleScore(original, false);
    const std::string written = FileBytes(original);
    ASSERT_FALSE(written.empty());

    ProgramSession program;
    ASSERT_TRUE(program.Start());
    HWND frame = program.WaitForFrame();
    ASSERT_NE(frame, nullptr);
    DdeRequest request("System", "[open(\"" + Narrow(original) + "\")]");
    EXPECT_TRUE(request.Wait().acknowledged);
    const ProgramBox unexpected = program.WaitForBox(300);
    EXPECT_EQ(unexpected.window, nullptr) << Narrow(unexpected.text);

    PostMessageW(frame, WM_COMMAND, kSaveAsCommand, kForScore);
    const ProgramBox dialog = program.WaitForBox();
    ASSERT_NE(dialog.window, nullptr);
    SetDlgItemTextW(dialog.window, kFileNameCombo, W(copy.c_str()));
    SetDlgItemTextW(dialog.window, kFileNameEdit, W(copy.c_str()));
    PostMessageW(dialog.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    for (DWORD waited = 0; waited < 20000 && IsWindow(dialog.window); waited += 50)
        Sleep(50);
    // Saved, so the close asks nothing.
    EXPECT_EQ(program.Close(), 0);
    EXPECT_EQ(FileBytes(copy), written);
    EXPECT_EQ(FileBytes(original), written);
    RemoveFolder(folder);
}

} // namespace
