/*
 * Checks the program's folder roots, the path builders over them, the checked file operations and
 * the free-space query on the host file system. Each test runs in a fresh temporary directory,
 * with XDG_DATA_HOME pointed inside it and InitPaths recomputing the global ProgramFolder and
 * AppDataFolder. TearDown restores HOME and XDG_DATA_HOME and removes the directory. The builders
 * fill a caller buffer of kPathUnits units; a path that does not fit makes them return false and
 * leave the buffer empty.
 */
#include "platform/binary_file.h"
#include "platform/host_path.h"
#include "platform/message_text.h"
#include "platform/program_folders.h"
#include "platform/uni_file.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Keeps only the low byte of each unit, which is enough for the ASCII paths these tests build.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

class ProgramFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the name must be a writable array.
        char name[] = "/tmp/sg_folders_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        host_ = name;
        savedHome_ = Env("HOME");
        savedXdg_ = Env("XDG_DATA_HOME");
        // Set before InitPaths, because the data folder is derived from the environment when
        // InitPaths runs.
        setenv("XDG_DATA_HOME", (host_ + "/data").c_str(), 1);
        ASSERT_TRUE(InitPaths());
    }
    void TearDown() override {
        Restore("HOME", savedHome_);
        Restore("XDG_DATA_HOME", savedXdg_);
        std::filesystem::remove_all(host_);
    }
    // "\x01" marks an unset variable, because an empty string is a value a variable can
    // legitimately hold.
    static std::string Env(const char* name) {
        const char* value = std::getenv(name);
        return value ? value : std::string("\x01");
    }
    static void Restore(const char* name, const std::string& value) {
        if (value == "\x01")
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }

    std::string host_, savedHome_, savedXdg_;
};

// ProgramFolder is the directory of the running executable with a trailing slash. AppDataFolder is
// the data home plus Velmorane, with no trailing slash.
TEST_F(ProgramFoldersTest, RootsAreTheExecutablesFolderAndTheDataHome) {
    std::string exe = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(Narrow(ProgramFolder), exe);
    EXPECT_EQ(std::string(ProgramFolderNarrow), exe);
    EXPECT_EQ(Narrow(AppDataFolder), host_ + "/data/Velmorane");

    // Without XDG_DATA_HOME (or with a relative one) the data home lies under HOME.
    for (const char* xdg : {static_cast<const char*>(nullptr), "relative/dir"}) {
        // Both an unset XDG_DATA_HOME and a relative one fall back to HOME/.local/share.
        if (xdg)
            setenv("XDG_DATA_HOME", xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", host_.c_str(), 1);
        EXPECT_TRUE(InitPaths());
        EXPECT_EQ(Narrow(AppDataFolder), host_ + "/.local/share/Velmorane");
    }
    // Without any home there is no application-data folder.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // With neither variable set, InitPaths fails and leaves AppDataFolder as an empty string.
    EXPECT_FALSE(InitPaths());
    EXPECT_EQ(AppDataFolder[0], 0);
}

// The working folder is AppDataFolder plus /RuvozErede_v5/. An empty or null name gives the folder
// itself, and resources live under Resources/ in the program folder.
TEST_F(ProgramFoldersTest, BuildersJoinTheirParts) {
    const std::string work = host_ + "/data/Velmorane/RuvozErede_v5/";
    const std::string program = Narrow(ProgramFolder);
    char16_t path[kPathUnits];
    struct Case {
        bool built;
        std::string expected;
    };
    // In each row the builder writes path before run copies it, and the braced rows run in order,
    // so every row sees only its own builder's result.
    auto run = [&](bool built) { return Case{built, Narrow(path)}; };
    const std::pair<Case, std::string> cases[] = {
        {run(BuildWorkingFolderPath(path, u"!Index")), work + "!Index"},
        {run(BuildWorkingFolderPath(path, u"")), work},
        {run(BuildWorkingFolderPathAlt(path, nullptr)), work},
        {run(BuildResourcePath(path, u"GeneralMIDI.txt")), program + "Resources/GeneralMIDI.txt"},
        {run(BuildProgramFolderPath(path, u"otable")), program + "otable"},
        {run(BuildBackupFilePath(path)), work + "_BackupFile_"},
        {run(BuildTrackBackupPath(path)), work + "_TrackBackupFile_"},
        {run(BuildHandwritingStatePath(path)), work + "ScribbetState"},
        {run(BuildWorkingFileName(path, u"Song", true)), work + "Song.vtc"},
        {run(BuildWorkingFileName(path, u"Song", false)), work + "Song.sbt"},
        {run(BuildDocumentFileName(path, u"Hymn", 0x801)), work + "Hymn.vtc"},
        {run(BuildDocumentFileName(path, u"Hymn", 0x7FF)), work + "Hymn.sbt"},
    };
    for (const auto& [got, expected] : cases) {
        EXPECT_TRUE(got.built) << expected;
        EXPECT_EQ(got.expected, expected);
    }
    EXPECT_NE(AppDataFolder[std::char_traits<char16_t>::length(AppDataFolder) - 1], u'/');
}

TEST_F(ProgramFoldersTest, BuildersRefuseWhatDoesNotFit) {
    // Eight spare units past kPathUnits let the guard show any write beyond the buffer the
    // builders are given.
    char16_t path[kPathUnits + 8];
    path[kPathUnits] = u'#'; // a guard just past the buffer the builders may use
    // The room left for a name is kPathUnits minus one for the terminator, minus the data folder
    // and the 15 units of "/RuvozErede_v5/". A name exactly that long fills the buffer to
    // kPathUnits - 1 units.
    size_t room =
        kPathUnits - 1 - Narrow(AppDataFolder).size() - std::string("/RuvozErede_v5/").size();
    std::u16string fits(room, u'n');
    EXPECT_TRUE(BuildWorkingFolderPath(path, fits.c_str()));
    EXPECT_EQ(std::char_traits<char16_t>::length(path), size_t{kPathUnits - 1});
    std::u16string tooLong(room + 1, u'n');
    EXPECT_FALSE(BuildWorkingFolderPath(path, tooLong.c_str()));
    EXPECT_EQ(path[0], 0);
    // The same name that just fitted fails once the four units of ".vtc" are added, and the buffer
    // is cleared again.
    EXPECT_FALSE(BuildWorkingFileName(path, fits.c_str(), true)); // the extension overflows
    EXPECT_EQ(path[0], 0);
    EXPECT_FALSE(BuildResourcePath(path, std::u16string(400, u'r').c_str()));
    // The guard still holds after three refused builds, so none of them wrote beyond kPathUnits
    // units.
    EXPECT_EQ(path[kPathUnits], u'#');
}

// Each checked operation returns null on success and the shared FileErrorBlock on failure, with
// its message loaded from the message table.
TEST_F(ProgramFoldersTest, CheckedOperationsReportThroughTheFileErrorBlock) {
    const std::u16string dir = WidePathFromHost(host_) + u"/";
    const std::u16string a = dir + u"a", b = dir + u"b", sub = dir + u"sub";
    FILE* f = UniFopen(a.c_str(), u"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("score", f);
    std::fclose(f);

    EXPECT_EQ(CopyFileChecked(a.c_str(), b.c_str()), nullptr);
    // Copying onto an existing file succeeds, so the copy replaces its target.
    EXPECT_EQ(CopyFileChecked(a.c_str(), b.c_str()), nullptr); // onto an existing copy
    EXPECT_TRUE(FileExists(b.c_str()));
    ErrorBlock* error = CopyFileChecked((dir + u"none").c_str(), b.c_str());
    ASSERT_EQ(error, &FileErrorBlock);
    EXPECT_EQ(std::u16string(error->message), LoadMessageText(kMsgFileNotCopied));

    EXPECT_EQ(DeleteFileChecked(b.c_str()), nullptr);
    EXPECT_FALSE(FileExists(b.c_str()));
    // Deleting a file that is gone fails with number 0 and a non-empty delete message.
    error = DeleteFileChecked(b.c_str());
    ASSERT_EQ(error, &FileErrorBlock);
    EXPECT_EQ(error->number, 0);
    EXPECT_EQ(std::u16string(error->message), LoadMessageText(kMsgFileDeleteFailed));
    EXPECT_FALSE(std::u16string(error->message).empty());

    EXPECT_EQ(MakeFolderChecked(sub.c_str()), nullptr);
    // Making a folder that already exists fails with an empty message, unlike copy and delete.
    error = MakeFolderChecked(sub.c_str());
    ASSERT_EQ(error, &FileErrorBlock);
    EXPECT_EQ(error->number, 0);
    EXPECT_EQ(error->message[0], 0);

    // RenameFile returns a plain bool and can move a file into a subfolder. It fails once the
    // source no longer exists.
    EXPECT_TRUE(RenameFile(a.c_str(), (sub + u"/a").c_str()));
    EXPECT_FALSE(FileExists(a.c_str()));
    EXPECT_TRUE(FileExists((sub + u"/a").c_str()));
    EXPECT_FALSE(RenameFile(a.c_str(), b.c_str()));
}

// Free space is the available blocks times the fragment size. When that does not fit in 32 bits
// the query returns kFreeSpacePlenty; otherwise the result is compared within 64 MiB, since the
// volume can change between the two queries.
TEST_F(ProgramFoldersTest, FreeSpaceIsTheLow32BitsOrPlenty) {
    struct statvfs volume {};
    ASSERT_EQ(statvfs(host_.c_str(), &volume), 0);
    uint64_t bytes = static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
    uint32_t got = GetFreeDiskSpace(WidePathFromHost(host_).c_str());
    if ((bytes >> 32) != 0) {
        EXPECT_EQ(got, kFreeSpacePlenty);
    } else {
        EXPECT_NEAR(static_cast<double>(got), static_cast<double>(bytes), 64.0 * 1024 * 1024);
    }
    // Unknown (no such volume, or the working folder not made yet) passes every threshold.
    EXPECT_EQ(GetFreeDiskSpace((WidePathFromHost(host_) + u"/none/x").c_str()), kFreeSpacePlenty);
    EXPECT_EQ(GetFreeDiskSpace(nullptr), kFreeSpacePlenty);
}

} // namespace
