/*
 * For each five-line stave, traces ledger-line candidates along rows a whole number of spaces
 * beyond the outer lines. Each row offset is scanned on its own, and columns with ink in a
 * three-row window form pieces. The generic grouping pass chains pieces on neighbouring offsets
 * whose ranges overlap. Each group is scored on two candidate rows and kept when either scores
 * non-negative. Found lines seed searches one space further out; once the list is complete, both
 * ends of every line enter the object index. ShortLines' band and box sizes, set at the start of
 * the stage, are read by the grouping callbacks.
 */
#include "engine/symbols/short_lines.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/grouping.h"
#include "engine/core/object_index.h"
#include "engine/core/pixel_queries.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/engine_staves.h"

ShortLineState ShortLines = {};

namespace {

// Grid cell size handed to BuildGroups for both axes of the piece keys.
constexpr int32_t kGroupCell = 8;
// With distances of 10 per row only pieces of neighbouring row offsets merge.
constexpr int32_t kMergeLimit = 15;
// Indices reach at most 12 + 2 = 14, because k is capped at 12.
constexpr int32_t kEdgeHistogramSize = 26;
constexpr int32_t kOutwardStartLimit = 14; // lines searched out to positions -16 and 16

ShortLinePiece& PieceOf(const GroupNode* node) {
    return *reinterpret_cast<ShortLinePiece*>(node->item);
}

int32_t AtLeast(int32_t value, int32_t least) {
    return std::max(value, least);
}

// Anything off the page reads as white.
bool Black(int32_t row, int32_t column) {
    return IsOnPage(row, column) && PagePixel(row, column) != 0;
}

// ArenaReserveItem grows the array in steps of kShortLineStep before the append.
void AppendShortLine(const ShortLineObject& line) {
    ArenaReserveItem(ShortLines.objects, ShortLines.count, ShortLines.capacity, kShortLineStep);
    ShortLines.objects[ShortLines.count++] = line;
}

const ShortLineObject& LineAt(int32_t object) {
    CheckEngineIndex(object, ShortLines.count);
    return ShortLines.objects[object];
}

// The weighted mean offset of the group's pieces at one end: weight f - |end column - c|.
int32_t MeanEndOffset(const GroupNode* group, bool rightEnd, int32_t c, int32_t f) {
    int64_t weights = 0;
    int64_t sum = 0;
    for (const GroupNode* node = group; node != nullptr; node = node->next) {
        const ShortLinePiece& p = PieceOf(node);
        // Only pieces stopping within f - 1 columns of c count. With f = 3, a piece ending one
        // column off weighs 2, and one ending three columns off is skipped.
        const int32_t w = f - std::abs((rightEnd ? p.end : p.first) - c);
        if (w <= 0)
            continue;
        weights += w;
        sum += int64_t{w} * p.offset;
    }
    EngineCheck(weights > 0);
    return static_cast<int32_t>(DivideRoundHalfAway(sum, weights));
}

void MakeObjectOfGroup(GroupNode* group) {
    MakeShortLineObject(group);
}

} // namespace

int32_t ReadPixelTriple(int32_t row, int32_t column) {
    auto at = [column](int32_t r) { return Black(r, column) ? 1 : 0; };
    // Nonzero when any of the three rows is black; the centre row counts twice.
    return 2 * at(row) + at(row - 1) + at(row + 1);
}

int32_t GetShortLineExpectedRow(int32_t stave, int32_t side, int32_t index, int32_t column) {
    // Above the stave the top line is the reference; below it, the last line is.
    const int32_t line = side < 0 ? 0 : GetEngineStaveLineCount(stave) - 1;
    const int32_t y = GetEngineStaveLineY(stave, line, column);
    const int32_t r = PercentOfScaled(index * 100, GetEngineStaveSpace(stave));
    // When the spacing comes to zero rows, the row just beyond the line is used instead.
    return r > 0 ? y + side * r : y + side;
}

GridPoint ShortLineKey(const GroupNode* group) {
    const ShortLinePiece& p = PieceOf(group);
    // Offsets run from -band to band, so adding band keeps the key's second coordinate at 0 or
    // above.
    return {(p.first + p.end) / 2, p.offset + ShortLines.band};
}

const GroupSearchBox* ShortLineSearchBox(GroupSearchBox* out, const GroupNode* group) {
    // The box is placed around the group's last piece and reaches only toward larger offsets, so
    // chains grow in one direction through the offsets.
    const ShortLinePiece& p = PieceOf(group->tail);
    const int32_t m = (p.first + p.end) / 2;
    *out = {m - ShortLines.boxWidth, p.offset, m + ShortLines.boxWidth,
            p.offset + ShortLines.boxHeight};
    return out;
}

int32_t ShortLineDistance(const GroupNode* group, const GroupNode* other) {
    const ShortLinePiece& a = PieceOf(group->tail);
    const ShortLinePiece& b = PieceOf(other);
    // Only a piece on a strictly larger offset than the group's last piece, with overlapping
    // merged column ranges, can join.
    if (a.offset >= b.offset)
        return INT32_MAX;
    if (a.mergedFirst > b.mergedEnd || b.mergedFirst > a.mergedEnd)
        return INT32_MAX;
    return 10 * (b.offset - a.offset);
}

void JoinShortLinePieces(GroupNode* survivor, GroupNode* absorbed) {
    ShortLinePiece& a = PieceOf(survivor);
    const ShortLinePiece& b = PieceOf(absorbed);
    // The survivor's range widens to the union, so later distance checks see both pieces' columns.
    a.mergedFirst = std::min(a.mergedFirst, b.mergedFirst);
    a.mergedEnd = std::max(a.mergedEnd, b.mergedEnd);
}

int32_t ScoreShortLineRow(int32_t y, int32_t x0, int32_t x1, int32_t stave) {
    const int32_t space = GetEngineStaveSpace(stave);
    // q is at least 1. The edge search reaches k = q + 2 rows from y, but never more than 12.
    const int32_t q = AtLeast(PercentOfScaled(16, space), 1);
    const int32_t k = std::min(q + 2, 12);
    int32_t top[kEdgeHistogramSize] = {};
    int32_t bottom[kEdgeHistogramSize] = {};
    int32_t dashes = 0;
    for (int32_t x = std::max(x0, 0); x < std::min(x1, PageBits.width); ++x) {
        // For each distance i, an upper edge (white above, black at y - i) and a lower edge (black
        // at y + i, white below) are counted. Each is spread 1-2-1 over i..i+2, so edges a row
        // apart still pile into one peak.
        for (int32_t i = 0; i <= k && y - i > 0 && y + i + 1 < PageBits.height; ++i) {
            if (!Black(y - 1 - i, x) && Black(y - i, x)) {
                top[i] += 1;
                top[i + 1] += 2;
                top[i + 2] += 1;
            }
            if (!Black(y + i + 1, x) && Black(y + i, x)) {
                bottom[i] += 1;
                bottom[i + 1] += 2;
                bottom[i + 2] += 1;
            }
        }
        // White, then black, then white again going down through the line.
        int32_t state = 0;
        for (int32_t r = std::max(y - k, 0); r <= y + k && r < PageBits.height && state < 3; ++r) {
            const bool black = Black(r, x);
            if ((state == 0 || state == 2) && !black)
                state += 1;
            else if (state == 1 && black)
                state = 2;
        }
        dashes += state == 3 ? 1 : 0;
    }
    // h and l are the strongest edge distances above and below, counted over all columns.
    const int32_t h = *std::max_element(top, top + kEdgeHistogramSize);
    const int32_t l = *std::max_element(bottom, bottom + kEdgeHistogramSize);
    const int32_t s = AtLeast(PercentOfScaled(20, space), 1);
    const int32_t o = AtLeast(PercentOfScaled(70, space), 1);
    // Negative when fewer than s columns show a thin enclosed run, or when the two edge peaks
    // together fall below o. Example: s = 4, o = 14, 10 columns, 9 of them dashes, both edges at
    // one distance in every column: min(18 - 8, 20 + 20 - 14) = 10.
    return std::min(2 * dashes - 2 * s, h + l - o);
}

void MakeShortLineObject(const GroupNode* group) {
    const ShortLinePiece& head = PieceOf(group);
    const int32_t stave = head.stave;
    const int32_t c = head.mergedFirst;
    const int32_t d = head.mergedEnd;
    // f, at least 2, bounds how near an end a piece must stop to count in that end's mean offset.
    const int32_t f = AtLeast(PercentOfScaled(10, GetEngineStaveSpace(stave)), 2);
    const int32_t middle = (c + d) / 2;
    // Both end means are offsets from this one expected row m at the middle column.
    const int32_t m = GetShortLineExpectedRow(stave, head.side, head.index, middle);
    const int32_t g = MeanEndOffset(group, false, c, f);
    const int32_t s1 = ScoreShortLineRow(g + m, c, d, stave);
    const int32_t t = MeanEndOffset(group, true, d, f);
    const int32_t s2 = ScoreShortLineRow(t + m, c, d, stave);
    // Each candidate row is scored over the whole merged range; a group negative on both is
    // dropped.
    if (s1 < 0 && s2 < 0)
        return;
    // Positions step by 2 per space: index 1 gives 6 and index 6 gives 16, negative above the
    // stave.
    const int32_t position = head.side <= 0 ? -(2 * head.index + 4) : 2 * head.index + 4;
    // The better-scoring row wins; on a tie, the left end's row is kept.
    AppendShortLine({s1 < s2 ? t + m : g + m, c, d, kShortLineScore, stave, position});
}

void TraceShortLinePieces(int32_t stave, int32_t side, int32_t index, int32_t from, int32_t to) {
    // A line's end column enters the object index, so it must lie on the page.
    to = std::min(to, PageBits.width - 1);
    from = std::max(from, 0);
    if (from >= to)
        return;
    // Runs shorter than one page stave space are not kept as pieces.
    const int32_t minimum = AtLeast(PercentOfScaled(100, PageStaveSpace), 1);
    // Expected rows are computed once per column, because every offset reads them.
    ArenaScratch<int32_t> rows(to - from, false);
    for (int32_t x = from; x < to; ++x)
        rows[x - from] = GetShortLineExpectedRow(stave, side, index, x);
    // Black in one of the three rows around the expected row plus the offset.
    auto hit = [&](int32_t x, int32_t offset) {
        // Rows at or next to the top and bottom page edges never count as a hit.
        const int32_t r = rows[x - from] + offset;
        return r > 0 && r + 1 < PageBits.height && ReadPixelTriple(r, x) != 0;
    };
    BeginGrouping();
    // One ink line yields a piece on each offset whose three-row window touches it; the grouping
    // then chains those pieces.
    for (int32_t offset = -ShortLines.band; offset <= ShortLines.band; ++offset) {
        int32_t k = from;
        while (k < to) {
            while (k < to && !hit(k, offset))
                ++k;
            if (k >= to)
                break;
            // [k, j) is a maximal run of hits on this offset.
            int32_t j = k;
            while (j < to && hit(j, offset))
                ++j;
            if (j - k >= minimum) {
                auto* piece = static_cast<ShortLinePiece*>(NewGroupingItem(sizeof(ShortLinePiece)));
                *piece = {offset, k, j, k, j, stave, side, index};
            }
            k = j;
        }
    }
    // Groups are built, then merged, and objects are made from the surviving groups before
    // EndGrouping closes the pass.
    BuildGroups(ShortLineDistance, ShortLineKey, ShortLineSearchBox, kGroupCell, kGroupCell);
    MergeGroups(ShortLineDistance, JoinShortLinePieces, ShortLineSearchBox, nullptr, kMergeLimit);
    ForEachLiveGroup(MakeObjectOfGroup);
    EndGrouping();
}

void FindFirstShortLines(int32_t stave, int32_t side) {
    TraceShortLinePieces(stave, side, 1, GetEngineStaveFirstColumn(stave),
                         GetEngineStaveEndColumn(stave));
}

void ExtendShortLinesOutward() {
    // Each outward search widens the found line's columns by u on both sides.
    const int32_t u = PercentOfScaled(13, PageStaveSpace);
    // The list grows while it is walked: every line found is searched beyond in turn.
    for (int32_t i = 0; i < ShortLines.count; ++i) {
        // Copied, because the search below can append and move the array.
        const ShortLineObject line = ShortLines.objects[i];
        if (std::abs(line.position) > kOutwardStartLimit)
            continue;
        // The index comes from the position: a line at 6 gives (6 - 4) / 2 + 1 = 2, one space
        // further out. Lines at 16 are skipped by the limit above.
        TraceShortLinePieces(
            line.stave, line.position <= 0 ? -1 : 1, (std::abs(line.position) - 4) / 2 + 1,
            std::max(0, line.firstColumn - u), std::min(PageBits.width, line.endColumn + u));
    }
}

void IndexShortLineObjects() {
    // This runs after all searches, so outward lines get their two entries too.
    for (int32_t i = 0; i < ShortLines.count; ++i) {
        const ShortLineObject& line = ShortLines.objects[i];
        AddToObjectIndex(kIndexShortLineLeft, i, line.row, line.firstColumn);
        AddToObjectIndex(kIndexShortLineRight, i, line.row, line.endColumn);
    }
}

void FindShortHorizontalLines() {
    // Only the count is reset; the array and its capacity stay for reuse.
    ShortLines.count = 0;
    ShortLines.band = PercentOfScaled(30, PageStaveSpace);
    ShortLines.boxWidth = AtLeast(PercentOfScaled(400, PageStaveSpace), 1);
    ShortLines.boxHeight = PercentOfScaled(60, PageStaveSpace);
    for (int32_t stave = 0; stave < EngineStaveCount; ++stave) {
        // Only five-line staves get ledger lines.
        if (GetEngineStaveLineCount(stave) != 5)
            continue;
        FindFirstShortLines(stave, 1);
        FindFirstShortLines(stave, -1);
    }
    ExtendShortLinesOutward();
    IndexShortLineObjects();
}

void ClearShortLines() {
    ArenaFreeArray(ShortLines.objects);
    ShortLines = {};
}

void EraseShortLine(int32_t object) {
    const ShortLineObject& line = LineAt(object);
    const int32_t y = line.row;
    if (y < 0 || y >= PageBits.height)
        return;
    const int32_t p = AtLeast(PercentOfScaled(27648, PageStaveSpace), 1);
    // e, the number of rows the erase may reach on each side of y, is half of p rounded to pixels,
    // plus 2.
    const int32_t e = (((p >> 1) + 512) >> 10) + 2;
    const int32_t lo = std::max(0, y - e - 1);
    const int32_t hi = std::min(PageBits.height, y + e + 1);
    for (int32_t x = std::max(line.firstColumn, 0); x < std::min(line.endColumn, PageBits.width);
         ++x) {
        // Below: the run holding row y, or the first run below it.
        int32_t r = y;
        while (r < hi && !Black(r, x))
            ++r;
        if (r < hi) {
            int32_t end = r;
            while (end < hi && Black(end, x))
                ++end;
            // A run is cleared from y downward only when it ends above hi and within e rows of y;
            // a longer run crossing the line keeps its pixels.
            if (end < hi && end > y && end - y <= e)
                for (int32_t row = y; row < end; ++row)
                    ClearRowSpan(row, x, x + 1);
        }
        // Above: the top of the run holding row y, or of the nearest run above it.
        r = y;
        while (r >= lo && !Black(r, x))
            --r;
        if (r >= lo) {
            int32_t top = r;
            while (top - 1 >= lo && Black(top - 1, x))
                --top;
            // Same test upward. Example: e = 4, y = 100, a run on rows 99..102. The downward pass
            // clears 100..102, and the upward pass then finds row 99 and clears it.
            if (top > lo && y - top <= e)
                for (int32_t row = top; row < y; ++row)
                    ClearRowSpan(row, x, x + 1);
        }
    }
}

int32_t GetShortLineFirstColumn(int32_t object) {
    return LineAt(object).firstColumn;
}
int32_t GetShortLineEndColumn(int32_t object) {
    return LineAt(object).endColumn;
}
int32_t GetShortLineRow(int32_t object) {
    return LineAt(object).row;
}
int32_t GetShortLineScore(int32_t object) {
    return LineAt(object).score;
}
int32_t GetShortLineCount() {
    return ShortLines.count;
}

void GetShortLineInfo(int32_t object, int32_t* row, int32_t* stave, int32_t* position) {
    const ShortLineObject& line = LineAt(object);
    *row = line.row;
    *stave = line.stave;
    *position = line.position;
}

void RemoveShortLineFromIndex(int32_t object) {
    // Called only for the index check.
    LineAt(object);
    RemoveFromObjectIndex(kIndexShortLineLeft, object);
    RemoveFromObjectIndex(kIndexShortLineRight, object);
}
