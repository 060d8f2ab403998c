/*
 * Runs the working-folder code against real folders. Each test points the ProgramFolder and
 * AppDataFolder globals into a fresh temporary folder, lays out files, calls CreateWorkingFolders,
 * CopyFolderFiles, VerifyFolderCopy or DeleteFolderFiles, and checks the result with
 * std::filesystem. The tests cover creating the working folder with its defaults and moving an
 * older folder out of the program folder only after a verified copy. They also cover leaving a
 * working folder that already has an index alone, and keeping deletion inside the working folder.
 */
#include "platform/program_folders.h"
#include "platform/uni_file.h"
#include "platform/utf8.h"
#include "platform/working_folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Converts to UTF-16 and copies with the terminating zero; the ASSERT keeps text plus zero within
// units, and on failure returns only from this helper.
void SetGlobal(char16_t* global, size_t units, const std::string& text) {
    std::u16string wide = Utf16FromUtf8(text);
    ASSERT_LT(wide.size(), units);
    std::memcpy(global, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete when
    // WriteFile returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::u16string Wide(const fs::path& path) {
    return Utf16FromUtf8(path.string());
}

// A program folder and an application-data folder in a fresh temporary folder.
class WorkingFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/sg_working_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
        // ProgramFolder gets a trailing separator and AppDataFolder none, matching the forms
        // InitPaths gives them on Windows.
        SetGlobal(ProgramFolder, kProgramFolderUnits, (root_ / "program").string() + "/");
        SetGlobal(AppDataFolder, kAppDataFolderUnits, (root_ / "appdata" / "Velmorane").string());
        fs::create_directories(root_ / "program");
        // Only appdata itself is made; the folder under it that AppDataFolder names is left for
        // CreateWorkingFolders to create.
        fs::create_directories(root_ / "appdata");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Working() const { return root_ / "appdata" / "Velmorane" / "RuvozErede_v5"; }
    fs::path OldInProgram() const { return root_ / "program" / "RuvozErede"; }

    fs::path root_;
};

TEST_F(WorkingFoldersTest, CreatesTheFoldersAndCopiesTheDefaults) {
    WriteFile(root_ / "program" / "Resources" / "Default RuvozErede" / "!Index", "index");
    WriteFile(root_ / "program" / "Resources" / "Default RuvozErede" / "TDir0001" / "Data", "d");
    CreateWorkingFolders();
    for (const char* name : {"Saved", "PDF", "Transfers", "Working Documents"})
        EXPECT_TRUE(fs::is_directory(Working() / name)) << name;
    // 5 bytes is the default index, so the file was copied with its content, not merely created.
    EXPECT_EQ(fs::file_size(Working() / "!Index"), 5u);
    EXPECT_TRUE(fs::exists(Working() / "TDir0001" / "Data"));
    // The resource folder's defaults stay where they are.
    EXPECT_TRUE(fs::exists(root_ / "program" / "Resources" / "Default RuvozErede" / "!Index"));
}

TEST_F(WorkingFoldersTest, OldFolderInProgramFolderMovesAfterAVerifiedCopy) {
    WriteFile(OldInProgram() / "!Index", "old index");
    WriteFile(OldInProgram() / "Dir0002" / "Scan", std::string(5000, 's'));
    // An older working folder under the application data is not the first choice.
    WriteFile(root_ / "appdata" / "Velmorane" / "RuvozErede" / "!Index", "other");
    CreateWorkingFolders();
    // 9 bytes is the program folder's index, so the older folder there was chosen over the one
    // under application data.
    EXPECT_EQ(fs::file_size(Working() / "!Index"), 9u);
    EXPECT_EQ(fs::file_size(Working() / "Dir0002" / "Scan"), 5000u);
    EXPECT_FALSE(fs::exists(OldInProgram()));
    // The older folder under application data is left untouched.
    EXPECT_TRUE(fs::exists(root_ / "appdata" / "Velmorane" / "RuvozErede" / "!Index"));
}

TEST_F(WorkingFoldersTest, FailedCopyKeepsTheOldFolder) {
    WriteFile(OldInProgram() / "!Index", "old index");
    WriteFile(OldInProgram() / "Data7", "page data");
    // A folder in the way of one file: that file cannot be copied.
    fs::create_directories(Working() / "Data7");
    CreateWorkingFolders();
    EXPECT_TRUE(fs::exists(OldInProgram() / "Data7"));
    EXPECT_EQ(fs::file_size(OldInProgram() / "!Index"), 9u);
}

TEST_F(WorkingFoldersTest, FoldersInUseAreLeftAlone) {
    WriteFile(Working() / "!Index", "in use");
    WriteFile(OldInProgram() / "!Index", "old index");
    CreateWorkingFolders();
    // 6 bytes is the index already in use; the old index was not copied over it.
    EXPECT_EQ(fs::file_size(Working() / "!Index"), 6u);
    EXPECT_TRUE(fs::exists(OldInProgram() / "!Index"));
}

TEST_F(WorkingFoldersTest, VerifyNoticesMissingOrShortFiles) {
    WriteFile(root_ / "a" / "one", "12345");
    WriteFile(root_ / "a" / "sub" / "two", "12");
    const std::u16string pattern = Wide(root_ / "a") + u"/*.*";
    ASSERT_TRUE(CopyFolderFiles(pattern.c_str(), Wide(root_ / "b").c_str()));
    EXPECT_TRUE(VerifyFolderCopy(pattern.c_str(), Wide(root_ / "b").c_str()));
    // A file one byte shorter than its source is enough to fail verification.
    WriteFile(root_ / "b" / "sub" / "two", "1");
    EXPECT_FALSE(VerifyFolderCopy(pattern.c_str(), Wide(root_ / "b").c_str()));
    fs::remove(root_ / "b" / "one");
    EXPECT_FALSE(VerifyFolderCopy(pattern.c_str(), Wide(root_ / "b").c_str()));
}

TEST_F(WorkingFoldersTest, DeletionStaysInsideTheWorkingFolder) {
    WriteFile(Working() / "Undo0001" / "Undo1", "u");
    WriteFile(Working() / "Undo0001" / ".keep", "k");
    WriteFile(Working() / "Undo0001" / "deeper" / "x", "x");
    WriteFile(Working() / "Saved" / "score.opt", "s");
    WriteFile(root_ / "outside" / "precious.opt", "p");

    struct Case {
        std::u16string pattern;
        bool deletesOutside;
    };
    const std::u16string working = Wide(Working());
    // Each pattern lies outside the working folder or names no folder at all: another folder, a
    // climb out with .., the working folder's parent, a drive root, a bare pattern and an empty
    // text.
    const Case refused[] = {
        {Wide(root_ / "outside") + u"/*", false},
        {working + u"/../../../outside/*", false},
        {working + u"/..", false},
        {u"C:\\*", false},
        {u"*.*", false},
        {u"", false},
    };
    for (const Case& c : refused) {
        DeleteFolderFiles(c.pattern.c_str());
        EXPECT_TRUE(fs::exists(root_ / "outside" / "precious.opt"));
        EXPECT_TRUE(fs::exists(Working() / "Saved" / "score.opt"));
    }
    // A null pattern must be accepted without effect.
    DeleteFolderFiles(nullptr);

    DeleteFolderFiles((working + u"/Undo0001/*").c_str());
    EXPECT_FALSE(fs::exists(Working() / "Undo0001" / "Undo1"));
    EXPECT_FALSE(fs::exists(Working() / "Undo0001" / "deeper"));
    // Names beginning with a full stop are skipped.
    EXPECT_TRUE(fs::exists(Working() / "Undo0001" / ".keep"));
    // A folder path removes the folder and what it holds.
    DeleteFolderFiles((working + u"/Saved").c_str());
    EXPECT_FALSE(fs::exists(Working() / "Saved"));
    // The file outside still survives the folder removal.
    EXPECT_TRUE(fs::exists(root_ / "outside" / "precious.opt"));
}

} // namespace
