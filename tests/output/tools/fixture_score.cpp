// Turns a fixture's token listing into a score file through the score model's writer:
//   fixture_score LISTING.tokens SCORE.opt
// The exporters' tests open the score file and compare what they write with LilyPond's
// rendering of the same piece.

#include "document/score_file.h"
#include "tests/output/fixture_listing.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fixture_score LISTING.tokens SCORE.opt\n");
        return 2;
    }
    try {
        LoadFixtureIntoScore(ReadFixtureListing(argv[1]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fixture_score: %s\n", error.what());
        return 1;
    }
    std::string target = argv[2];
    std::u16string path(target.begin(), target.end());
    if (!WriteScoreFile(path.c_str(), true, kTransferNone, false, true, 0, true)) {
        std::fprintf(stderr, "fixture_score: %s was not written\n", argv[2]);
        return 1;
    }
    return 0;
}
