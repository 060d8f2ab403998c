/*
 * Moves staves between score slots for the current page's drawn rows. DrawnStaveTable maps each
 * drawn row to a system and a slot, and EditorCurrentStaveRow names the row being edited.
 * MoveStaff is the entry. A move to slot StaffCount renames the staff or gives it a new instrument
 * slot. A move onto a slot shown in the same system on page 1 is done by repeated exchanges.
 * Otherwise PushStaves clears the way and MoveSystemRowTokens moves the row's tokens, keeping
 * later pages' offsets in PageStaffOffsets in step. ReorderStaves chains MoveStaff calls and then
 * saves the page.
 */
#include "document/staff_operations.h"

#include "platform/error_messages.h"
#include "platform/settings_groups.h"
#include "document/layout_lookups.h"
#include "score/neighbours/editor.h"
#include "score/neighbours/render.h"
#include "document/page_merge.h"
#include "score/page_offsets.h"
#include "document/score_pages.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "score/staff_edit_services.h"
#include "score/stream_buffers.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kMsgTransferMemory = 10003;
constexpr int32_t kMsgNewStaffMemory = 10004;
constexpr int32_t kMsgSwapMemory = 10005;
constexpr int32_t kMsgExchangeUnsettled = 10006;
constexpr int32_t kMsgNoFreeSlotBelow = 10007;
constexpr int32_t kMsgNoFreeSlotAbove = 10008;
constexpr int32_t kMsgAllSlotsInUse = 10009;
// Exchanges of staves that may follow one another before the layout is given up.
constexpr int32_t kMaxExchangeRounds = 200;
// Spare room asked for with a system row's tokens.
constexpr int32_t kRowSpare = 16;

// Rows past kMaxDrawnStaveRows are never read, even if count is larger.
bool ValidRow(int32_t row) {
    return row >= 0 && row < std::min(DrawnStaveTable.count, kMaxDrawnStaveRows);
}
// Neither accessor checks its index; callers test ValidRow first.
int32_t RowSlot(int32_t row) {
    return DrawnStaveTable.rows[row].slot;
}
int32_t RowSystem(int32_t row) {
    return DrawnStaveTable.rows[row].system;
}

bool HasCurrentPage() {
    return CurrentScorePage >= 1 && CurrentScorePage <= ScorePageCount;
}

// Only pages after the current one shift; the current page's start offset does not move.
void ShiftLaterPageOffsets(int32_t slot, int32_t delta) {
    for (int32_t page = CurrentScorePage + 1; page <= ScorePageCount; ++page)
        PageStaffOffsets[page][slot] += delta;
}

void FinishStaffChange(bool forgetRows) {
    ScoreSaved = false;
    UpdateOutputTitle(ScoreBaseName);
    if (forgetRows)
        DrawnStaveTable.count = 0;
    RedrawScoreWindow();
}

// Runs MoveStaff for the stave that row row shows, with that row current.
void MoveStaffOfRow(int32_t row, int32_t to, bool forgetRows) {
    // MoveStaff takes its row from EditorCurrentStaveRow, so the row is set for the call and
    // restored after.
    int32_t saved = EditorCurrentStaveRow;
    EditorCurrentStaveRow = row;
    MoveStaff(RowSlot(row), to, forgetRows);
    EditorCurrentStaveRow = saved;
}

// The row showing slot in system, or -1.
int32_t RowShowing(int32_t system, int32_t slot) {
    for (int32_t row = 0; ValidRow(row); ++row)
        if (RowSystem(row) == system && RowSlot(row) == slot)
            return row;
    return -1;
}

// The fixed-size name buffer is copied whole and its last unit is zeroed, so the name is always
// terminated. The change then marks the score unsaved and is saved to the page file.
void RenameStaff(int32_t from) {
    std::memcpy(StaffNames[from], InstrumentNameBuffer, sizeof StaffNames[from]);
    StaffNames[from][kStaffNameUnits - 1] = 0;
    ScoreSaved = false;
    UpdateOutputTitle(ScoreBaseName);
    ComputeStaffNameRects();
    RedrawScoreWindow();
    FitPageToContent();
    SaveCurrentPage(false, nullptr);
}

// The row ends of slot 1 on page, which every new staff repeats.
int32_t RowEndsOfPage(int32_t page) {
    // Counts bytes equal to kRowEnd, not tokens. For pages before the last, the end excludes the
    // byte before the next page's start.
    const uint8_t* stream = ScoreStreams[1];
    int32_t end = page < ScorePageCount ? PageStaffOffsets[page + 1][1] - 1 : ScoreStreamLengths[1];
    int32_t count = 0;
    for (int32_t at = PageStaffOffsets[page][1]; stream != nullptr && at < end; ++at)
        count += stream[at] == kRowEnd ? 1 : 0;
    return count;
}

// Gives 0 when no rows are drawn.
int32_t LastSystemShown() {
    int32_t last = 0;
    for (int32_t row = 0; ValidRow(row); ++row)
        last = std::max(last, RowSystem(row));
    return last;
}

// The staff of the current row gets an instrument of its own in a new slot right after from:
// every page holds empty rows in it but this system, which takes the row's tokens.
void AddInstrumentForRow(int32_t from, int32_t row, int32_t system) {
    // A score holds 64 staves; with every slot in use there is none to give.
    if (StaffCount >= kMaxStaffCount) {
        ShowResMessage(0, kMsgAllSlotsInUse);
        return;
    }
    // [start, end) holds the row's tokens in slot from. rowStart1 in slot 1 lets the loop count
    // the row ends of this page that come before the system.
    int32_t start, end;
    FindBarOffsets(system, from, &start, &end);
    int32_t rowStart1, rowEnd1;
    FindBarOffsets(system, 1, &rowStart1, &rowEnd1);
    int32_t rowsBefore = 0;
    for (int32_t at = PageStaffOffsets[CurrentScorePage][1]; at < rowStart1; ++at)
        rowsBefore += ScoreStreams[1][at] == kRowEnd ? 1 : 0;
    // later counts the empty rows of the systems shown after this one.
    int32_t later = std::max(LastSystemShown() - system, 0);
    int32_t moved = std::max(end - start, 0);
    // The exact size of the new stream, so that nothing is written past its buffer.
    int32_t size = 1;
    // One byte for the stream end, and per page its row ends plus a page end. The current page
    // instead takes rowsBefore + moved + closing row end + later + page end. Example: 3 pages,
    // page 2 current, 4 row ends on pages 1 and 3, rowsBefore 1, moved 20, later 2: 1 + 5 + 25 + 5
    // = 36.
    for (int32_t page = 1; page <= ScorePageCount; ++page)
        size +=
            page == CurrentScorePage ? rowsBefore + moved + 1 + later + 1 : RowEndsOfPage(page) + 1;
    // The stream is built in the unused slot StaffCount and later placed at from + 1. The length
    // is zeroed first so the stream starts empty.
    int32_t spare = StaffCount;
    ScoreStreamLengths[spare] = 0;
    if (!ReserveScoreStream(spare, size)) {
        ShowResMessage(0, kMsgNewStaffMemory);
        return;
    }
    uint8_t* stream = ScoreStreams[spare];
    int32_t capacity = ScoreStreamCapacities[spare];
    int32_t offsets[kMaxScorePages + 2] = {};
    int32_t length = 0;
    for (int32_t page = 1; page <= ScorePageCount; ++page) {
        offsets[page] = length;
        int32_t rows = page == CurrentScorePage ? rowsBefore : RowEndsOfPage(page);
        std::memset(stream + length, kRowEnd, static_cast<size_t>(rows));
        length += rows;
        if (page == CurrentScorePage) {
            std::memcpy(stream + length, ScoreStreams[from] + start, static_cast<size_t>(moved));
            length += moved;
            stream[length++] = kRowEnd;
            std::memset(stream + length, kRowEnd, static_cast<size_t>(later));
            length += later;
        }
        stream[length++] = kPageEnd;
    }
    stream[length++] = kStreamEnd;

    // Slots after from move up by one to make room.
    int32_t slot = from + 1;
    // Slots shift from the top down, so none is overwritten before it is copied. The new stream's
    // pointer and capacity survive in the locals.
    for (int32_t s = StaffCount - 1; s >= slot; --s) {
        ScoreStreams[s + 1] = ScoreStreams[s];
        ScoreStreamLengths[s + 1] = ScoreStreamLengths[s];
        ScoreStreamCapacities[s + 1] = ScoreStreamCapacities[s];
        for (int32_t page = 1; page <= ScorePageCount; ++page)
            PageStaffOffsets[page][s + 1] = PageStaffOffsets[page][s];
        std::memcpy(StaffNames[s + 1], StaffNames[s], sizeof StaffNames[s]);
        StaffProperties[s + 1] = StaffProperties[s];
    }
    ++StaffCount;
    // Drawn rows that point at shifted slots follow them.
    for (int32_t r = 0; ValidRow(r); ++r)
        if (RowSlot(r) >= slot)
            ++DrawnStaveTable.rows[r].slot;
    ScoreStreams[slot] = stream;
    ScoreStreamLengths[slot] = length;
    ScoreStreamCapacities[slot] = capacity;
    for (int32_t page = 1; page <= ScorePageCount; ++page)
        PageStaffOffsets[page][slot] = offsets[page];
    StaffProperties[slot] = StaffProperties[from];
    std::memcpy(StaffNames[slot], InstrumentNameBuffer, sizeof StaffNames[slot]);
    StaffNames[slot][kStaffNameUnits - 1] = 0;

    // The moved tokens leave slot from, which did not shift; only its later pages' offsets drop.
    uint8_t* old = ScoreStreams[from];
    std::memmove(old + start, old + end, static_cast<size_t>(ScoreStreamLengths[from] - end));
    ScoreStreamLengths[from] -= moved;
    ShiftLaterPageOffsets(from, -moved);
    DrawnStaveTable.rows[row].slot = slot;
    RebuildPageOffsets();
}

// Properties stay in place; SwapSlots swaps them as well.
void SwapStreamsAndNames(int32_t a, int32_t b) {
    std::swap(ScoreStreams[a], ScoreStreams[b]);
    std::swap(ScoreStreamLengths[a], ScoreStreamLengths[b]);
    std::swap(ScoreStreamCapacities[a], ScoreStreamCapacities[b]);
    std::swap(StaffNames[a], StaffNames[b]);
}

// One exchange: slots a and b swap their music before this system and their names; each keeps
// its own music from this system on.
bool ExchangeStaves(int32_t from, int32_t to, int32_t system) {
    // a and b are where this system starts in each slot. Swapping the tails and then the whole
    // streams leaves slot from with to's head plus its own tail, and slot to with the opposite.
    int32_t a, b, unused;
    FindBarOffsets(system, from, &a, &unused);
    FindBarOffsets(system, to, &b, &unused);
    a = std::clamp(a, 0, ScoreStreamLengths[from]);
    b = std::clamp(b, 0, ScoreStreamLengths[to]);
    int32_t tailFrom = ScoreStreamLengths[from] - a;
    int32_t tailTo = ScoreStreamLengths[to] - b;
    // The tail is copied into a vector so that an allocation failure is reported, not thrown on.
    std::vector<uint8_t> scratch;
    try {
        scratch.assign(ScoreStreams[to] + b, ScoreStreams[to] + b + tailTo);
    } catch (const std::bad_alloc&) {
        ShowResMessage(0, kMsgSwapMemory);
        return false;
    }
    // Each stream grows only by how much longer the tail it receives is.
    if (!ReserveScoreStream(to, std::max(tailFrom - tailTo, 0)) ||
        !ReserveScoreStream(from, std::max(tailTo - tailFrom, 0))) {
        ShowResMessage(0, kMsgTransferMemory);
        return false;
    }
    std::memcpy(ScoreStreams[to] + b, ScoreStreams[from] + a, static_cast<size_t>(tailFrom));
    ScoreStreamLengths[to] = b + tailFrom;
    std::memcpy(ScoreStreams[from] + a, scratch.data(), static_cast<size_t>(tailTo));
    ScoreStreamLengths[from] = a + tailTo;
    SwapStreamsAndNames(from, to);
    // Rows before this system follow the swapped heads; rows in and after it keep their slots.
    for (int32_t r = 0; ValidRow(r); ++r)
        if (RowSystem(r) < system) {
            if (RowSlot(r) == from)
                DrawnStaveTable.rows[r].slot = to;
            else if (RowSlot(r) == to)
                DrawnStaveTable.rows[r].slot = from;
        }
    // The byte positions changed in both slots, so their page starts are indexed again.
    IndexStaffPageStarts(from);
    IndexStaffPageStarts(to);
    return true;
}

// Exchanges until the drawn rows of every system stand in ascending slot order again.
void ExchangeUntilOrdered(int32_t from, int32_t to, int32_t system) {
    // After each exchange, the first adjacent pair of rows in one system with a falling slot is
    // found. That row is exchanged with the slot after its predecessor, or with the predecessor's
    // slot when that is the last slot. The loop ends when ordered, on failure, or with a message
    // after kMaxExchangeRounds rounds.
    for (int32_t round = 0; round < kMaxExchangeRounds; ++round) {
        if (!ExchangeStaves(from, to, system))
            return;
        int32_t out = -1;
        for (int32_t r = 1; ValidRow(r) && out < 0; ++r)
            if (RowSystem(r) == RowSystem(r - 1) && RowSlot(r) < RowSlot(r - 1))
                out = r;
        if (out < 0)
            return;
        from = RowSlot(out);
        to = RowSlot(out - 1) + 1 < StaffCount ? RowSlot(out - 1) + 1 : RowSlot(out - 1);
        system = RowSystem(out);
    }
    ShowResMessage(0, kMsgExchangeUnsettled);
}

// Swaps two slots whole: streams, names and properties.
void SwapSlots(int32_t a, int32_t b) {
    SwapStreamsAndNames(a, b);
    std::swap(StaffProperties[a], StaffProperties[b]);
    IndexStaffPageStarts(a);
    IndexStaffPageStarts(b);
}

// Makes room for the current stave in slot to by pushing the staves between it and to, in its
// system, into free slots beyond to; they keep their order. False when the operation ends.
bool PushStaves(int32_t from, int32_t to, int32_t row, int32_t system) {
    bool down = from < to; // towards higher slots
    int32_t step = down ? 1 : -1;
    int32_t need = down ? to - from : from - to;
    int32_t edge = row; // the system's last (first) row in the push direction
    while (ValidRow(edge + step) && RowSystem(edge + step) == system)
        edge += step;
    // Nothing is pushed when the row is its system's last in the push direction, or when the next
    // row is already beyond to.
    if (edge == row || (down ? RowSlot(row + 1) > to : RowSlot(row - 1) < to))
        return true;
    // Free slots between consecutive rows are summed until they cover the distance. Example: down
    // from 2 to 4 with rows in slots 3 and 6 gives gaps 0 and 2. The row in slot 3 is the only one
    // moved, to slot 5.
    int32_t sum = 0, stop = -1;
    for (int32_t k = row + step; stop < 0 && k != edge + step; k += step) {
        int32_t previous = k - step == row ? from : RowSlot(k - step);
        int32_t gap = (down ? RowSlot(k) - previous : previous - RowSlot(k)) - 1;
        sum += std::max(gap, 0);
        if (sum >= need)
            stop = k;
    }
    int32_t lastMoved; // rows row + step .. lastMoved move
    if (stop >= 0) {
        lastMoved = stop - step;
    } else {
        // Otherwise the free slots beyond the system's edge row, up to the last slot or down to
        // slot 1, are counted as well.
        int32_t beyond = down ? StaffCount - 1 - RowSlot(edge) : RowSlot(edge) - 1;
        if (sum + beyond >= need) {
            lastMoved = edge;
        } else {
            // No free slot: the neighbouring stave trades places with slot to when it first
            // appears here, and the current one follows it.
            int32_t neighbour = row + step;
            if (!IsStaffFirstShown(neighbour)) {
                ShowResMessage(0, down ? kMsgNoFreeSlotBelow : kMsgNoFreeSlotAbove);
                return false;
            }
            // Slot to and the neighbour's slot trade places whole. The neighbour's row follows,
            // then the current stave moves one step by a nested MoveStaff. False stops the caller
            // from going on.
            SwapSlots(to, from + step);
            DrawnStaveTable.rows[neighbour].slot += step;
            ComputeStaffNameRects();
            RedrawScoreWindow();
            int32_t saved = EditorCurrentStaveRow;
            FindDrawnStaffRow(system, from);
            MoveStaff(from, from + step, true);
            EditorCurrentStaveRow = saved;
            return false;
        }
    }
    // The farthest row first, so each lands in a slot already free.
    for (int32_t k = lastMoved; k != row; k -= step) {
        int32_t target = to + (k - row);
        MoveSystemRowTokens(RowSlot(k), target, system);
        DrawnStaveTable.rows[k].slot = target;
    }
    return true;
}

} // namespace

// The system's tokens are inserted in slot to where that system starts and removed from slot from;
// each slot's later page offsets follow. The reservation asks for kRowSpare bytes beyond the
// tokens, and only its failure returns false.
bool MoveSystemRowTokens(int32_t from, int32_t to, int32_t system) {
    int32_t s1, e1, s2, e2;
    FindBarOffsets(system, from, &s1, &e1);
    FindBarOffsets(system, to, &s2, &e2);
    int32_t n = std::max(e1 - s1, 0);
    if (!ReserveScoreStream(to, n + kRowSpare)) {
        ShowResMessage(0, kMsgTransferMemory);
        return false;
    }
    uint8_t* target = ScoreStreams[to];
    s2 = std::clamp(s2, 0, ScoreStreamLengths[to]);
    std::memmove(target + s2 + n, target + s2, static_cast<size_t>(ScoreStreamLengths[to] - s2));
    std::memcpy(target + s2, ScoreStreams[from] + s1, static_cast<size_t>(n));
    ScoreStreamLengths[to] += n;
    ShiftLaterPageOffsets(to, n);
    uint8_t* source = ScoreStreams[from];
    std::memmove(source + s1, source + e1, static_cast<size_t>(ScoreStreamLengths[from] - e1));
    ScoreStreamLengths[from] -= n;
    ShiftLaterPageOffsets(from, -n);
    return true;
}

// to may equal StaffCount, one past the last slot, which asks for a rename or a new instrument.
// from must be an existing slot other than 0.
void MoveStaff(int32_t from, int32_t to, bool forgetRows) {
    int32_t row = EditorCurrentStaveRow;
    if (from == to || !ValidRow(row) || !HasCurrentPage() || from < 1 || from >= StaffCount ||
        to < 1 || to > StaffCount)
        return;
    int32_t system = RowSystem(row);
    bool first = IsStaffFirstShown(row);
    if (to == StaffCount) {
        if (first) {
            RenameStaff(from);
            return;
        }
        AddInstrumentForRow(from, row, system);
        FinishStaffChange(forgetRows);
        return;
    }
    int32_t other = RowShowing(system, to);
    // The exchange path runs only on page 1, when slot to is shown in this system and either row
    // is its staff's first showing.
    if (other >= 0 && (first || IsStaffFirstShown(other)) && CurrentScorePage == 1) {
        ExchangeUntilOrdered(from, to, system);
        FinishStaffChange(forgetRows);
        return;
    }
    // An empty target slot takes the properties of the stave moving in.
    if (IsStaffStreamEmpty(to))
        StaffProperties[to] = StaffProperties[from];
    // False means PushStaves already ended the operation itself.
    if (!PushStaves(from, to, row, system))
        return;
    ComputeStaffNameRects();
    RedrawScoreWindow();
    MoveSystemRowTokens(from, to, system);
    DrawnStaveTable.rows[row].slot = to;
    FinishStaffChange(forgetRows);
}

// Rows of one system must be adjacent for this backward walk to see all of them.
bool IsStaffShownEarlierInSystem(int32_t slot) {
    int32_t row = EditorCurrentStaveRow;
    for (int32_t r = row - 1; ValidRow(row) && r >= 0 && RowSystem(r) == RowSystem(row); --r)
        if (RowSlot(r) == slot)
            return true;
    return false;
}

bool IsStaffShownLaterInSystem(int32_t slot) {
    int32_t row = EditorCurrentStaveRow;
    for (int32_t r = row + 1; ValidRow(row) && ValidRow(r) && RowSystem(r) == RowSystem(row); ++r)
        if (RowSlot(r) == slot)
            return true;
    return false;
}

void ReorderStaves(int32_t from, int32_t to) {
    int32_t row = EditorCurrentStaveRow;
    if (!ValidRow(row) || from == to)
        return;
    int32_t system = RowSystem(row);
    bool up = from < to;
    int32_t step = up ? 1 : -1;
    auto shownBeyond = [up](int32_t slot) {
        return up ? IsStaffShownLaterInSystem(slot) : IsStaffShownEarlierInSystem(slot);
    };
    // d: the slot where the free slots counted from beside the current one reach the distance.
    int32_t d = -1, counted = 0;
    // Slots shown beyond the current row are skipped while counting. Example: up from 2 to 4 with
    // slot 3 shown later: slot 4 counts 1 and slot 5 counts 2, so d = 5.
    for (int32_t slot = from + step; slot >= 1 && slot < StaffCount; slot += step) {
        if (shownBeyond(slot))
            continue;
        if (++counted == (up ? to - from : from - to)) {
            d = slot;
            break;
        }
    }
    // From d back towards the current stave, each free slot takes the farthest stave still
    // between; the current stave takes the last.
    while (d >= 0 && (up ? d > from : d < from)) {
        if (shownBeyond(d)) {
            d -= step;
            continue;
        }
        int32_t mover = -1;
        for (int32_t k = d - step; up ? k > from : k < from; k -= step)
            if (shownBeyond(k)) {
                mover = k;
                break;
            }
        if (mover < 0) {
            MoveStaff(from, d, false);
            break;
        }
        int32_t moverRow = RowShowing(system, mover);
        if (moverRow < 0)
            break;
        MoveStaffOfRow(moverRow, d, false);
        d -= step;
    }
    // The drawn rows are dropped after the moves, before any relayout and the page save.
    DrawnStaveTable.count = 0;
    DrawnStaveTable.currentRow = -1;
    if (GeneralSettings.automaticPageMarginsLayout)
        RelayoutCurrentPage();
    SaveCurrentPage(false, nullptr);
    RedrawScoreWindow();
}

// A staff outside the slots leaves every output untouched. Only this staff's position is set; all
// others stay 0.
void GetClefAndKeyAt(int32_t staff, int32_t position, int8_t* key, int32_t* clef,
                     int32_t* clefOctave, const ScoreRecord* record) {
    if (staff < 0 || staff >= kStaffSlots)
        return;
    int32_t positions[kStaffSlots] = {};
    positions[staff] = position;
    static MusicalState state;
    GetMusicalStateAt(record != nullptr ? *record : CurrentPageRecord, positions, state);
    if (key != nullptr)
        *key = static_cast<int8_t>(state.keySharps[staff] ? state.keyCount[staff]
                                                          : -state.keyCount[staff]);
    if (clef != nullptr)
        *clef = state.clefKind[staff];
    // Only the low 3 bits of clefValue are returned as the octave.
    if (clefOctave != nullptr)
        *clefOctave = state.clefValue[staff] & 7;
}
