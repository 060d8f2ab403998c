/*
 * Tests the read accessors over a built page result. They cover counts, records copied out,
 * per-bar buffers for chords, clefs and key signatures, a bar's time signature and closing
 * barline, object boxes and distances, and the symbol-kind test. SetUp builds the result with
 * MakeResult, which gives two systems of two staves, as the counts assert. Each test then adds
 * entries through the builder functions and reads them back by system, stave, bar and item index.
 * Indices outside their lists throw EngineFault instead of returning a value.
 */
#include "engine/result/result_accessors.h"

#include "engine/core/engine_fault.h"
#include "engine/result/object_lists.h"
#include "engine/result/result_builder.h"
#include "engine/result/result_records.h"
#include "tests/engine/result/result_test_staves.h"

namespace {

using result_test::ResultPageTest;

class AccessorsTest : public ResultPageTest {
protected:
    void SetUp() override {
        ResultPageTest::SetUp();
        MakeResult();
    }

    // Appends a bar to the given stave and returns the builder's last bar there, which is the one
    // just added.
    ResultBar* NewBar(int32_t system = 0, int32_t stave = 0) {
        AddResultBar(system, stave);
        return LastResultBar(system, stave);
    }

    // The pitch also sets the stem column, 200 + p, so each chord can be told apart. The stem rows
    // are fixed.
    static ResultChord Chord(int32_t p) {
        ResultChord chord = InitResultChord();
        chord.notes[0].p = p;
        chord.stemTopRow = 60;
        chord.stemBottomRow = 130;
        chord.stemTopColumn = chord.stemBottomColumn = 200 + p;
        return chord;
    }

    // The entry is zeroed, so only kind carries a value and every payload field reads 0.
    static ResultBarEntry Entry(int32_t kind) {
        ResultBarEntry entry{};
        entry.kind = kind;
        return entry;
    }
};

TEST_F(AccessorsTest, BarContentStopsAtTheBufferSize) {
    ResultBar* bar = NewBar();
    // 120 chords overflow the chord buffer; the count read back is capped at kBarChordBufferSize,
    // and chord 99 is still inside it.
    for (int32_t i = 0; i < 120; ++i)
        AddResultChordEntry(bar, Chord(i), 0);
    ResultBarEntry clef = Entry(kEntryClef);
    // Likewise 25 clefs overflow the clef buffer, whose cap is checked through index 19.
    for (int32_t i = 0; i < 25; ++i) {
        clef.clef.pitchposn = i;
        AddResultBarEntry(0, 0, clef);
    }
    ResultBarEntry key = Entry(kEntryKeySignature);
    key.keysig.key = 3;
    AddResultBarEntry(0, 0, key);

    int32_t count = 0;
    // The count comes back through the out parameter. The returned pointer is read again at the
    // end, after the other buffers have been filled.
    const ResultChord* chords = GetResultBarChords(0, 0, 0, &count);
    EXPECT_EQ(count, kBarChordBufferSize);
    EXPECT_EQ(chords[99].notes[0].p, 99);
    const ResultClef* clefs = GetResultBarClefs(0, 0, 0, &count);
    EXPECT_EQ(count, kBarClefBufferSize);
    EXPECT_EQ(clefs[19].pitchposn, 19);
    const ResultKeySignature* keys = GetResultBarKeySignatures(0, 0, 0, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(keys[0].key, 3);
    // The chord buffer kept its content through the other accessors.
    EXPECT_EQ(chords[0].notes[0].p, 0);
}

TEST_F(AccessorsTest, TimeSignatureIsTheBarsFirst) {
    NewBar();
    int32_t found = -1;
    ResultTimeSignature time{};
    time.top = 99;
    // With no time signature in the bar, found is 0 and the output is zeroed: top goes from 99 to
    // 0.
    GetResultBarTimeSignature(0, 0, 0, &time, &found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(time.top, 0);

    ResultBarEntry first = Entry(kEntryTimeSignature);
    first.timesig.top = 3;
    first.timesig.bottom = 4;
    ResultBarEntry second = first;
    second.timesig.top = 6;
    second.timesig.bottom = 8;
    // Two time signatures go into one bar. The accessor answers with the first, 3/4, not the later
    // 6/8.
    AddResultBarEntry(0, 0, first);
    AddResultBarEntry(0, 0, second);
    GetResultBarTimeSignature(0, 0, 0, &time, &found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(time.top, 3);
    EXPECT_EQ(time.bottom, 4);
}

TEST_F(AccessorsTest, OnlyASeenClosingBarlineIsFound) {
    int32_t found = -1;
    ResultBarline barline{};
    NewBar();
    GetResultBarBarline(0, 0, 0, &barline, &found); // no entries
    EXPECT_EQ(found, 0);

    // A right repeat seen on the page, with edges 498 and 503, closes bar 0 and is found.
    AddResultBarline(0, 0, {kBarlineRightrepeat, 500, 400, 405, 0}, 498, 503);
    GetResultBarBarline(0, 0, 0, &barline, &found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(barline.type, kBarlineRightrepeat);

    NewBar();
    // This barline's last field marks it as invented with no edges. The accessor does not report
    // it and zeroes the output, so type 77 becomes 0.
    AddResultBarline(0, 0, {kBarlineSingle, 900, 800, 800, 1}, kNoEdge, kNoEdge);
    barline.type = 77;
    GetResultBarBarline(0, 0, 1, &barline, &found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(barline.type, 0);

    NewBar();
    AddResultChordEntry(LastResultBar(0, 0), Chord(0), 0); // last entry not a barline
    GetResultBarBarline(0, 0, 2, &barline, &found);
    EXPECT_EQ(found, 0);
}

TEST_F(AccessorsTest, RecordsAreCopiedOut) {
    AddResultSlur(1, 0, 190, 300, 190, 400);
    AddResultDynamic(0, kDyn_f, 200, 190, 230, 211);
    AddFlowControlEntry(0, kFlowCoda, 300, 50, 320, 70);
    AddFloatingSymbolEntry(0, kOrnamentTurn, 300, 50, 320, 70);
    AddResultText(0, 20 * 1024, 5, 0, "Allegro", 60, 100, 60, 200);
    AddResultLyricLine(0, 20 * 1024, 4, 220, 100, 220, 800);
    AddResultLyricElement(0, 0, 100, 130, "La", 0, 115, 100, 210, 130, 230);

    // Each Get call copies one record into the caller's struct, addressed by list indices.
    ResultSlur slur{};
    GetResultSlur(0, 0, &slur);
    EXPECT_EQ(slur.secondColumn, 400);
    ResultDynamic dynamic{};
    GetResultDynamic(0, 0, 0, &dynamic);
    EXPECT_EQ(dynamic.type, kDyn_f);
    ResultFlowControl flow{};
    GetResultFlowControl(0, 0, 0, &flow);
    EXPECT_EQ(flow.type, kFlowCoda);
    ResultFloatingSymbol floating{};
    GetResultFloatingSymbol(0, 0, 0, &floating);
    EXPECT_EQ(floating.type, kOrnamentTurn);
    EXPECT_EQ(GetResultTextCount(0, 0), 1);
    ResultText text{};
    GetResultText(0, 0, 0, &text);
    EXPECT_STREQ(text.text, "Allegro");
    EXPECT_EQ(GetResultLyricLineCount(0, 0), 1);
    EXPECT_EQ(GetResultLyricElementCount(0, 0, 0), 1);
    ResultLyricElement element{};
    GetResultLyricElement(0, 0, 0, 0, &element);
    EXPECT_STREQ(element.text, "La");

    // The counts follow MakeResult's layout. No bar was added in this test, so stave 0 has 0 bars.
    EXPECT_EQ(GetResultSystemCount(), 2);
    EXPECT_EQ(GetResultStaveCount(1), 2);
    EXPECT_EQ(GetResultSlurCount(0), 1);
    EXPECT_EQ(GetResultDynamicCount(0, 0), 1);
    EXPECT_EQ(GetResultFlowControlCount(0, 0), 1);
    EXPECT_EQ(GetResultFloatingSymbolCount(0, 0), 1);
    EXPECT_EQ(GetResultBarCount(0, 0), 0);
}

TEST_F(AccessorsTest, IndicesOutsideTheirListsAreFaults) {
    NewBar();
    ResultSlur slur{};
    ResultText text{};
    ResultLyricLine line{};
    int32_t count = 0;
    // Only systems 0 and 1 and staves 0 and 1 exist, so index 2 and any negative index throw.
    EXPECT_THROW(GetResultStave(2, 0), EngineFault);
    EXPECT_THROW(GetResultStave(0, 2), EngineFault);
    EXPECT_THROW(GetResultStave(-1, 0), EngineFault);
    // Only bar 0 exists on stave 0, and stave 1 has no bars.
    EXPECT_THROW(GetResultBar(0, 0, 1), EngineFault);
    EXPECT_THROW(GetResultBarChords(0, 1, 0, &count), EngineFault);
    // This test adds no slurs, texts or lyric lines, so index 0 is already outside those lists.
    EXPECT_THROW(GetResultSlur(0, 0, &slur), EngineFault);
    EXPECT_THROW(GetResultText(0, 0, 0, &text), EngineFault);
    EXPECT_THROW(GetResultLyricLine(0, 0, 0, &line), EngineFault);
    EXPECT_THROW(GetResultLyricElementCount(0, 0, 0), EngineFault);
    FreePageResult();
    // After the result is freed, even the system count throws.
    EXPECT_THROW(GetResultSystemCount(), EngineFault); // no page
}

TEST_F(AccessorsTest, ObjectKindsWithoutBoxesOrDistances) {
    // A barline object has no box, so all four sides come back as INT32_MIN.
    const EngineBox none = GetObjectBox(kObjectBarline, 0);
    EXPECT_EQ(none.left, INT32_MIN);
    EXPECT_EQ(none.top, INT32_MIN);
    EXPECT_EQ(none.right, INT32_MIN);
    EXPECT_EQ(none.bottom, INT32_MIN);
    // These kinds have no distance and answer 0 for any index, without a list check.
    EXPECT_EQ(GetObjectDistance(4, 0), 0);
    EXPECT_EQ(GetObjectDistance(kObjectShortLine, 5), 0);
    // The symbol list is empty here: any index is outside it.
    EXPECT_THROW(GetObjectBox(90, 0), EngineFault);
    EXPECT_THROW(GetObjectDistance(1500, 0), EngineFault);
}

TEST_F(AccessorsTest, SymbolKindsAreTheSymbolListCodes) {
    // The symbols list holds the first and last codes of runs that count as symbol kinds. The
    // others list holds neighbouring codes, plus 0 and a negative code, that must be rejected.
    const int32_t symbols[] = {40,  46,  61,  64,  71,  74,  80,   82,  90,  96,
                               100, 110, 120, 122, 490, 491, 500,  507, 510, 517,
                               700, 706, 710, 716, 720, 726, 1001, 1999};
    const int32_t others[] = {0,   1,   2,   5,   39,  47,  65,  70,  83,  97,   111,  115, 119,
                              123, 489, 492, 508, 509, 518, 707, 717, 727, 1000, 2000, -40};
    for (int32_t kind : symbols)
        EXPECT_EQ(IsSymbolObjectKind(kind), 1) << kind;
    for (int32_t kind : others)
        EXPECT_EQ(IsSymbolObjectKind(kind), 0) << kind;
}

} // namespace
