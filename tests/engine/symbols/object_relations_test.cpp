// The geometry tests between recognised objects on a drawn page with one straight stave (space
// 16 pixels, top line at row 100, middle line at 132), against costs worked by hand from the
// tolerance and connection rules.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/object_index.h"
#include "engine/pipeline/engine_release.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/object_relations.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/short_lines.h"
#include "engine/symbols/symbol_list.h"
#include "tests/engine/symbols/stave_engine_fixture.h"

namespace {

constexpr int32_t kSpace = 16;
constexpr int32_t kTop = 100;
constexpr int32_t kRoom = 16;

int32_t Row(int32_t position) {
    return kTop + 2 * kSpace + position * kSpace / 2;
}

void ExpectRelation(const ObjectRelation& r, int32_t first, int32_t second, int32_t cost) {
    EXPECT_EQ(r.firstRole, first);
    EXPECT_EQ(r.secondRole, second);
    EXPECT_EQ(r.cost, cost);
}

void ExpectNone(const ObjectRelation& r) {
    ExpectRelation(r, 0, 0, 1024);
}

class ObjectRelationTest : public StaveEngineTest {
protected:
    void SetUp() override {
        StaveEngineTest::SetUp();
        SetEngineModuleRelease(ReleaseEngineModules);
        page_ = stave_test::BlankPage(800, 400);
        // A stem at columns 300-301 from row 139 to 250, and one at 500-501 from 100 to 180.
        for (int32_t y = 139; y <= 250; ++y)
            page_.Set(300, y, true), page_.Set(301, y, true);
        for (int32_t y = 100; y <= 180; ++y)
            page_.Set(500, y, true), page_.Set(501, y, true);
        for (int32_t y = 200; y <= 216; ++y)
            page_.Set(50, y, true);
        Install(page_);
        AddStraightStave(5, kTop * 1024, kSpace * 1024, 20, 780);
        PageStaveSpace = kSpace * 1024;
        BuildObjectIndex();
        ReleaseSymbolList();
        ASSERT_NE(ArenaAllocArray(Noteheads.objects, kRoom), 0);
        ASSERT_NE(ArenaAllocArray(ShortLines.objects, kRoom), 0);
        ShortLines.capacity = kRoom;
        ASSERT_NE(ArenaAllocArray(RunObjects.objects, kRoom), 0);
        RunObjects.capacity = kRoom;
    }
    void TearDown() override {
        ReleaseSymbolList();
        StaveEngineTest::TearDown();
    }

    int32_t Head(int32_t left, int32_t row, int32_t type = 0) {
        const int32_t n = Noteheads.count++;
        Noteheads.objects[n] = {};
        Noteheads.objects[n].left = left;
        Noteheads.objects[n].right = left + 20;
        Noteheads.objects[n].row = row;
        Noteheads.objects[n].type = type;
        return n;
    }
    int32_t Ledger(int32_t position, int32_t first, int32_t end) {
        const int32_t n = ShortLines.count++;
        ShortLines.objects[n] = {Row(position), first, end, kShortLineScore, 0, position};
        return n;
    }
    // A symbol whose box is centred on (row, column), w x h.
    static int32_t Symbol(int32_t code, int32_t row, int32_t column, int32_t w = 6, int32_t h = 6) {
        const EngineBox box = {column - w / 2, row - h / 2, column - w / 2 + w, row - h / 2 + h};
        return AddSymbol(code, 0, box, row);
    }

    stave_test::TestPage page_;
};

TEST_F(ObjectRelationTest, ToleranceCostFollowsTheClosenessOfBothOffsets) {
    EXPECT_EQ(ToleranceCost(0, 16, 0, 16), 125);
    EXPECT_EQ(ToleranceCost(2, 16, 0, 16), 143);    // 125 / 0.875
    EXPECT_EQ(ToleranceCost(-16, 16, 0, 16), 1025); // on the tolerance
    EXPECT_EQ(ToleranceCost(0, 16, 17, 16), 1025);
    EXPECT_EQ(ToleranceCost(991, 1000, 0, 16), 1025); // closeness 0.009
    EXPECT_EQ(ToleranceCost(0, 1, 0, 1), 10);         // 7.8 raised to the floor
    EXPECT_EQ(ToleranceCost(0, 64, 0, 64), 500);
    EXPECT_THROW(ToleranceCost(0, 0, 0, 16), EngineFault);
    EXPECT_THROW(ToleranceCost(0, 16, 0, -1), EngineFault);
}

TEST_F(ObjectRelationTest, ConnectionCostGrowsWithDistanceAndWhiteGaps) {
    EXPECT_EQ(ConnectionCost(ConnectionShapeCost(2, {200, 60}, {200, 60})), 100);
    // Weighted 40 pixels: more than two stave spaces.
    EXPECT_EQ(ConnectionShapeCost(2, {200, 80}, {200, 60}), 2.0);
    EXPECT_EQ(ConnectionCost(2.0), 1948);
    // Eight rows down an inked column: (8 / 2 / 16)^1.5 = 0.125.
    EXPECT_EQ(ConnectionCost(ConnectionShapeCost(2, {208, 50}, {200, 50})), 216);
    // The same over white, eight gap steps: ((1.3 x 8 + 4) / 16)^1.5.
    EXPECT_EQ(ConnectionCost(ConnectionShapeCost(2, {208, 70}, {200, 70})), 889);
}

TEST_F(ObjectRelationTest, ClampedSegmentPointsStayBetweenTheEnds) {
    const EnginePoint a = {100, 10};
    const EnginePoint b = {200, 20};
    EXPECT_EQ(ClampToSegment(90, a, b).x, 10);
    EXPECT_EQ(ClampToSegment(250, a, b).y, 200);
    EXPECT_EQ(ClampToSegment(115, a, b).x, 12);              // 11.5 rounds away
    EXPECT_EQ(ClampToSegment(150, {150, 5}, {150, 9}).x, 5); // no height: its first end
    // A white first end moves down to ink within 40 % of a space past the probe row.
    EXPECT_EQ(ClampToInkedSegment(135, {120, 300}, {250, 300}).y, 139);
    EXPECT_EQ(ClampToInkedSegment(120, {100, 300}, {250, 300}).y, 120); // ink too far down
    EXPECT_EQ(SegmentEndRole(100, 200, 110, 0), 1);
    EXPECT_EQ(SegmentEndRole(100, 200, 150, 0), 11);
    EXPECT_EQ(SegmentEndRole(100, 200, 190, 0), 3);
}

TEST_F(ObjectRelationTest, KeySignaturesStartWhereTheirClefWantsThem) {
    struct Case {
        int32_t clef, clefRow, key, keyRow;
        bool related;
    };
    const Case cases[] = {
        {80, Row(2), 502, Row(-4), true},  // sharps on the top line after a G clef
        {80, Row(2), 502, Row(-2), false}, // one line lower
        {80, Row(2), 513, Row(0), true},   // flats from the middle line
        {81, Row(-2), 511, Row(2), true},  // F clef flats
        {81, Row(-2), 501, Row(-2), true}, // F clef sharps
        {82, Row(0), 503, Row(-3), true},  // alto clef sharps
        {82, Row(0), 512, Row(1), true},   // alto clef flats
        {82, Row(-2), 512, Row(-1), true}, // tenor clef flats
        {82, Row(0), 512, Row(3), false},
    };
    for (const Case& c : cases) {
        const int32_t clef = Symbol(c.clef, c.clefRow, 60, 20, 40);
        const int32_t key = Symbol(c.key, c.keyRow, 85, 10, 10);
        const ObjectRelation r = TestKeySignatureAfterClef(key, clef);
        if (c.related)
            ExpectRelation(r, 11, 11, 400);
        else
            ExpectNone(r);
    }
    // Too far right of the clef (more than six spaces).
    ExpectNone(TestKeySignatureAfterClef(Symbol(502, Row(-4), 190, 10, 10),
                                         Symbol(80, Row(2), 60, 20, 40)));
    EXPECT_EQ(KeySignatureStartsAt(82, 505, 4, 1), 1);
    EXPECT_EQ(KeySignatureStartsAt(82, 505, 1, 1), 0); // a C clef between lines
    EXPECT_EQ(KeySignatureStartsAt(40, 505, 0, -4), 0);
}

TEST_F(ObjectRelationTest, LedgerLinesPairOnOneSideOneStepApart) {
    const int32_t a = Ledger(-6, 200, 226);
    const int32_t b = Ledger(-8, 200, 226);
    ExpectRelation(TestLedgerPair(a, b), 7, 8, 1024);
    ExpectRelation(TestLedgerPair(b, a), 8, 7, 1024);
    ExpectNone(TestLedgerPair(Ledger(-1, 200, 226), Ledger(1, 200, 226))); // opposite sides
    ExpectNone(TestLedgerPair(Ledger(6, 200, 226), Ledger(10, 200, 226)));
    ExpectNone(TestLedgerPair(Ledger(6, 200, 226), Ledger(8, 212, 240))); // overlap under a space
    // A head on a ledger above the stave sits up to 3/4 of a space above it, 1/4 below.
    const int32_t line = Ledger(-6, 200, 226);
    ExpectRelation(TestNoteheadOnLedger(line, Head(203, Row(-6) - 8)), 11, 11, 1024);
    ExpectNone(TestNoteheadOnLedger(line, Head(203, Row(-6) + 4)));
    ExpectNone(TestNoteheadOnLedger(line, Head(260, Row(-6))));
}

TEST_F(ObjectRelationTest, AccidentalsAndDotsMeetTheirNotehead) {
    const int32_t head = Head(200, Row(2));
    // An overlap of a quarter space is still accepted: cost 12 x 125 / 16 / 0.5.
    ExpectRelation(TestAccidentalBeforeNotehead(Symbol(90, Row(2), 201, 6, 20), head), 11, 11, 188);
    ExpectNone(TestAccidentalBeforeNotehead(Symbol(90, Row(2), 202, 6, 20), head));
    ExpectNone(TestAccidentalBeforeNotehead(Symbol(90, Row(2) - 6, 190, 6, 20), head));
    // A far accidental still relates, at the weakest cost below 1024.
    ExpectRelation(TestAccidentalBeforeNotehead(Symbol(90, Row(2), 150, 6, 20), head), 11, 11,
                   1023);
    // A dot 70 % of a space right of the head: sqrt(13 x 32) x 125 / 16.
    ExpectRelation(TestDotAfterNotehead(Symbol(150, Row(2), 231, 4, 4), head), 11, 11, 159);
    ExpectNone(TestDotAfterNotehead(Symbol(150, Row(2), 215, 4, 4), head));
    ExpectNone(TestDotAfterNotehead(Symbol(150, Row(2) - 14, 231, 4, 4), head));
    // A staccato one space above the head: sqrt(16 x 6) x 125 / 16.
    ExpectRelation(TestMarkAtNotehead(Symbol(101, Row(0), 210), head), 11, 11, 77);
    ExpectNone(TestMarkAtNotehead(Symbol(103, Row(0), 210), head)); // a below-only mark above
}

TEST_F(ObjectRelationTest, RepeatDotsPairAndMeetTheirBarline) {
    ExpectRelation(
        TestRepeatDotPair(Symbol(140, Row(-1), 400, 4, 4), Symbol(140, Row(1), 401, 4, 4)), 11, 11,
        1024);
    ExpectNone(TestRepeatDotPair(Symbol(140, Row(-1), 400, 4, 4), Symbol(140, Row(0), 400, 4, 4)));
    ExpectNone(TestRepeatDotPair(Symbol(140, Row(-1), 400, 4, 4), Symbol(140, Row(1), 410, 4, 4)));
    const int32_t dot = Symbol(150, Row(2), 231, 4, 4);
    ExpectRelation(TestDotAfterSymbol(dot, Symbol(90, Row(2), 220, 6, 20)), 11, 11, 173);
    ExpectNone(TestDotAfterSymbol(dot, Symbol(90, Row(2), 240, 6, 20)));
}

TEST_F(ObjectRelationTest, NoteheadsMeetStemEnds) {
    // The stem's upper end is white: ink starts 4 rows further down its column.
    const int32_t stem = AddSegmentObject({135, 300, 250, 300, 2048, 100, 0});
    ExpectRelation(TestNoteheadAtSegmentIndex(Head(299, 142), stem), 4, 9, 100);
    // Well past the first end towards the second: attached, no end role for the stem.
    const ObjectRelation inner = TestNoteheadAtSegmentIndex(Head(300, 170), stem);
    EXPECT_EQ(inner.firstRole, 4);
    EXPECT_EQ(inner.secondRole, 11);
    ExpectNone(TestNoteheadAtSegmentIndex(Head(310, 142), stem));    // right of the stem by 10
    ExpectNone(TestNoteheadAtSegmentIndex(Head(299, 142, 2), stem)); // a head that takes no stem
    // A stem rising from a head on its left.
    const int32_t up = AddSegmentObject({100, 500, 180, 500, 2048, 100, 0});
    ExpectRelation(TestNoteheadAtSegmentIndex(Head(481, 176), up), 6, 10, 100);
    ExpectNone(TestNoteheadAtSegmentIndex(Head(460, 176), up));
    // A head within 1.5 spaces of both ends of a short stroke.
    ExpectNone(TestNoteheadAtSegment(Head(299, 150), {140, 300}, {160, 300}));
}

TEST_F(ObjectRelationTest, BeamsFlagsAndMarksMeetStems) {
    const int32_t stem = AddSegmentObject({150, 300, 250, 300, 2048, 100, 0});
    RunObjects.objects[RunObjects.count++] = {300, 400, 150, 160, 7 * 1024, 100, 0};
    ExpectRelation(TestRunAtSegmentIndex(0, stem), 4, 1, 100);
    RunObjects.objects[RunObjects.count++] = {200, 300, 240, 250, 7 * 1024, 100, 0};
    ExpectRelation(TestRunAtSegmentIndex(1, stem), 6, 3, 100);
    RunObjects.objects[RunObjects.count++] = {100, 200, 240, 250, 7 * 1024, 100, 0};
    ExpectNone(TestRunAtSegmentIndex(2, stem));
    ExpectRelation(TestFlagAtSegment(AddSymbol(61, 0, {300, 150, 312, 180}, 165), stem), 11, 1,
                   100);
    ExpectRelation(TestFlagAtSegment(AddSymbol(71, 0, {300, 220, 312, 250}, 235), stem), 11, 3,
                   100);
    // A staccato just below the stem's foot: (3, 1) with the fit of its top to that end.
    const ObjectRelation mark = TestMarkAtStemEnd(Symbol(101, 255, 300, 6, 6), stem);
    EXPECT_EQ(mark.firstRole, 3);
    EXPECT_EQ(mark.secondRole, 1);
    EXPECT_LT(mark.cost, 1024);
    ExpectNone(TestMarkAtStemEnd(Symbol(111, 255, 300, 6, 6), stem));
}

TEST_F(ObjectRelationTest, CrossingsOfAHorizontalLine) {
    const int32_t stem = AddSegmentObject({150, 300, 250, 300, 2048, 100, 0});
    ExpectRelation(TestSegmentCrossing(stem, 200, 290, 310), -1, -1, -1);
    ExpectNone(TestSegmentCrossing(stem, 260, 290, 310));
    ExpectNone(TestSegmentCrossing(stem, 200, 302, 310));
}

} // namespace
