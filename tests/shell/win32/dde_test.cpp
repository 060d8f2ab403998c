// The DDE server of the running program: open requests open their files (the pages of an image
// file become pages of the working folder), other topics and commands are refused.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "tests/shell/win32/dde_client.h"
#include "tests/shell/win32/program_session.h"

#include <string>
#include <utility>
#include <vector>

namespace {

class DdeServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PrepareQuietStart();
        EmptyPageStore();
        folder_ = MakeTempFolder(u"sg_dde");
        tiff_ = folder_ + u"Two pages.tif";
        ASSERT_TRUE(WriteFileBytes(tiff_, TinyTiff(2)));
    }
    static void TearDownTestSuite() { RemoveFolder(folder_); }

    static std::string OpenCommand(const char* word, const std::u16string& path) {
        return std::string("[") + word + "(\"" + Narrow(path) + "\")]";
    }

    static std::u16string folder_;
    static std::u16string tiff_;
};
std::u16string DdeServerTest::folder_;
std::u16string DdeServerTest::tiff_;

TEST_F(DdeServerTest, OpenRequestsReachTheQueueAndOthersAreRefused) {
    ProgramSession program;
    ASSERT_TRUE(program.Start());
    ASSERT_NE(program.WaitForFrame(), nullptr);

    // Opened at once while the program runs, without a word to the user; the command word may be
    // in capitals.
    const std::u16string second = folder_ + u"Second.tif";
    ASSERT_TRUE(WriteFileBytes(second, TinyTiff(1)));
    for (const auto& [word, path] :
         {std::pair<const char*, std::u16string>{"open", tiff_}, {"OPEN", second}}) {
        DdeRequest request("System", OpenCommand(word, path));
        const DdeOutcome outcome = request.Wait();
        EXPECT_TRUE(outcome.connected);
        EXPECT_TRUE(outcome.acknowledged) << word;
        // The server opens the file before it answers.
        const ProgramBox box = program.CurrentBox();
        EXPECT_EQ(box.window, nullptr) << Describe(box);
    }

    // Commands that are not a well-formed open request with a path that fits are not
    // processed, and nothing is opened.
    const std::string tooLong = "[open(\"C:\\" + std::string(300, 'a') + ".tif\")]";
    for (const std::string& command :
         {std::string("[open(C:\\x.tif)]"), std::string("[open(\"\")]"), tooLong,
          std::string("[open(\"C:\\x.tif\")] and more"), std::string("[close()]")}) {
        DdeRequest request("System", command);
        const DdeOutcome outcome = request.Wait();
        EXPECT_TRUE(outcome.connected);
        EXPECT_FALSE(outcome.acknowledged) << command;
        EXPECT_EQ(program.CurrentBox().window, nullptr) << command;
    }

    // Unknown topics are refused at the connection. (Topic names travel as DDE string handles,
    // which the system keeps without regard to case, so "system" reaches the server as
    // "System".)
    DdeRequest unknownTopic("Files", OpenCommand("open", tiff_));
    EXPECT_FALSE(unknownTopic.Wait().connected);

    // "Activate" takes "Application" in any case, "Activate" only as written.
    for (const auto& [text, processed] : {std::pair<const char*, bool>{"APPLICATION", true},
                                          {"Activate", true},
                                          {"activate", false}}) {
        DdeRequest activate("Activate", text);
        EXPECT_EQ(activate.Wait().acknowledged, processed) << text;
    }

    // A print request is answered with advice.
    DdeRequest print("System", OpenCommand("print", tiff_));
    const ProgramBox advice = program.WaitForBox();
    ASSERT_NE(advice.window, nullptr);
    EXPECT_NE(advice.text.find(u"Print"), std::u16string::npos)
        << Narrow(advice.title) << ": " << Narrow(advice.text);
    program.Answer(advice, IDOK);
    EXPECT_TRUE(print.Wait().acknowledged);

    EXPECT_EQ(program.Close(), 0);
    // Both files' pages are in the page store, in the order they were opened.
    EXPECT_EQ(
        PageStoreEntryNames(),
        (std::vector<std::u16string>{u"Two pages pg1.tif", u"Two pages pg2.tif", u"Second.tif"}));
}

// Requests that arrive while start-up waits (here at the backup question) are only queued,
// and start-up opens them all at its end.
TEST_F(DdeServerTest, RequestsDuringStartUpAreOpenedWhenItEnds) {
    const std::u16string backup = WorkingFolder() + u"_BackupFile_";
    ASSERT_TRUE(WriteFileBytes(backup, "Backup"));
    ProgramSession program;
    ASSERT_TRUE(program.Start());
    const ProgramBox question = program.WaitForBox();
    ASSERT_NE(question.window, nullptr);
    const std::u16string second = folder_ + u"Another.tif";
    ASSERT_TRUE(WriteFileBytes(second, TinyTiff(1)));
    for (const std::u16string& path : {tiff_, second}) {
        DdeRequest request("System", OpenCommand("open", path));
        const DdeOutcome outcome = request.Wait();
        EXPECT_TRUE(outcome.acknowledged);
    }
    EXPECT_EQ(program.CurrentBox().title, question.title); // nothing opened yet
    EmptyPageStore();
    program.Answer(question, IDNO);
    ASSERT_NE(program.WaitForFrame(), nullptr);
    EXPECT_EQ(program.Close(), 0);
    EXPECT_FALSE(FileExistsAt(backup)); // the answer No deleted it
    // Both were opened once start-up ended, in the order of their paths.
    EXPECT_EQ(
        PageStoreEntryNames(),
        (std::vector<std::u16string>{u"Another.tif", u"Two pages pg1.tif", u"Two pages pg2.tif"}));
}

} // namespace
