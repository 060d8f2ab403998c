/*
 * Finds, for each staff slot's stream, the offset where each page begins by scanning tokens for
 * page-end markers. The results go into a table indexed by page then slot. RebuildPageOffsets
 * stores the largest page count in ScorePageCount, and PageEndOffset reads the table back.
 */
#include "score/page_offsets.h"

#include "platform/error_messages.h"
#include "score/score_tokens.h"
#include "score/score_messages.h"

int32_t ComputePageOffsets(uint8_t* const* streams, const int32_t* lengths, int32_t version,
                           int32_t (*offsets)[kPageOffsetColumns]) {
    int32_t pages = 1;
    for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
        const uint8_t* stream = streams[slot];
        // A null stream counts as empty and yields one page spanning nothing.
        int32_t length = stream != nullptr ? lengths[slot] : 0;
        int32_t slotPages = 1;
        int32_t end = length;
        offsets[1][slot] = 0;
        for (int32_t at = 0; at < length;) {
            int32_t size = GetTokenLengthWithin(stream + at, length - at, version);
            if (size == 0)
                break;
            if (stream[at] == kStreamEnd) {
                end = at;
                break;
            }
            int32_t next = at + size;
            // A page end that is the last token, or is directly followed by the stream end, opens
            // no new page.
            if (stream[at] == kPageEnd && next < length && stream[next] != kStreamEnd) {
                if (slotPages == kMaxScorePages)
                    return -1;
                offsets[++slotPages][slot] = next;
            }
            at = next;
        }
        // Rows after the slot's last page hold its end offset, so page p always ends at row p + 1
        // even in shorter slots.
        for (int32_t page = slotPages + 1; page <= kMaxScorePages + 1; ++page)
            offsets[page][slot] = end;
        if (slotPages > pages)
            pages = slotPages;
    }
    return pages;
}

bool RebuildPageOffsets() {
    int32_t pages =
        ComputePageOffsets(ScoreStreams, ScoreStreamLengths, StreamVersion, PageStaffOffsets);
    if (pages < 0) {
        ShowResMessage(0, kMsgTooManyPages);
        return false;
    }
    ScorePageCount = pages;
    return true;
}

int32_t PageEndOffset(int32_t page, int32_t slot) {
    // The last page runs to the full stream length, past any stream-end token.
    if (page < ScorePageCount)
        return PageStaffOffsets[page + 1][slot];
    return ScoreStreamLengths[slot];
}
