/*
 * Checks under Wine that InitPaths followed by CreateWorkingFolders makes the working folder and
 * its four subfolders under the folder SHGetFolderPathW reports for CSIDL_APPDATA. It then checks
 * that DeleteFolderFiles, given a Windows path, removes an undo folder together with its file.
 */
#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include <shlobj.h>

#include "platform/program_folders.h"
#include "platform/uni_file.h"
#include "platform/working_folders.h"

#include <string>

namespace {

const WCHAR* W(const char16_t* text) {
    return reinterpret_cast<const WCHAR*>(text);
}

TEST(WorkingFoldersWin32, MadeUnderTheUsersApplicationData) {
    ASSERT_TRUE(InitPaths());
    CreateWorkingFolders();
    WCHAR appData[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData), S_OK);
    const std::u16string working =
        std::u16string(reinterpret_cast<const char16_t*>(appData)) + u"\\Velmorane\\RuvozErede_v5";
    // The empty name checks the working folder itself.
    for (const char16_t* name :
         {u"", u"\\Saved", u"\\PDF", u"\\Transfers", u"\\Working Documents"}) {
        const std::u16string folder = working + name;
        const DWORD attributes = GetFileAttributesW(W(folder.c_str()));
        EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    // Deleting inside the working folder works with the system's own paths.
    const std::u16string undo = working + u"\\Undo0001";
    CreateDirectoryW(W(undo.c_str()), nullptr);
    FILE* file = UniFopen((undo + u"\\Undo1").c_str(), u"wb");
    ASSERT_NE(file, nullptr);
    fclose(file);
    DeleteFolderFiles(undo.c_str());
    EXPECT_FALSE(UniPathExists(undo.c_str()));
}

} // namespace
