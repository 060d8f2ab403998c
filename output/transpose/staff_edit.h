#pragma once
// A staff's token stream being rewritten: a working copy of the stream and of the staff's page
// offsets. A record that changes size moves the rest of the copy and every later page offset;
// the copy takes the staff's place only when the whole staff was rewritten, so a failure half
// way leaves the score as it was.

#include <cstdint>
#include <vector>

struct StaffStreamEdit {
    int32_t slot = 0;
    std::vector<uint8_t> bytes;
    // Offsets of pages 2..ScorePageCount + 1 in the staff's stream (rows 2 .. of
    // PageStaffOffsets).
    std::vector<int32_t> pageOffsets;

    // Copies the slot's stream and page offsets.
    void Load(int32_t staffSlot);
    // Replaces size bytes at offset with the replacement's (never more bytes than it had).
    void Replace(int32_t offset, int32_t size, const uint8_t* replacement, int32_t newSize);
    // Writes the copy back into the slot's stream, its length and its page offsets.
    void Commit() const;
};
