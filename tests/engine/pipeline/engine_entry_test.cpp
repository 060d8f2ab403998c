/*
 * Checks engine start-up against the fixture's temporary program folder: where the resource folder
 * goes, how each missing data file fails the start with its own error token and logged number, the
 * resource path's length limit, the cleanup registration and resets in any state. A missing file
 * is an error token, not an engine fault, so only the over-long path posts to the recorded UI.
 */
#include "engine/pipeline/engine_entry.h"

#include "engine/core/data_files.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/error_tokens.h"
#include "engine/result/page_result.h"
#include "engine/symbols/stave_search_state.h"
#include "tests/engine/pipeline/engine_page_fixture.h"

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using pipeline_test::EnginePageTest;
using EngineEntryTest = EnginePageTest;

TEST_F(EngineEntryTest, StartsWithItsDataBelowTheProgramFolder) {
    ASSERT_EQ(InitEngine(), 0);
    EXPECT_EQ(std::string(EngineResourceFolder), (folder_ / "Resources" / "Talvo").string());
    // A successful start creates the engine arena and posts nothing to the UI.
    EXPECT_NE(EngineArena.start, nullptr);
    EXPECT_TRUE(TheRecordedUi().posts.empty());
    // A second start without a reset keeps the arena.
    uint8_t* arena = EngineArena.start;
    ASSERT_EQ(InitEngine(), 0);
    EXPECT_EQ(EngineArena.start, arena);
}

TEST_F(EngineEntryTest, AMissingDataFileStopsTheStartWithItsToken) {
    const struct {
        const char* file;
        const char* token;
        int32_t code;
    } cases[] = {
        {"Learned/fssOLD", "Xrdomrdat", 1321},
        {"Learned/nhOLD", "Xrdomrdat", 1321},
        {"Learned/Text", "Xreaddat", 1305},
        {"Langs/English/langdata.txt", "Xspllinit", 1331},
        {"Langs/English/sylngram.bin", "Xspllinit", 1331},
        {"User/dict.txt", "Xudicinit", 1335},
    };
    const std::string log = (folder_ / "errors.log").string();
    // Error reports go to a log file in the test's own folder, so each case can read back what was
    // written.
    std::strncpy(EngineErrorReporting.errorLogPath, log.c_str(),
                 sizeof EngineErrorReporting.errorLogPath - 1);
    for (const auto& c : cases) {
        fs::remove(DataPath(c.file));
        // The log is removed before each start so it holds only this case's report.
        fs::remove(log);
        EXPECT_EQ(InitEngine(), 1) << c.file;
        // The token went to the engine's error report, which logs its number.
        std::ifstream logged(log);
        std::stringstream text;
        text << logged.rdbuf();
        EXPECT_EQ(text.str(), "error number " + std::to_string(c.code) + "\n\n") << c.file;
        // Reading the tables again while the file is still missing returns the same token.
        const ErrorToken token = InitEngineTables();
        ASSERT_NE(token, nullptr) << c.file;
        EXPECT_STREQ(token, c.token);
        // The file is written back and the engine reset, so the next case misses only its own
        // file.
        WriteDataFile(c.file);
        ResetEngine();
    }
    EngineErrorReporting = {};
    EXPECT_EQ(InitEngine(), 0);
    EXPECT_TRUE(TheRecordedUi().posts.empty()); // tokens are not faults
}

TEST_F(EngineEntryTest, AResourcePathOf264CharactersIsAFault) {
    // The program folder + "Resources" + a separator + "Talvo" adds 15 characters.
    const std::string base = folder_.string() + "/";
    // The base, a run of 'p's and a closing slash make exactly 248 characters; adding the 15 gives
    // 263.
    const std::string fits = base + std::string(248 - base.size() - 1, 'p') + "/";
    ASSERT_EQ(fits.size(), 248u);
    UseProgramFolder(fits);
    char path[kDataPathBytes];
    EXPECT_EQ(BuildEngineResourcePath(path), 263);
    // The path is accepted, but the start fails because no data files are in that folder.
    EXPECT_EQ(InitEngine(), 1); // its data files are not there
    EXPECT_EQ(std::string(EngineResourceFolder), fits + "Resources/Talvo");
    EXPECT_TRUE(TheRecordedUi().posts.empty());

    const std::string tooLong = base + std::string(249 - base.size() - 1, 'p') + "/";
    UseProgramFolder(tooLong);
    // One character more, 264, is too long: the path is left empty and the start posts one engine
    // fault.
    EXPECT_EQ(BuildEngineResourcePath(path), 264);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(InitEngine(), 1);
    ASSERT_EQ(TheRecordedUi().posts.size(), 1u);
    EXPECT_EQ(TheRecordedUi().posts[0].message, PM_ENGINEFAULT);

    // A program folder as long as its buffer is measured within it.
    std::memset(ProgramFolderNarrow, 'q', sizeof ProgramFolderNarrow);
    // With no terminator in the buffer, the length is still measured within it and comes out at
    // least the path buffer's size.
    EXPECT_GE(BuildEngineResourcePath(path), kDataPathBytes);
    EXPECT_THROW(SetEngineResourceFolder(nullptr), EngineFault);
}

TEST_F(EngineEntryTest, TheCleanUpIsRegisteredOncePerProcess) {
    ASSERT_EQ(InitEngine(), 0);
    // Whichever start came first registered it; no later start adds it again.
    EXPECT_FALSE(RegisterEngineCleanup());
    for (int32_t page = 0; page < 3; ++page) {
        ASSERT_EQ(InitEngine(), 0);
        ResetEngine();
        EXPECT_FALSE(RegisterEngineCleanup());
    }
}

TEST_F(EngineEntryTest, ResetCanBeCalledAnyNumberOfTimes) {
    // Reset succeeds before any start and twice after a started page, leaving the arena, page
    // rows, staves and page results empty.
    EXPECT_EQ(ResetEngine(), 0); // before any start
    EXPECT_EQ(ResetEngine(), 0);
    DrawPage();
    for (int32_t page = 0; page < 2; ++page) {
        StartPage();
        EXPECT_EQ(ResetEngine(), 0);
        EXPECT_EQ(ResetEngine(), 0);
        EXPECT_EQ(EngineArena.start, nullptr);
        EXPECT_EQ(PageBits.rows, nullptr);
        EXPECT_EQ(EngineStaveCount, 0);
        EXPECT_EQ(PageResult.pages.items, nullptr);
    }
    EXPECT_EQ(ReleaseEngine(), 0);
}

} // namespace
