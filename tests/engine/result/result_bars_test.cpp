/*
 * Tests how the result builder fills bars on a stave. Chords are stored with their notes sorted
 * and their positions turned into the stave frame, and barlines are completed from their source.
 * Entries are checked for kind and for an existing bar. FinishResultBar orders entries by column
 * with the barline last, drops a key signature that follows a plain single barline, and numbers
 * beam groups. AddResultBar must come before any entry, and the previous bar must end in a barline
 * before the next bar is finished. SetUp builds the two-system result.
 */
#include "engine/core/engine_fault.h"
#include "engine/result/result_builder.h"
#include "engine/result/result_frames.h"
#include "engine/result/result_records.h"
#include "tests/engine/result/result_test_staves.h"

#include <vector>

namespace {

using result_test::ResultPageTest;

// Stave 0 of the test page: lines at rows 100 to 180, columns 100 to 900.
class BarsTest : public ResultPageTest {
protected:
    void SetUp() override {
        ResultPageTest::SetUp();
        MakeResult();
    }

    // A note chord with a stem at the column from row top to row bottom.
    static ResultChord NoteChord(std::vector<int32_t> pitches, int32_t column, int32_t stemup,
                                 int32_t beamId = 0) {
        // Every note gets a solid head, and the stem always runs from row 60 to row 150 at the
        // given column, whatever the pitches.
        ResultChord chord = InitResultChord();
        chord.noteCount = int32_t(pitches.size());
        for (size_t i = 0; i < pitches.size(); ++i) {
            chord.notes[i].p = pitches[i];
            chord.notes[i].shape = kShapeSolid;
        }
        chord.stemup = stemup;
        chord.stemTopRow = 60;
        chord.stemTopColumn = column;
        chord.stemBottomRow = 150;
        chord.stemBottomColumn = column;
        chord.beam.id = beamId;
        return chord;
    }

    static SystemBarline Barline(int32_t type, int32_t column) {
        return {type, column, column - 100, column - 98, 0};
    }

    // The bar is looked up by index on each call, through system 0, stave 0.
    ResultBar& Bar(int32_t index) {
        return PageResult.pages.items[0].systems.items[0].staves.items[0].bars.items[index];
    }

    // A key signature with key -2, at row 140 of the given column.
    void AddKeySignature(int32_t column) {
        ResultKeySignature key{};
        key.key = -2;
        key.sourceRow = 140;
        key.sourceColumn = column;
        AddKeySignatureEntry(0, 0, key);
    }

    void AddClef(int32_t column) {
        ResultClef clef{};
        clef.shape = kClefBass;
        clef.sourceRow = 120;
        clef.sourceColumn = column;
        AddClefEntry(0, 0, clef);
    }
};

TEST_F(BarsTest, ANoteChordIsCompletedInTheStaveFrame) {
    AddResultBar(0, 0);
    // Pitches 3, -2 and 1 come back sorted upward. Pitch 3's accidental offset moves with it to
    // index 2 and goes from 20 pixels to 16 units.
    ResultChord chord = NoteChord({3, -2, 1}, 300, 1);
    chord.notes[0].accid_dc = 20;
    AddResultChordEntry(&Bar(0), chord, 0);
    ASSERT_EQ(Bar(0).count, 1);
    const ResultChord& stored = Bar(0).items[0].chord;
    EXPECT_EQ(Bar(0).items[0].kind, kEntryChord);
    EXPECT_EQ(stored.notes[0].p, -2);
    EXPECT_EQ(stored.notes[1].p, 1);
    EXPECT_EQ(stored.notes[2].p, 3);
    EXPECT_EQ(stored.notes[2].accid_dc, 16); // 20 pixels, in result units
    // With the stem up, headend is the top note, 3. The flag sits at the stem's top: row 60 is 40
    // pixels above line row 100, giving -32, and column 300 minus the stave's left edge 100 gives
    // 200 pixels, or 160.
    EXPECT_EQ(stored.headend, 3);
    EXPECT_EQ(stored.flagposn.row, -32); // the stem's top, 40 pixels above the top line
    EXPECT_EQ(stored.flagposn.column, 160);

    ResultChord down = NoteChord({3, -2, 1}, 300, 0);
    AddResultChordEntry(&Bar(0), down, 0);
    // With the stem down, headend is the lowest note, -2, and the flag goes to the stem's bottom,
    // row 150.
    EXPECT_EQ(Bar(0).items[1].chord.headend, -2);
    EXPECT_EQ(Bar(0).items[1].chord.flagposn.row, StaveRelativeY(0, 150, 300));
}

TEST_F(BarsTest, ARestSitsAtTheCentreOfItsBox) {
    AddResultBar(0, 0);
    ResultChord rest = InitResultChord();
    rest.notes[0].shape = kShapeCrotchetRest;
    rest.notes[0].p = 0;
    rest.stemTopRow = 120;
    rest.stemBottomRow = 160;
    rest.stemTopColumn = 400;
    rest.stemBottomColumn = 410;
    AddResultChordEntry(&Bar(0), rest, 0);
    const ResultChord& stored = Bar(0).items[0].chord;
    // The box spans rows 120 to 160, with its centre 40 pixels below the top line, giving 32
    // units. It spans columns 400 to 410, with its centre at 405, stored as ToResultUnits(305)
    // after subtracting the stave's left edge 100.
    EXPECT_EQ(stored.flagposn.row, 32);
    EXPECT_EQ(stored.flagposn.column, ToResultUnits(305));
}

TEST_F(BarsTest, AChordOfMoreThanTenNotesIsAFault) {
    AddResultBar(0, 0);
    ResultChord chord = NoteChord({0}, 300, 1);
    // Only noteCount is raised past the limit; the count alone makes the add throw.
    chord.noteCount = kMaxChordNotes + 1;
    EXPECT_THROW(AddResultChordEntry(&Bar(0), chord, 0), EngineFault);
}

TEST_F(BarsTest, BarlinesAreCompletedFromTheirSource) {
    AddResultBar(0, 0);
    AddResultBarline(0, 0, {kBarlineDouble, 500, 400, 405, 0}, 498, 503);
    const ResultBarline& seen = Bar(0).items[0].barline;
    EXPECT_EQ(seen.type, kBarlineDouble);
    // The centre row 140 is the middle of the stave's lines, rows 100 to 180. The line columns 400
    // and 405 become 320 and 324 units, while the edges 498 and 503 stay as given.
    EXPECT_EQ(seen.origcentre.row, 140);
    EXPECT_EQ(seen.origcentre.column, 500);
    EXPECT_EQ(seen.leftEdge, 498);
    EXPECT_EQ(seen.leftlinex, 320);
    EXPECT_EQ(seen.rightlinex, 324);

    AddResultBar(0, 0);
    // An invented barline keeps its flag and the kNoEdge edges.
    AddResultBarline(0, 0, {kBarlineSingle, 900, 800, 800, 1}, kNoEdge, kNoEdge);
    const ResultBarline& invented = Bar(1).items[0].barline;
    EXPECT_EQ(invented.invented, 1);
    EXPECT_EQ(invented.leftEdge, kNoEdge);
    EXPECT_EQ(invented.rightEdge, kNoEdge);
}

TEST_F(BarsTest, EntriesAreAddedOnlyToAnExistingBarAndOfTheirKinds) {
    ResultBarEntry entry{};
    entry.kind = kEntryClef;
    // Any entry before the stave's first bar throws.
    EXPECT_THROW(AddResultBarEntry(0, 0, entry), EngineFault); // no bar yet
    AddResultBar(0, 0);
    // A chord cannot go in through AddResultBarEntry, and codes 5 and -1 are not entry kinds.
    for (int32_t kind : {int32_t(kEntryChord), 5, -1}) {
        entry.kind = kind;
        EXPECT_THROW(AddResultBarEntry(0, 0, entry), EngineFault) << kind;
    }
    // Stave 2 of system 0 and system 2 do not exist.
    EXPECT_THROW(AddResultBar(0, 2), EngineFault);
    EXPECT_THROW(AddResultBar(2, 0), EngineFault);
}

TEST_F(BarsTest, FinishingSortsByPositionWithTheBarlineLast) {
    AddResultBar(0, 0);
    AddResultBarline(0, 0, Barline(kBarlineSingle, 800), 798, 802);
    AddResultChordEntry(&Bar(0), NoteChord({0}, 600, 1), 0); // position 400 - 10
    AddResultChordEntry(&Bar(0), NoteChord({0}, 300, 0), 0); // position 160 + 10
    AddClef(110);
    AddKeySignature(150);
    // After finishing, entries are ordered by column: clef at 110, key at 150, the chord at 300,
    // then the chord at 600. The barline comes last even though it was added first. The stem-down
    // chord at index 2 confirms the order.
    FinishResultBar(0, 0);
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < Bar(0).count; ++i)
        kinds.push_back(Bar(0).items[i].kind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{kEntryClef, kEntryKeySignature, kEntryChord, kEntryChord,
                                           kEntryBarline}));
    EXPECT_EQ(Bar(0).items[2].chord.stemup, 0);
}

TEST_F(BarsTest, AKeySignatureAfterAPlainBarlineIsDropped) {
    struct Case {
        const char* name;
        bool firstBar;
        int32_t previousType;
        bool withClef;
        bool withChord;
        bool keyStays;
    };
    // Only a key signature after a single barline, in a later bar that has chords and no clef
    // change, is dropped. A double barline, the first bar, a clef or a bar without chords keeps
    // it.
    const Case cases[] = {
        {"after a single barline", false, kBarlineSingle, false, true, false},
        {"after a double barline", false, kBarlineDouble, false, true, true},
        {"in the first bar", true, kBarlineSingle, false, true, true},
        {"with a clef change", false, kBarlineSingle, true, true, true},
        {"in a bar without chords", false, kBarlineSingle, false, false, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh result with one page, so earlier cases leave no bars
        // behind.
        FreePageResult();
        CreatePageResult();
        AddResultPage("unknown");
        if (!c.firstBar) {
            AddResultBar(0, 0);
            // The previous bar is closed with the case's barline type, which the next bar's finish
            // inspects.
            AddResultBarline(0, 0, Barline(c.previousType, 300), 299, 301);
            FinishResultBar(0, 0);
        }
        AddResultBar(0, 0);
        ResultBar& bar = Bar(c.firstBar ? 0 : 1);
        AddKeySignature(320);
        if (c.withClef)
            AddClef(310);
        if (c.withChord)
            AddResultChordEntry(&bar, NoteChord({0}, 400, 1), 0);
        AddResultBarline(0, 0, Barline(kBarlineSingle, 600), 599, 601);
        FinishResultBar(0, 0);
        bool hasKey = false;
        for (int32_t i = 0; i < bar.count; ++i)
            hasKey = hasKey || bar.items[i].kind == kEntryKeySignature;
        EXPECT_EQ(hasKey, c.keyStays) << c.name;
        // Whether the key stays or not, the barline still ends the bar.
        EXPECT_EQ(bar.items[bar.count - 1].kind, kEntryBarline) << c.name;
    }
}

TEST_F(BarsTest, APreviousBarWithoutABarlineIsAFault) {
    AddResultBar(0, 0);
    AddResultChordEntry(&Bar(0), NoteChord({0}, 400, 1), 0);
    AddResultBar(0, 0);
    // Finishing the second bar throws because bar 0 was never closed by a barline.
    EXPECT_THROW(FinishResultBar(0, 0), EngineFault);
}

TEST_F(BarsTest, BeamGroupsAreNumberedInBarOrderAndClosed) {
    AddResultBar(0, 0);
    AddResultChordEntry(&Bar(0), NoteChord({0}, 500, 1, 7), 0);
    AddResultChordEntry(&Bar(0), NoteChord({0}, 300, 1, 7), 0);
    AddResultChordEntry(&Bar(0), NoteChord({0}, 400, 1, 3), 0);
    AddResultBarline(0, 0, Barline(kBarlineSingle, 800), 798, 802);
    FinishResultBar(0, 0);
    const struct {
        int32_t id;
        int32_t left;
        int32_t right;
    } expected[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (int32_t i = 0; i < 3; ++i) {
        const ResultBeam& beam = Bar(0).items[i].chord.beam;
        EXPECT_EQ(beam.id, expected[i].id) << i;
        EXPECT_EQ(beam.nofleft, expected[i].left) << i;
        EXPECT_EQ(beam.nofright, expected[i].right) << i;
    }
}

TEST_F(BarsTest, BarsAndEntriesGrowPastTheirFirstCapacity) {
    // 250 bars, each with five chords and a barline, push the bar list and the entry lists past
    // their first capacity.
    for (int32_t b = 0; b < 250; ++b) {
        AddResultBar(0, 0);
        for (int32_t k = 0; k < 5; ++k)
            AddResultChordEntry(&Bar(b), NoteChord({k}, 200 + 100 * k, 1, k), 0);
        AddResultBarline(0, 0, Barline(kBarlineSingle, 800), 798, 802);
        FinishResultBar(0, 0);
    }
    const ResultStave& stave = PageResult.pages.items[0].systems.items[0].staves.items[0];
    EXPECT_EQ(stave.bars.count, 250);
    // For 250 bars, the stave's bar list ends with capacity 300.
    EXPECT_EQ(stave.bars.capacity, 300);
    EXPECT_EQ(Bar(249).count, 6);
    EXPECT_EQ(Bar(249).items[4].chord.notes[0].p, 4);
    EXPECT_EQ(Bar(0).items[5].kind, kEntryBarline);
}

} // namespace
