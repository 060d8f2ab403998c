/*
 * Builds a synthetic score straight into the global score streams, one byte stream per slot, for
 * the output benchmarks to read. MakeScore fills a vector per slot, copies it into a freshly
 * allocated buffer in ScoreStreams and records its length and five stave lines. Slot 0 holds one
 * 0x88 byte per page. Slots 1 to 8 hold two leading byte groups and then the pages from
 * AppendPage, each of which ends with that same 0x88 byte. Every stream ends with 0x90.
 */
#include "bench/output/bench_score.h"

#include "score/score_state.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

void Put(std::vector<uint8_t>& s, std::initializer_list<uint8_t> bytes) {
    s.insert(s.end(), bytes.begin(), bytes.end());
}

// One page of a staff: five rows of four 4/4 bars, each bar a beamed group of four eighths, a
// triplet of eighths, and a slur over a quarter.
void AppendPage(std::vector<uint8_t>& s) {
    // Each bar takes 6 + 18 + 5 + 18 + 5 + 6 + 3 = 61 bytes, a row 4 × 61 + 1 = 245, and a page 5
    // × 245 + 1 = 1226.
    for (int32_t row = 0; row < 5; ++row) {
        for (int32_t bar = 0; bar < 4; ++bar) {
            Put(s, {0x0C, 4 << 2, 0, 0, 0xC0, 14});
            for (int32_t i = 0; i < 3; ++i)
                Put(s, {0x0C, 4 << 2, 0, 0, 0x40, static_cast<uint8_t>(13 + i)});
            Put(s, {0x06, 32, 0, 3, 15});
            for (int32_t i = 0; i < 3; ++i)
                Put(s, {0x0C, 4 << 2, 0, 0, 0, static_cast<uint8_t>(12 + i)});
            Put(s, {0x0E, 32, 0, 0, 0});
            Put(s, {0x0C, 5 << 2, 0, 0, 0, 16});
            Put(s, {0x00, 0x03, 0x80});
        }
        Put(s, {0x80});
    }
    Put(s, {0x88});
}

} // namespace

void MakeScore(int32_t pages) {
    StreamVersion = kCurrentStreamVersion;
    // Slot 0 counts as a staff as well, giving 9 slots for 8 staves of music.
    StaffCount = kStaves + 1;
    for (int32_t slot = 0; slot <= kStaves; ++slot) {
        std::vector<uint8_t> s;
        if (slot == 0) {
            // Slot 0 therefore takes pages + 1 bytes in all, the closing 0x90 included.
            for (int32_t p = 0; p < pages; ++p)
                Put(s, {0x88});
        } else {
            Put(s, {0x09, 0}); // treble clef
            Put(s, {4 << 3 | 3, 5});
            // A staff slot takes 5 + 1226 × pages bytes, for example 12265 bytes for 10 pages.
            for (int32_t p = 0; p < pages; ++p)
                AppendPage(s);
        }
        Put(s, {0x90});
        // Frees the buffer from an earlier call before replacing it, so each benchmark can rebuild
        // the score. On the first call the pointer is presumably null, and std::free does nothing
        // with null.
        std::free(ScoreStreams[slot]);
        ScoreStreams[slot] = static_cast<uint8_t*>(std::malloc(s.size()));
        std::memcpy(ScoreStreams[slot], s.data(), s.size());
        ScoreStreamLengths[slot] = static_cast<int32_t>(s.size());
        StaffProperties[slot].lineCount = 5;
    }
}
