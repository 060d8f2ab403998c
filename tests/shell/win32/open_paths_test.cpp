// Files chosen in the Open dialog and dropped files are opened: the pages of an image file
// become pages of the working folder.

#include "tests/win32/wine_gtest.h"

#include <windows.h>
#include <shlobj.h>

#include "tests/shell/win32/program_session.h"

#include <string>
#include <vector>

namespace {

constexpr WPARAM kOpenCommand = 40017;
constexpr int kFileNameCombo = 1148;
constexpr int kFileNameEdit = 1152;

class OpenPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareQuietStart();
        EmptyPageStore();
        folder_ = MakeTempFolder(u"sg_open_paths");
        ASSERT_TRUE(program_.Start());
        frame_ = program_.WaitForFrame();
        ASSERT_NE(frame_, nullptr);
    }
    void TearDown() override {
        if (program_.Running()) {
            EXPECT_EQ(program_.Close(), 0);
        }
        RemoveFolder(folder_);
    }

    std::u16string Make(const char16_t* name, const std::string& bytes) {
        const std::u16string path = folder_ + name;
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }

    // Types text into the Open dialog's file-name box and presses Open.
    void TypeIntoOpenDialog(const ProgramBox& dialog, const std::u16string& text) {
        SetDlgItemTextW(dialog.window, kFileNameCombo, W(text.c_str()));
        SetDlgItemTextW(dialog.window, kFileNameEdit, W(text.c_str()));
        PostMessageW(dialog.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }

    ProgramSession program_;
    HWND frame_ = nullptr;
    std::u16string folder_;
};

TEST_F(OpenPathsTest, TheOpenDialogQueuesTheChosenFile) {
    const std::u16string tiff = Make(u"Chosen page.tif", TinyTiff(1));
    PostMessageW(frame_, WM_COMMAND, kOpenCommand, 0);
    const ProgramBox dialog = program_.WaitForBox(20000, u"Open");
    ASSERT_NE(dialog.window, nullptr);
    TypeIntoOpenDialog(dialog, tiff);
    // The dialog closes and the file opens without a word to the user: the close is handled
    // once the open has ended, and no box shows on the way.
    for (DWORD waited = 0; waited < 20000 && IsWindow(dialog.window); waited += 50)
        Sleep(50);
    ProgramBox box;
    EXPECT_EQ(program_.Close(&box), 0) << Describe(box);
    EXPECT_EQ(PageStoreEntryNames(), std::vector<std::u16string>{u"Chosen page.tif"});
    // The folder of the chosen file is kept for the next Open.
    EXPECT_EQ(ReadSettingText(u"Global settings", u"Open Directory"), folder_);
}

// A drop hands the program a list of files; those it can open are opened in the order of their
// paths, a text file is not queued. The score file here is not one the program made, which the
// user is told.
TEST_F(OpenPathsTest, DroppedFilesOfKnownTypesAreQueued) {
    const std::vector<std::u16string> files = {
        Make(u"a.tif", TinyTiff(1)), Make(u"B.OPT", "Zivarudo"), Make(u"notes.txt", "words")};
    // The drop's file list, built in the program's own memory as the system would.
    std::vector<char> block(sizeof(DROPFILES));
    auto* header = reinterpret_cast<DROPFILES*>(block.data());
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    for (const std::u16string& file : files) {
        const char* bytes = reinterpret_cast<const char*>(file.c_str());
        block.insert(block.end(), bytes, bytes + (file.size() + 1) * sizeof(char16_t));
    }
    block.insert(block.end(), sizeof(char16_t), 0);
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, program_.ProcessId());
    ASSERT_NE(process, nullptr);
    void* remote =
        VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(remote, nullptr);
    ASSERT_TRUE(WriteProcessMemory(process, remote, block.data(), block.size(), nullptr));
    PostMessageW(frame_, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
    const ProgramBox refused = program_.WaitForBox(20000, u"Staveglass");
    ASSERT_NE(refused.window, nullptr);
    EXPECT_NE(refused.text.find(u"cannot be opened as a score"), std::u16string::npos)
        << Narrow(refused.text);
    program_.Answer(refused, IDOK);
    CloseHandle(process);
    EXPECT_EQ(program_.Close(), 0);
    EXPECT_EQ(PageStoreEntryNames(), std::vector<std::u16string>{u"a.tif"});
}

} // namespace
