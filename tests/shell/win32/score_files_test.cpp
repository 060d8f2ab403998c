// Score files through the running program: a score opened over DDE is saved under a new name
// with Save As, written by the program as it was read, and the version chosen in a Save As
// stays with the score it was chosen for. The MusicXML export, by its command or as a type of
// Save As, writes the score as MusicXML and leaves the score's own file its Save.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "tests/shell/win32/dde_client.h"
#include "tests/shell/win32/program_session.h"
#include "tests/shell/win32/sample_score.h"

#include <string>

namespace {

constexpr WPARAM kSaveCommand = 42002;
constexpr WPARAM kSaveAsCommand = 40011;
constexpr WPARAM kMusicXmlCommand = 40019;
constexpr LPARAM kForScore = 256;
constexpr int kFileTypeCombo = 1136;
constexpr int kFileNameCombo = 1148;
constexpr int kFileNameEdit = 1152;

// The format version a score file was written in: the byte after its header and product texts.
int FileVersion(const std::string& bytes) {
    const size_t header = bytes.find('\0');
    const size_t product = header == std::string::npos ? header : bytes.find('\0', header + 1);
    return product == std::string::npos || product + 1 >= bytes.size()
               ? -1
               : static_cast<unsigned char>(bytes[product + 1]);
}

void WaitUntilClosed(HWND dialog) {
    for (DWORD waited = 0; waited < 20000 && IsWindow(dialog); waited += 50)
        Sleep(50);
}

// Types the name into a save dialog and saves.
void SaveAs(HWND dialog, const std::u16string& path) {
    SetDlgItemTextW(dialog, kFileNameCombo, W(path.c_str()));
    SetDlgItemTextW(dialog, kFileNameEdit, W(path.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    WaitUntilClosed(dialog);
}

// Chooses the file type (0 first) of the score's Save As dialog as the list does when it closes
// on a choice, then saves under the name.
void SaveAsOfType(HWND dialog, const std::u16string& path, int type) {
    HWND types = GetDlgItem(dialog, kFileTypeCombo);
    SendMessageW(types, CB_SETCURSEL, type, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeCombo, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(types));
    SaveAs(dialog, path);
}

class ScoreFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareQuietStart();
        folder_ = MakeTempFolder(u"sg_score_files");
    }
    void TearDown() override { RemoveFolder(folder_); }

    // Starts the program and opens the score file over DDE; nothing is said to the user.
    HWND StartWith(const std::u16string& path) {
        if (!program_.Start())
            return nullptr;
        HWND frame = program_.WaitForFrame();
        if (frame != nullptr)
            Open(path);
        return frame;
    }
    void Open(const std::u16string& path) {
        DdeRequest request("System", "[open(\"" + Narrow(path) + "\")]");
        EXPECT_TRUE(request.Wait().acknowledged);
        // The server opens the file before it answers.
        const ProgramBox unexpected = program_.CurrentBox();
        EXPECT_EQ(unexpected.window, nullptr) << Describe(unexpected);
    }

    ProgramSession program_;
    std::u16string folder_;
};

TEST_F(ScoreFilesTest, AScoreOpenedOverDdeIsSavedUnderANewName) {
    const std::u16string original = folder_ + u"Sonata.opt";
    const std::u16string copy = folder_ + u"Sonata copy.opt";
    WriteSampleScore(original, false);
    const std::string written = FileBytes(original);
    ASSERT_FALSE(written.empty());

    HWND frame = StartWith(original);
    ASSERT_NE(frame, nullptr);
    PostMessageW(frame, WM_COMMAND, kSaveAsCommand, kForScore);
    const ProgramBox dialog = program_.WaitForBox();
    ASSERT_NE(dialog.window, nullptr);
    SaveAs(dialog.window, copy);
    // Saved, so the close asks nothing.
    EXPECT_EQ(program_.Close(), 0);
    EXPECT_EQ(FileBytes(copy), written);
    EXPECT_EQ(FileBytes(original), written);
}

// A Save As in an older version is kept for that score's next Saves only: a score opened after
// it is saved in its own version, and its Save As starts again from the first file type.
TEST_F(ScoreFilesTest, AnOlderVersionChosenForOneScoreIsNotUsedForTheNext) {
    const std::u16string first = folder_ + u"First.opt";
    const std::u16string firstForOlder = folder_ + u"First for version 3.opt";
    const std::u16string second = folder_ + u"Second.opt";
    WriteSampleScore(first, false);
    WriteSampleScore(second, false);
    const std::string secondWritten = FileBytes(second);
    const int currentVersion = FileVersion(secondWritten);
    ASSERT_GT(currentVersion, 3);

    HWND frame = StartWith(first);
    ASSERT_NE(frame, nullptr);
    PostMessageW(frame, WM_COMMAND, kSaveAsCommand, kForScore);
    const ProgramBox olderType = program_.WaitForBox();
    ASSERT_NE(olderType.window, nullptr);
    SaveAsOfType(olderType.window, firstForOlder, 2); // the third type: version 3
    EXPECT_EQ(FileVersion(FileBytes(firstForOlder)), 3);

    Open(second);
    PostMessageW(frame, WM_COMMAND, kSaveCommand, kForScore);
    PostMessageW(frame, WM_COMMAND, kSaveAsCommand, kForScore);
    const ProgramBox next = program_.WaitForBox();
    ASSERT_NE(next.window, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(next.window, kFileTypeCombo, CB_GETCURSEL, 0, 0), 0);
    WCHAR offered[MAX_PATH] = {};
    GetDlgItemTextW(next.window, kFileNameCombo, offered, MAX_PATH);
    EXPECT_EQ(U(offered), u"Second.opt");
    PostMessageW(next.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    WaitUntilClosed(next.window);
    EXPECT_EQ(program_.Close(), 0);
    EXPECT_EQ(FileVersion(FileBytes(second)), currentVersion);
    EXPECT_EQ(FileBytes(second), secondWritten);
}

bool IsMusicXml(const std::string& bytes) {
    return bytes.rfind("<?xml version=\"1.0\"", 0) == 0 &&
           bytes.find("<score-partwise version=\"2.0\">") != std::string::npos &&
           bytes.find("<part id=\"P1\">") != std::string::npos &&
           bytes.find("<note>") != std::string::npos && bytes.size() > 19 &&
           bytes.substr(bytes.size() - 19) == "</score-partwise>\r\n";
}

TEST_F(ScoreFilesTest, TheMusicXmlCommandExportsAndSaveStillWritesTheScoreFile) {
    const std::u16string original = folder_ + u"Sonata.opt";
    const std::u16string exported = folder_ + u"Sonata.xml";
    WriteSampleScore(original, false);
    const std::string written = FileBytes(original);

    HWND frame = StartWith(original);
    ASSERT_NE(frame, nullptr);
    PostMessageW(frame, WM_COMMAND, kMusicXmlCommand, kForScore);
    const ProgramBox dialog = program_.WaitForBox();
    ASSERT_NE(dialog.window, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(dialog.window, kFileTypeCombo, CB_GETCOUNT, 0, 0), 1);
    SaveAs(dialog.window, exported);
    const std::string xml = FileBytes(exported);
    EXPECT_TRUE(IsMusicXml(xml)) << xml.substr(0, 200);
    // Save writes the score's own file, not the export.
    ASSERT_TRUE(DeleteFileW(W(original.c_str())));
    PostMessageW(frame, WM_COMMAND, kSaveCommand, kForScore);
    EXPECT_EQ(program_.Close(), 0);
    EXPECT_EQ(FileBytes(original), written);
    EXPECT_EQ(FileBytes(exported), xml);
}

TEST_F(ScoreFilesTest, SaveAsOffersMusicXmlAfterTheScoreVersions) {
    const std::u16string original = folder_ + u"Sonata.opt";
    const std::u16string exported = folder_ + u"Sonata export.xml";
    WriteSampleScore(original, false);

    HWND frame = StartWith(original);
    ASSERT_NE(frame, nullptr);
    PostMessageW(frame, WM_COMMAND, kSaveAsCommand, kForScore);
    const ProgramBox dialog = program_.WaitForBox();
    ASSERT_NE(dialog.window, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(dialog.window, kFileTypeCombo, CB_GETCOUNT, 0, 0), 4);
    SaveAsOfType(dialog.window, exported, 3);
    const std::string xml = FileBytes(exported);
    EXPECT_TRUE(IsMusicXml(xml)) << xml.substr(0, 200);
    // The next Save As starts from the type chosen last.
    PostMessageW(frame, WM_COMMAND, kSaveAsCommand, kForScore);
    const ProgramBox next = program_.WaitForBox();
    ASSERT_NE(next.window, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(next.window, kFileTypeCombo, CB_GETCURSEL, 0, 0), 3);
    PostMessageW(next.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    WaitUntilClosed(next.window);
    EXPECT_EQ(program_.Close(), 0);
}

} // namespace
