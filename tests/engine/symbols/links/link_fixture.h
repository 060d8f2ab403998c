#pragma once
// A fresh engine for the link graph: a blank page with one or two straight five-line staves
// (space 16 pixels), the object index, and object lists that the tests fill record by record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_reset.h"
#include "engine/core/engine_state.h"
#include "engine/core/object_index.h"
#include "engine/pipeline/engine_release.h"
#include "engine/symbols/band_objects.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/link_store.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/short_lines.h"
#include "engine/symbols/stave_search_state.h"
#include "engine/symbols/symbol_list.h"
#include "tests/engine/symbols/links/link_doubles.h"
#include "tests/engine/symbols/stave_engine_fixture.h"

namespace links_test {

inline constexpr int32_t kSpace = 16;
inline constexpr int32_t kStaveTop = 100;       // top line of the first stave
inline constexpr int32_t kSecondStaveTop = 300; // top line of the second stave
inline constexpr int32_t kStaveLeft = 40;
inline constexpr int32_t kListRoom = 64; // records each test list has room for

// The row of a pitch position (half spaces below the middle line) on a stave.
// The match distance that gives an object of size exponent k the base score p.
inline int32_t DistanceForScore(double p, double k) {
    return int32_t(std::lround(1024 * (1 + std::log(1 / p - 1) / k)));
}

inline int32_t PositionRow(int32_t position, int32_t top = kStaveTop) {
    return top + 2 * kSpace + position * kSpace / 2;
}

} // namespace links_test

class LinkGraphTest : public StaveEngineTest {
protected:
    void SetUp() override {
        StaveEngineTest::SetUp();
        SetEngineModuleRelease(ReleaseEngineModules);
        Install(stave_test::BlankPage(800, 500));
        using namespace links_test;
        AddStraightStave(5, kStaveTop * 1024, kSpace * 1024, kStaveLeft, 760);
        AddStraightStave(5, kSecondStaveTop * 1024, kSpace * 1024, kStaveLeft, 760);
        PageStaveSpace = kSpace * 1024;
        PageLineThickness = 2048;
        BuildObjectIndex();
        ASSERT_NE(ArenaAllocArray(Noteheads.objects, kListRoom), 0);
        ASSERT_NE(ArenaAllocArray(RunObjects.objects, kListRoom), 0);
        RunObjects.capacity = kListRoom;
        ASSERT_NE(ArenaAllocArray(BandObjects.bands, kListRoom), 0);
        BandObjects.capacity = kListRoom;
        ASSERT_NE(ArenaAllocArray(BarlineCandidates.candidates, kListRoom), 0);
        BarlineCandidates.capacity = kListRoom;
        ASSERT_NE(ArenaAllocArray(ShortLines.objects, kListRoom), 0);
        ShortLines.capacity = kListRoom;
        Doubles = {};
    }

    // A stem from (y1, x) down to (y2, x), with its node.
    int32_t Stem(int32_t y1, int32_t y2, int32_t x, int32_t distance = 200, int32_t width = 2048) {
        const int32_t s = AddSegmentObject({y1, x, y2, x, width, distance, 0});
        AddLinkNode(kObjectSegment, s);
        return s;
    }

    // A notehead of an outline type centred at a pitch position of a stave, with its node.
    int32_t Head(int32_t left, int32_t position, int32_t type = 0, int32_t distance = 200,
                 int32_t stave = 0) {
        const int32_t top = stave == 0 ? links_test::kStaveTop : links_test::kSecondStaveTop;
        return HeadAt(left, links_test::PositionRow(position, top), stave, position, type,
                      distance);
    }

    int32_t HeadAt(int32_t left, int32_t row, int32_t stave, int32_t position, int32_t type,
                   int32_t distance) {
        EXPECT_LT(Noteheads.count, links_test::kListRoom);
        const int32_t n = Noteheads.count++;
        NoteheadObject& head = Noteheads.objects[n];
        head = {};
        head.left = left;
        head.right = left + 20;
        head.row = row;
        head.stave = stave;
        head.position = position;
        head.type = type;
        // The list keeps the prototype distance; the head's distance is its scaled form.
        const int32_t offset = HeadDistanceOffset(type);
        const int32_t scale = HeadHistogramThreshold(type) - offset;
        const int32_t estimate = offset + distance * scale / 1024;
        for (int32_t raw = estimate - 3; raw <= estimate + 3; ++raw) {
            head.distance = raw;
            if (GetNoteheadDistance(n) == distance)
                break;
        }
        EXPECT_EQ(GetNoteheadDistance(n), distance);
        AddToObjectIndex(kIndexNoteheadLeft, n, row, head.left);
        AddToObjectIndex(kIndexNoteheadRight, n, row, head.right);
        AddLinkNode(kObjectNotehead, n);
        return n;
    }

    // A beam from (y0, x0) to (y1, x1), x1 exclusive, with its node.
    int32_t Beam(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t shortClass = 0,
                 int32_t distance = 100, int32_t thickness = 7 * 1024) {
        EXPECT_LT(RunObjects.count, links_test::kListRoom);
        const int32_t n = RunObjects.count++;
        RunObjects.objects[n] = {x0, x1, y0, y1, thickness, distance, shortClass};
        AddToObjectIndex(kIndexRunFirst, n, y0, x0);
        AddToObjectIndex(kIndexRunSecond, n, y1, x1);
        AddLinkNode(kObjectRun, n);
        return n;
    }

    // A barline candidate over a stave, with its node.
    int32_t Barline(int32_t stave, int32_t left, int32_t cost = 300, int32_t linked = 0) {
        EXPECT_LT(BarlineCandidates.count, links_test::kListRoom);
        const int32_t n = BarlineCandidates.count++;
        BarlineCandidates.candidates[n] = {stave, left, left + 2, linked, 0, -1, cost, 0};
        const EnginePoint top = GetBarlineTop(n);
        const EnginePoint bottom = GetBarlineBottom(n);
        AddToObjectIndex(kIndexBarlineUpper, n, top.y, top.x);
        AddToObjectIndex(kIndexBarlineLower, n, bottom.y, bottom.x);
        AddLinkNode(kObjectBarline, n);
        return n;
    }

    // A band between two points, with its node.
    int32_t Band(int32_t row, int32_t first, int32_t last, int32_t distance = 300) {
        EXPECT_LT(BandObjects.count, links_test::kListRoom);
        const int32_t n = BandObjects.count++;
        BandObject& band = BandObjects.bands[n];
        band = {};
        band.firstRow = row;
        band.firstColumn = first;
        band.secondRow = row;
        band.lastColumn = last;
        band.top = row - 3;
        band.bottom = row + 3;
        band.distance = distance;
        band.spanCount = last - first + 1;
        EXPECT_NE(ArenaAllocArray(band.spans, band.spanCount), 0);
        for (int32_t k = 0; k < band.spanCount; ++k)
            band.spans[k] = {row - 2, row + 3, 0};
        AddLinkNode(kObjectBand, n);
        return n;
    }

    // A short line over columns first .. end - 1, with its node.
    int32_t ShortLine(int32_t row, int32_t first, int32_t end) {
        EXPECT_LT(ShortLines.count, links_test::kListRoom);
        const int32_t n = ShortLines.count++;
        ShortLines.objects[n] = {row, first, end, kShortLineScore, 0, 6};
        AddLinkNode(kObjectShortLine, n);
        return n;
    }

    // A recognised symbol, with its node.
    int32_t Symbol(int32_t code, EngineBox box, int32_t value = 300) {
        const int32_t n = AddSymbol(code, value, box, (box.top + box.bottom) / 2);
        AddLinkNode(code, n);
        return n;
    }

    static LinkNode* Node(int32_t kind, int32_t index) { return FindLinkNode(kind, index); }
};
