/*
 * Copies a staff slot's stream and page offsets into a working copy, lets records in it be
 * replaced by ones no longer than before, and writes the copy back. Load must come first, because
 * Replace and Commit use the slot and bytes it sets.
 */
#include "output/transpose/staff_edit.h"

#include "output/walker/export_error.h"
#include "score/score_state.h"

#include <cstring>

void StaffStreamEdit::Load(int32_t staffSlot) {
    if (staffSlot < 0 || staffSlot >= kStaffSlots || ScoreStreams[staffSlot] == nullptr)
        ThrowExportError();
    slot = staffSlot;
    bytes.assign(ScoreStreams[slot], ScoreStreams[slot] + ScoreStreamLengths[slot]);
    pageOffsets.clear();
    // Rows 2 to ScorePageCount + 1 of PageStaffOffsets hold this staff's page offsets; the second
    // bound keeps the loop inside the table.
    for (int32_t row = 2; row <= ScorePageCount + 1 && row < kMaxScorePages + 2; ++row)
        pageOffsets.push_back(PageStaffOffsets[row][slot]);
}

void StaffStreamEdit::Replace(int32_t offset, int32_t size, const uint8_t* replacement,
                              int32_t newSize) {
    int32_t length = static_cast<int32_t>(bytes.size());
    // A replacement longer than the bytes it replaces throws, so the copy can only shrink.
    if (offset < 0 || size < newSize || offset + size > length)
        ThrowExportError();
    std::memmove(bytes.data() + offset, replacement, static_cast<size_t>(newSize));
    int32_t shrink = size - newSize;
    if (shrink == 0)
        return;
    bytes.erase(bytes.begin() + offset + newSize, bytes.begin() + offset + size);
    // Only offsets past the record move: if 6 bytes at offset 100 become 4, a page at 120 moves to
    // 118 while a page at 100 stays.
    for (int32_t& page : pageOffsets)
        if (page > offset)
            page -= shrink;
}

void StaffStreamEdit::Commit() const {
    // The copy never grows, so the slot's buffer has room for it.
    if (static_cast<int32_t>(bytes.size()) > ScoreStreamLengths[slot])
        ThrowExportError();
    std::memcpy(ScoreStreams[slot], bytes.data(), bytes.size());
    ScoreStreamLengths[slot] = static_cast<int32_t>(bytes.size());
    for (size_t i = 0; i < pageOffsets.size(); ++i)
        PageStaffOffsets[2 + i][slot] = pageOffsets[i];
}
