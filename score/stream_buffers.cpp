/*
 * Grows, prepares and frees the per-slot token buffers behind ScoreStreams and PageStreams, each
 * held as a pointer, a length in use and a capacity in bytes. Both reserve functions share one
 * growth routine that checks the heap, rounds the new size up and reports failures through
 * ReportStreamMemoryShortage. PrepareStreamsForNewPage reserves room in every score stream before
 * recording where the new page starts.
 */
#include "score/stream_buffers.h"

#include "platform/error_messages.h"
#include "platform/format_text.h"
#include "platform/heap_blocks.h"
#include "platform/message_text.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "score/score_messages.h"

#include <cstdlib>
#include <string>

namespace {

// Buffers grow in 32-byte steps past what is needed, so a run of small appends does not
// reallocate every time.
bool Reserve(uint8_t*& buffer, int32_t length, int32_t& capacity, int32_t n) {
    // A null buffer needs all n bytes; otherwise only the shortfall, e.g. length 100, capacity
    // 120, n 50 gives 30.
    int64_t need = buffer == nullptr ? n : int64_t{length} + n - capacity;
    if (need <= 0)
        return true;
    // Growing over a damaged heap would only spread the damage into the score.
    if (!Heap_Check()) {
        ShowErrorMessage(LoadMessageText(kMsgHeapDamaged).c_str());
        return false;
    }
    // The shortfall is rounded down to 32 and another 32 added: need 30 grows capacity 120 to 152,
    // need 64 to 216.
    int64_t grown = (buffer == nullptr ? 0 : capacity) + (need & ~int64_t{31}) + 32;
    if (grown > INT32_MAX) {
        ReportStreamMemoryShortage(n);
        return false;
    }
    // On failure realloc keeps the old block, so the buffer, length and capacity stay valid.
    void* block = std::realloc(buffer, static_cast<size_t>(grown));
    if (block == nullptr) {
        ReportStreamMemoryShortage(n);
        return false;
    }
    buffer = static_cast<uint8_t*>(block);
    capacity = static_cast<int32_t>(grown);
    return true;
}

} // namespace

void ReportStreamMemoryShortage(int32_t n) {
    // Amounts from 1024 up are shown in whole kilobytes, truncated: 5000 bytes shows 4.
    bool small = n < 1024;
    char16_t amount[16];
    FormatText(amount, 16, u"%d", small ? n : n / 1024);
    std::u16string text = LoadMessageText(kMsgNoMemory) + LoadMessageText(kMsgSeparator) +
                          LoadMessageText(kMsgNeed) + LoadMessageText(kMsgSpace) + amount +
                          LoadMessageText(small ? kMsgBytesMore : kMsgKilobytesMore);
    ShowErrorMessage(text.c_str());
}

bool ReserveScoreStream(int32_t slot, int32_t n) {
    return Reserve(ScoreStreams[slot], ScoreStreamLengths[slot], ScoreStreamCapacities[slot], n);
}

bool ReservePageStream(int32_t slot, int32_t n) {
    return Reserve(PageStreams[slot], PageStreamLengths[slot], PageStreamCapacities[slot], n);
}

bool PrepareStreamsForNewPage() {
    if (ScorePageCount < 1 || ScorePageCount > kMaxScorePages) {
        ShowResMessage(0, kMsgTooManyPages);
        return false;
    }
    for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
        if (!ReserveScoreStream(slot, kStreamHeadroom))
            return false;
        int32_t& length = ScoreStreamLengths[slot];
        // The end marker is dropped so the new page's tokens follow directly, and the stored
        // offset is where they will begin.
        if (length > 0 && ScoreStreams[slot][length - 1] == kStreamEnd)
            --length;
        PageStaffOffsets[ScorePageCount][slot] = length;
    }
    return true;
}

void FreePageStream(int32_t slot) {
    std::free(PageStreams[slot]);
    PageStreams[slot] = nullptr;
    PageStreamLengths[slot] = 0;
    PageStreamCapacities[slot] = 0;
}

void ReleaseScoreStreams() {
    for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
        std::free(ScoreStreams[slot]);
        ScoreStreams[slot] = nullptr;
        ScoreStreamLengths[slot] = 0;
        ScoreStreamCapacities[slot] = 0;
    }
}
