/*
 * Walks a record's token streams, one per staff slot, to turn offsets into system rows, bar
 * numbers and pages, and bar numbers back into offsets. StreamCursor steps token by token, and
 * every walk stops at a token whose length does not fit in what is left. BarWalk holds the
 * counting rules of GetBarAndBeatAt; a row in which one staff has no barline takes its count from
 * another staff found by FindMatchingBarInOtherStaves. Pages are marked by PageStaffOffsets, and
 * the lookups without a slot argument read slot 1 of CurrentPageRecord.
 */
#include "score/bar_lookups.h"

#include "score/score_state.h"
#include "score/score_tokens.h"

#include <algorithm>

namespace {

// A stream walked token by token; stops at a token cut off by the end.
struct StreamCursor {
    const uint8_t* stream;
    // length bounds every read; at is the byte offset of the current token.
    int32_t length;
    int32_t at;

    bool AtEnd() const { return stream == nullptr || at >= length; }
    const uint8_t* Token() const { return stream + at; }
    // Length of the token at the cursor, 0 when it does not fit.
    int32_t TokenLength() const {
        // Passing the bytes left lets a token cut off by the end report 0, which every loop below
        // treats as the end.
        return GetTokenLengthWithin(stream + at, length - at, StreamVersion);
    }
};

// A bad slot or missing arrays give a null-stream cursor, which is at its end at once and has
// length 0.
StreamCursor CursorOf(const ScoreRecord& record, int32_t slot, int32_t from) {
    if (record.streams == nullptr || record.streamLengths == nullptr || slot < 0 ||
        slot >= kStaffSlots)
        return {nullptr, 0, 0};
    return {record.streams[slot], record.streamLengths[slot], from};
}

// Bar counting state of GetBarAndBeatAt.
struct BarWalk {
    int32_t bars = 0; // bars completed, over the whole walk
    bool barlineSeen = false;
    // Bars counted in the current row; with barlineSeen and noteSeen it tells whether a repeat
    // leads the row and whether a time signature stands before any bar.
    int32_t barsInRow = 0;
    bool noteSeen = false;
    // Set by a hidden time signature at the start; the next control token clears it, and when that
    // token is a barline it adds nothing to bars.
    bool pickup = false;

    void StartRow() {
        barlineSeen = false;
        barsInRow = 0;
        noteSeen = false;
        pickup = false;
    }

    // Every token but the row end.
    void Count(const uint8_t* token, bool everyBarCounts) {
        uint8_t b0 = token[0];
        switch (TokenClass(b0)) {
        case kTokenControl:
            if (IsBarline(b0)) {
                // A barline with (b0 >> 3) == 2 before any barline or note of the row is not added
                // to bars, nor is kIgnoredBarline, but both still count in barsInRow and set
                // barlineSeen.
                bool startRepeat = (b0 >> 3) == 2;
                bool leadingRepeat = startRepeat && !barlineSeen && !noteSeen;
                if (!pickup && b0 != kIgnoredBarline && !leadingRepeat)
                    ++bars;
                ++barsInRow;
                barlineSeen = true;
            }
            pickup = false;
            break;
        case kTokenTime:
            // A time signature in force but not shown at the very start opens a pickup bar.
            if (!everyBarCounts && (token[1] & 0x80) == 0 && (token[1] & 0x08) != 0 && bars == 0 &&
                barsInRow == 0)
                pickup = true;
            break;
        case kTokenChord:
            noteSeen = true;
            break;
        case kTokenRest:
            noteSeen = true;
            // A multi-bar rest of N bars adds N - 1 here; a rest of 4 bars adds 3.
            if (IsMultiBarRest(token) && MultiBarRestBars(token) > 1) {
                bars += MultiBarRestBars(token) - 1;
                barsInRow += MultiBarRestBars(token) - 1;
            }
            break;
        default:
            break;
        }
    }
};

// Offset where system row n of a stream begins (after its n-th row end and one page end), or
// -1 when the row is empty or missing.
int32_t RowContentStart(const uint8_t* stream, int32_t length, int32_t n) {
    // For n = 2 it passes two row ends from the stream start, skips a page-end byte if one
    // follows, and gives -1 when the row opens with a row end or stream end.
    StreamCursor c{stream, length, 0};
    for (int32_t seen = 0; seen < n;) {
        if (c.AtEnd())
            return -1;
        int32_t size = c.TokenLength();
        if (size == 0)
            return -1;
        if (c.Token()[0] == kRowEnd)
            ++seen;
        c.at += size;
    }
    // The page end is skipped as a single byte, not by its token length.
    if (!c.AtEnd() && c.Token()[0] == kPageEnd)
        ++c.at;
    if (c.AtEnd() || c.Token()[0] == kRowEnd || c.Token()[0] == kStreamEnd)
        return -1;
    return c.at;
}

// Counts of the bar rule over a running total of barlines and multi-bar rests.
int32_t BarsAddedBy(const uint8_t* token) {
    // Unlike BarWalk this rule ignores repeats, pickups and kIgnoredBarline: every barline adds 1,
    // and a multi-bar rest of N bars adds N - 1, never below 0.
    if (IsBarline(token[0]))
        return 1;
    if (TokenClass(token[0]) == kTokenRest && IsMultiBarRest(token))
        return std::max(MultiBarRestBars(token) - 1, 0);
    return 0;
}

} // namespace

bool CountBarsToPosition(int32_t pageIndex, int32_t slot, int32_t position, int32_t* bars,
                         int32_t* rows, const ScoreRecord& record) {
    *bars = 0;
    *rows = 0;
    if (pageIndex < 0 || pageIndex >= kMaxScorePages)
        return true;
    StreamCursor c = CursorOf(record, slot, 0);
    if (c.stream == nullptr)
        return true;
    // Page p's part of the stream starts at PageStaffOffsets[p][slot], so pageIndex + 1 selects
    // page pageIndex + 1.
    c.at = PageStaffOffsets[pageIndex + 1][slot];
    // The end is inclusive, so the token at position counts; bars restarts at 0 at every row end,
    // leaving only the position's row.
    int32_t end = std::min(position, c.length - 1);
    while (!c.AtEnd() && c.at <= end) {
        int32_t size = c.TokenLength();
        if (size == 0)
            break;
        if (c.Token()[0] == kRowEnd) {
            ++*rows;
            *bars = 0;
        } else {
            *bars += BarsAddedBy(c.Token());
        }
        c.at += size;
    }
    return true;
}

bool FindMatchingBarInOtherStaves(const ScoreRecord& record, int32_t slot, int32_t offset,
                                  int32_t* otherSlot, int32_t* otherOffset,
                                  const int32_t* minimumOffsets, uint8_t* const* streams,
                                  const int32_t* lengths) {
    if (streams == nullptr)
        streams = record.streams;
    if (lengths == nullptr)
        lengths = record.streamLengths;
    if (streams == nullptr || lengths == nullptr || slot < 0 || slot >= kStaffSlots)
        return false;
    int32_t row = 0;
    StreamCursor c{streams[slot], lengths[slot], 0};
    // The row of offset is the number of row ends strictly before it.
    while (!c.AtEnd() && c.at < offset) {
        int32_t size = c.TokenLength();
        if (size == 0)
            break;
        if (c.Token()[0] == kRowEnd)
            ++row;
        c.at += size;
    }
    // Slot 0 is never searched; the first slot from 1 up with content in that row wins.
    for (int32_t other = 1; other < kStaffSlots; ++other) {
        if (other == slot || streams[other] == nullptr)
            continue;
        int32_t start = RowContentStart(streams[other], lengths[other], row);
        if (start < 0)
            continue;
        if (minimumOffsets != nullptr)
            start = std::max(start, minimumOffsets[other]);
        *otherSlot = other;
        *otherOffset = start;
        return true;
    }
    return false;
}

int32_t GetBarAndBeatAt(int32_t slot, int32_t position, const ScoreRecord& record,
                        bool everyBarCounts) {
    StreamCursor c = CursorOf(record, slot, 0);
    // A missing or empty stream gives end -1 and so bar 1.
    int32_t end = std::min(position, c.length - 1);
    if (end < 0)
        return 1;
    BarWalk walk;
    while (!c.AtEnd() && c.at <= end) {
        int32_t size = c.TokenLength();
        if (size == 0)
            break;
        const uint8_t* token = c.Token();
        if (token[0] == kRowEnd) {
            int32_t other, from;
            // Only a row with no barline in this staff borrows: the borrowed walk starts from the
            // total so far, counts the other staff's row up to its row end, and its total replaces
            // walk.bars.
            if (!walk.barlineSeen && FindMatchingBarInOtherStaves(record, slot, c.at, &other, &from,
                                                                  nullptr, nullptr, nullptr)) {
                // A row in which this staff has no barline takes its bars from a staff that
                // has music in the same row.
                BarWalk borrowed;
                borrowed.bars = walk.bars;
                StreamCursor o = CursorOf(record, other, from);
                while (!o.AtEnd() && o.Token()[0] != kRowEnd) {
                    int32_t otherSize = o.TokenLength();
                    if (otherSize == 0)
                        break;
                    borrowed.Count(o.Token(), everyBarCounts);
                    o.at += otherSize;
                }
                walk.bars = borrowed.bars;
            }
            walk.StartRow();
        } else {
            walk.Count(token, everyBarCounts);
        }
        c.at += size;
    }
    // bars counts completed bars, so the position lies in bar bars + 1.
    return walk.bars + 1;
}

void GetCurrentPageBarRange(int32_t* first, int32_t* last) {
    *first = 0;
    *last = 0;
    if (CurrentScorePage < 1 || CurrentScorePage > ScorePageCount)
        return;
    // first is the bar at the page's start minus 1 and last the bar at the next page's start minus
    // 2. Example: bars 5 and 9 give first 4 and last 7, both 0-based. On the last page the end is
    // the stream length, which GetBarAndBeatAt clamps to the last byte.
    int32_t start = PageStaffOffsets[CurrentScorePage][1];
    int32_t next = CurrentScorePage < ScorePageCount
                       ? PageStaffOffsets[CurrentScorePage + 1][1]
                       : (CurrentPageRecord.streamLengths ? CurrentPageRecord.streamLengths[1] : 0);
    *first = std::max(0, GetBarAndBeatAt(1, start, CurrentPageRecord, false) - 1);
    *last = std::max(0, GetBarAndBeatAt(1, next, CurrentPageRecord, false) - 2);
}

int32_t GetPageIndexAtOffset(int32_t offset) {
    int32_t index = 0;
    // Example: with pages starting at 0, 120 and 300, offset 150 passes only page 2's start,
    // giving index 1.
    for (int32_t page = 2; page <= ScorePageCount; ++page)
        if (PageStaffOffsets[page][1] <= offset)
            ++index;
    return std::max(0, std::min(index, ScorePageCount - 1));
}

int32_t GetOffsetOfBar(int32_t n) {
    StreamCursor c = CursorOf(CurrentPageRecord, 1, 0);
    if (n <= 0 || c.AtEnd())
        return 0;
    int32_t bars = 0;
    while (!c.AtEnd()) {
        int32_t size = c.TokenLength();
        if (size == 0)
            break;
        // Uses BarsAddedBy rather than BarWalk, so every barline adds a bar here.
        int32_t added = BarsAddedBy(c.Token());
        if (added > 0) {
            // A multi-bar rest reaches the bar with its own count.
            bars += added;
            if (bars >= n)
                return c.at;
        }
        c.at += size;
    }
    return c.length;
}

int32_t GetPageOfBar(int32_t n) {
    return GetPageIndexAtOffset(GetOffsetOfBar(n)) + 1;
}

uint8_t GetStaffVoiceMask(uint8_t* const* streams, const int32_t* lengths, int32_t slot) {
    if (streams == nullptr || lengths == nullptr || slot < 0 || slot >= kStaffSlots ||
        streams[slot] == nullptr || lengths[slot] <= 0)
        return 0;
    uint8_t mask = 0;
    StreamCursor c{streams[slot], lengths[slot], 0};
    // Stops early once bits 0 to 3 are all set, that is mask 15.
    while (!c.AtEnd() && mask != 15) {
        int32_t size = c.TokenLength();
        if (size == 0)
            break;
        if (TokenClass(c.Token()[0]) == kTokenChord)
            mask |= static_cast<uint8_t>(1 << ChordVoice(c.Token()));
        c.at += size;
    }
    return mask;
}
