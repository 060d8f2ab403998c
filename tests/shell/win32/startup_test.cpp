// The program started for real: its frame, page-list pane and score window appear, a
// screenshot is kept, and WM_CLOSE ends it cleanly with its settings written.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "pages/page_index.h"
#include "pages/page_table.h"
#include "tests/shell/win32/program_session.h"
#include "tests/shell/win32/sample_score.h"
#include "tests/shell/win32/screenshot.h"

#include <initializer_list>
#include <string>
#include <vector>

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

// The score window in the frame's MDI client, once it is there; null after the time-out.
HWND WaitForScoreWindow(HWND frame) {
    HWND client = FindWindowExW(frame, nullptr, L"MDICLIENT", nullptr);
    for (DWORD waited = 0; waited < 20000; waited += 50) {
        if (HWND score = FindWindowExW(client, nullptr, L"OutputM", nullptr))
            return score;
        Sleep(50);
    }
    return nullptr;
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
    EXPECT_NE(WaitForScoreWindow(frame), nullptr);

    ProgramBox box;
    EXPECT_EQ(program.Close(&box), 0) << Describe(box);
    // The settings were written at shutdown: the frame's placement among them.
    EXPECT_TRUE(SettingExists(u"Global settings", u"Main window position"));
    EXPECT_TRUE(SettingExists(u"General settings", u"Read text"));
}

// A resource folder of its own: a copy of the build's without the files named.
std::u16string CopyResourcesWithout(std::initializer_list<const char16_t*> missing) {
    const std::u16string program = MakeTempFolder(u"sg_program_copy");
    const std::u16string resources = program + u"Resources\\";
    CreateDirectoryW(W(resources.c_str()), nullptr);
    const std::u16string source = BuildResourceFolder();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(W((source + u"*").c_str()), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::u16string name = U(found.cFileName);
            bool skip = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            for (const char16_t* file : missing)
                skip = skip || name == file;
            if (!skip)
                CopyFileW(W((source + name).c_str()), W((resources + name).c_str()), FALSE);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return program;
}

// Starts the program on a copy of the resources without the file named: the program names the
// file in a box and, once that is answered, ends with exit code 0.
void StartWithoutResource(const char16_t* missing) {
    const std::u16string program = CopyResourcesWithout({missing});
    SetResourcePath(program);
    ProgramSession session;
    ASSERT_TRUE(session.Start());
    const ProgramBox box = session.WaitForBox();
    ASSERT_NE(box.window, nullptr);
    EXPECT_NE(box.text.find(program + u"Resources\\" + missing), std::u16string::npos)
        << Narrow(box.text);
    session.Answer(box, IDOK);
    EXPECT_EQ(session.WaitForExit(), 0);
    SetResourcePath(u"");
    RemoveFolder(program);
}

// With a text table missing the program names the file and ends cleanly, its settings written.
TEST(Startup, MissingTextTableIsNamedAndTheProgramEnds) {
    PrepareCleanStart();
    SetGeneralSetting(u"Splash screen", u"False");
    StartWithoutResource(u"tempotext");
    EXPECT_TRUE(SettingExists(u"General settings", u"Read text"));
}

// A start that stops before it has read the page index (here on a missing "otable") leaves
// the stored index, and the pages it lists, as they were.
TEST(Startup, StartStoppedBeforeReadingThePageIndexKeepsIt) {
    PrepareCleanStart();
    SetGeneralSetting(u"Splash screen", u"False");
    UseProgramWorkingFolder();
    PageEntryCount = 1;
    PageTable[0] = {};
    PageTable[0].id = 1;
    std::u16string(u"Kept page.tif").copy(PageTable[0].name, 13);
    ASSERT_EQ(WritePageIndex(), 1);
    StartWithoutResource(u"otable");
    EXPECT_EQ(PageStoreEntryNames(), std::vector<std::u16string>{u"Kept page.tif"});
    EmptyPageStore();
}

// A backup the user chose to recover is kept when the session that was to reopen it does not
// end cleanly (here: start-up fails on a missing table), so the next start offers it again.
TEST(Startup, RecoveredBackupIsKeptWhenStartUpFails) {
    PrepareCleanStart();
    SetGeneralSetting(u"Splash screen", u"False");
    const std::u16string backup = WorkingFolder() + u"_BackupFile_";
    ASSERT_TRUE(WriteFileBytes(backup, "Backup"));
    const std::u16string program = CopyResourcesWithout({u"exprtext"});
    SetResourcePath(program);
    ProgramSession session;
    ASSERT_TRUE(session.Start());
    const ProgramBox question = session.WaitForBox();
    ASSERT_NE(question.window, nullptr);
    session.Answer(question, IDYES);
    // The missing table, and then the backup that could not be reopened, are reported.
    for (int i = 0; i < 3 && session.Running(); ++i) {
        const ProgramBox box = session.WaitForBox(10000);
        if (box.window != nullptr)
            session.Answer(box, IDOK);
    }
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_TRUE(FileExistsAt(backup));
    SetResourcePath(u"");
    RemoveFolder(program);
    DeleteFileAt(backup);
}

// A backup the user chose to recover but that could not be reopened outlives a clean close.
TEST(Startup, BackupThatWasNotReopenedOutlivesTheSession) {
    PrepareCleanStart();
    SetGeneralSetting(u"Splash screen", u"False");
    const std::u16string backup = WorkingFolder() + u"_BackupFile_";
    ASSERT_TRUE(WriteFileBytes(backup, "Backup"));
    ProgramSession session;
    ASSERT_TRUE(session.Start());
    const ProgramBox question = session.WaitForBox();
    ASSERT_NE(question.window, nullptr);
    session.Answer(question, IDYES);
    // The file is no score, which the user is told.
    const ProgramBox notReopened = session.WaitForBox();
    ASSERT_NE(notReopened.window, nullptr);
    EXPECT_NE(notReopened.text.find(u"cannot be opened as a score"), std::u16string::npos)
        << Narrow(notReopened.text);
    session.Answer(notReopened, IDOK);
    ASSERT_NE(session.WaitForFrame(), nullptr);
    EXPECT_EQ(session.Close(), 0);
    EXPECT_TRUE(FileExistsAt(backup));
    DeleteFileAt(backup);
}

// A backup the user chose to recover comes back as the score, with its changes unsaved; the
// session that reopened it ends cleanly and deletes it.
TEST(Startup, RecoveredBackupIsReopenedAndGoesWithACleanEnd) {
    PrepareCleanStart();
    SetGeneralSetting(u"Splash screen", u"False");
    const std::u16string backup = WorkingFolder() + u"_BackupFile_";
    WriteSampleScore(backup, true);
    ProgramSession session;
    ASSERT_TRUE(session.Start());
    const ProgramBox question = session.WaitForBox();
    ASSERT_NE(question.window, nullptr);
    session.Answer(question, IDYES);
    HWND frame = session.WaitForFrame();
    ASSERT_NE(frame, nullptr);
    // The first box after the start is the close's question about the unsaved changes.
    PostMessageW(frame, WM_CLOSE, 0, 0);
    const ProgramBox save = session.WaitForBox();
    ASSERT_NE(save.window, nullptr);
    EXPECT_NE(save.text.find(u"save"), std::u16string::npos) << Describe(save);
    session.Answer(save, IDNO);
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_FALSE(FileExistsAt(backup));
}

// At the first start the resource folder is the one beside the program, whatever the current
// folder, and it is remembered as "ResourcePath".
TEST(Startup, FirstStartFindsTheResourcesBesideTheProgram) {
    PrepareCleanStart();
    SetGeneralSetting(u"Splash screen", u"False");
    const std::u16string elsewhere = MakeTempFolder(u"sg_elsewhere");
    ProgramSession session;
    ASSERT_TRUE(session.Start(elsewhere.c_str()));
    ASSERT_NE(session.WaitForFrame(), nullptr);
    ProgramBox box;
    EXPECT_EQ(session.Close(&box), 0) << Describe(box);
    const std::u16string resources = BuildResourceFolder();
    EXPECT_EQ(StoredResourcePath(), resources.substr(0, resources.size() - 10)); // "Resources\"
    RemoveFolder(elsewhere);
}

// The started program in a virtual desktop of its own (which draws the frame's decorations),
// photographed without the splash once its score window is open and painted, for people to look
// at: artefacts/started.png.
TEST(Startup, ScreenshotOfTheStartedProgram) {
    PrepareCleanStart();
    SetGeneralSetting(u"Splash screen", u"False");
    SetVirtualDesktop(u"Staveglass", u"1024x768");
    ProgramSession program;
    program.UseDesktop(u"Staveglass");
    ASSERT_TRUE(program.Start());
    HWND frame = program.WaitForFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(WaitForScoreWindow(frame), nullptr);
    program.PaintNow();
    CreateDirectoryW(W(WindowsPath(SG_ARTEFACT_DIR).c_str()), nullptr);
    EXPECT_TRUE(SaveScreenPng(0, 0, 1024, 768, std::string(SG_ARTEFACT_DIR) + "/started.png"));
    EXPECT_EQ(program.Close(), 0);
}

} // namespace
