/*
 * Builds a one-staff score in the test process's own score model and writes it with the program's
 * writer, so the file matches what the program would save. WriteSampleScore points the model at
 * the program's working folder and clears its streams. It then fills the streams, the staff and
 * the page tables, loads the text tables from the build's program folder and writes the file.
 * Finally it releases the tables and the streams again.
 */
#include "tests/win32/wine_gtest.h"

#include "tests/shell/win32/sample_score.h"

#include <windows.h>

#include "tests/shell/win32/program_session.h"

#undef small
#include "platform/program_folders.h"
#include "document/score_file.h"
#include "score/score_state.h"
#include "score/stream_buffers.h"
#include "shell/portable/text_tables.h"

#include <cstring>
#include <vector>

namespace {

void SetStream(int32_t slot, const std::vector<uint8_t>& bytes) {
    // A failed reservation records a fatal failure and returns from SetStream only, skipping the
    // copy.
    ASSERT_TRUE(ReserveScoreStream(slot, static_cast<int32_t>(bytes.size())));
    std::memcpy(ScoreStreams[slot], bytes.data(), bytes.size());
    ScoreStreamLengths[slot] = static_cast<int32_t>(bytes.size());
}

} // namespace

void WriteSampleScore(const std::u16string& path, bool backup) {
    UseProgramWorkingFolder();
    ReleaseScoreStreams();
    SetStream(0, {0x88, 0x90});
    SetStream(1, {0x09, 0x00, 0x1A, 0x23, 0x05, 0x0C, 0x14, 0x00, 0x00, 0x08, 0x0A, 0x00, 0x03,
                  0x80, 0x80, 0x88, 0x90});
    StaffCount = 2;
    std::memcpy(StaffNames[1], u"Violin", sizeof u"Violin");
    StaffProperties[1].lineCount = 5;
    ScorePageCount = 1;
    ScorePageTable[0] = {-1, 300, 1000};
    ScorePageKeys[0] = 1000;
    ScorePageWidth = 2100;
    ScorePageHeight = 2970;
    // Written as the program writes it: with its instrument tables, which give the staff name
    // its short form.
    const std::u16string resources = BuildResourceFolder();
    const std::u16string program =
        resources.substr(0, resources.size() - std::char_traits<char16_t>::length(u"Resources\\"));
    ASSERT_LT(program.size(), static_cast<size_t>(kProgramFolderUnits));
    program.copy(ProgramFolder, program.size());
    ProgramFolder[program.size()] = 0;
    ASSERT_TRUE(LoadTextTableFiles());
    char16_t file[kPathUnits] = {};
    path.copy(file, path.size());
    ASSERT_TRUE(WriteScoreFile(file, true, kTransferNone, backup, true, 0, true));
    FreeTextTables();
    ReleaseScoreStreams();
}
