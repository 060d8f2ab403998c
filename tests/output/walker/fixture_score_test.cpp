// The fixture listings become score files through the score model's writer and open again with
// every stream as the listing made it.

#include "document/score_file.h"
#include "score/score_state.h"
#include "tests/output/fixture_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each byte becomes one UTF-16 unit.
std::u16string Utf16(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace

TEST(FixtureScore, ListingsWriteScoreFilesThatReadBack) {
    namespace fs = std::filesystem;
    // The process id keeps concurrent runs from sharing the folder.
    fs::path folder = fs::temp_directory_path() / ("sg_fixture_score_" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (const char* piece : {"chorale", "piano", "leadsheet", "ensemble"}) {
        SCOPED_TRACE(piece);
        FixtureListing listing = ReadFixtureListing(std::string(SG_ROOT_DIR) +
                                                    "/tests/data/output/" + piece + ".tokens");
        LoadFixtureIntoScore(listing);
        std::u16string file = Utf16((folder / (std::string(piece) + ".opt")).string());
        ASSERT_TRUE(WriteScoreFile(file.c_str(), true, kTransferNone, false, true, 0, true));
        // The streams and the staff count are emptied before the read, so the checks below can
        // pass only on what ReadScoreFile loads.
        for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
            std::free(ScoreStreams[slot]);
            ScoreStreams[slot] = nullptr;
            ScoreStreamLengths[slot] = 0;
        }
        StaffCount = 0;
        std::vector<char16_t> path(file.begin(), file.end());
        // Zero-padded to 260 units, which also terminates the path.
        path.resize(260, 0);
        ASSERT_TRUE(ReadScoreFile(path.data(), true, false));
        // StaffCount includes slot 0, hence staves + 1.
        ASSERT_EQ(StaffCount, listing.staves + 1);
        for (int32_t slot = 0; slot <= listing.staves; ++slot)
            EXPECT_EQ(std::vector<uint8_t>(ScoreStreams[slot],
                                           ScoreStreams[slot] + ScoreStreamLengths[slot]),
                      listing.streams[slot])
                << "slot " << slot;
        EXPECT_EQ(std::u16string(StaffNames[1]), listing.names[1]);
        // The tablature flag is checked on the last staff only, and the name on staff 1 only.
        EXPECT_EQ(StaffProperties[listing.staves].tablature, listing.tablature[listing.staves]);
    }
    fs::remove_all(folder);
}
