/*
 * Exercises the stave-group cleanup passes and overlap resolution on small hand-built pages. Most
 * tests build the two-stave page from PianoSystem, add notes through FilledNote and symbols
 * through the fixture, and run one pass on stave group 0. They then check which records survive in
 * the page arrays. The observable result is the count and order of surviving notes and symbols,
 * read from noteCount, symbolCount and the list that Kinds builds.
 */
#include "recognition/reading/group_cleanup.h"

#include "recognition/reading/overlap_resolution.h"
#include "tests/score/page_builder_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace page_builder_test;

// Two staves of a piano system: stave value 0 from y 100 to 140, value 1 from 200 to 240, lines
// 10 pixels apart, x 50 to 1200.
TestPage PianoSystem() {
    TestPage page;
    page.AddStave(0, 1);
    page.AddStave(0, 2);
    return page;
}

// Adds a note at the given left edge with a head 10 pixels tall starting at top. pitchPos starts
// from 20 and drops by one for every 5 pixels below the stave top. For example, on stave 0 (top
// 100) a head at top 125 gets 20 - 25 / 5 = 15.
NoteRecord& FilledNote(TestPage& page, int16_t stave, int16_t left, int16_t top) {
    NoteRecord& note = page.AddNote(stave, left, 5, 16);
    note.top = top;
    note.bottom = int16_t(top + 10);
    note.pitchPos = int16_t(20 - (top - StaveTop(stave)) / 5);
    return note;
}

// Lists each symbol's kind in array order, so one check can compare both the surviving set and its
// order.
std::vector<int16_t> Kinds(const PageArrays& page) {
    std::vector<int16_t> kinds;
    for (int32_t i = 0; i < page.symbolCount; ++i)
        kinds.push_back(page.symbols[i].kind);
    return kinds;
}

// Runs once with one stemmed head and once with two. Only the pair, whose stems cover 13 of the 16
// cells between them, removes the barline at x 400; one stem of 7 cells leaves it.
TEST(GroupCleanup, ABarlineOverStemsCoveringHalfTheStaveGoes) {
    for (bool both : {false, true}) {
        TestPage page = PianoSystem();
        page.AddSymbol(kSymbolBarlineFirst, 0, 0, 400);
        // Stems up one space from heads at y 125 and 140: rows 110-125 (7 of 16 cells) and
        // 125-140 (6 more).
        FilledNote(page, 0, 401, 125).stemUpLeft = 1;
        if (both)
            FilledNote(page, 0, 401, 140).stemUpLeft = 1;
        RemoveStemBarlines(*page.arrays, 0);
        EXPECT_EQ(page.arrays->symbolCount, both ? 0 : 1) << both;
    }
}

TEST(GroupCleanup, OfTwoCopiesOfAHeadBetweenStavesTheOneReachingAcrossGoes) {
    TestPage page = PianoSystem();
    // The same head at y 170, found from the upper stave with a stem down into the lower stave
    // and from the lower stave with a short stem down.
    NoteRecord& upper = FilledNote(page, 0, 300, 170);
    upper.stemDown = 1;
    upper.stemDownLeft = 3;
    NoteRecord& lower = FilledNote(page, 1, 302, 171);
    lower.stemDown = 1;
    lower.stemDownLeft = 1;
    RemoveCrossStaveDuplicates(*page.arrays, 0);
    ASSERT_EQ(page.arrays->noteCount, 1);
    EXPECT_EQ(page.arrays->notes[0].stave, 1);
}

// Neither copy has a stem, so the count field decides: the copy with count 2 survives over the one
// with count 3.
TEST(GroupCleanup, CrossStaveCopiesWithoutReachKeepTheSmallerCount) {
    TestPage page = PianoSystem();
    NoteRecord& upper = FilledNote(page, 0, 300, 170);
    upper.count = 3;
    NoteRecord& lower = FilledNote(page, 1, 300, 170);
    lower.count = 2;
    // A certain head and one inside its stave are never touched.
    FilledNote(page, 0, 600, 170).source = kRecogniserSource;
    FilledNote(page, 1, 600, 170);
    FilledNote(page, 0, 600, 120);
    RemoveCrossStaveDuplicates(*page.arrays, 0);
    // Four notes remain, the three untouched heads and the surviving copy, and that survivor is
    // first in the array.
    ASSERT_EQ(page.arrays->noteCount, 4);
    EXPECT_EQ(page.arrays->notes[0].stave, 1);
    EXPECT_EQ(page.arrays->notes[0].count, 2);
}

// With the partner head, the symbol of kind 69 stays and the stemmed head goes. Without it, the
// symbol goes and the head stays.
TEST(GroupCleanup, ACrotchetRestOverTwoStackedHeadsWithCrossedStemsKeepsTheRest) {
    for (bool partner : {true, false}) {
        TestPage page = PianoSystem();
        page.AddSymbol(69, 0, 0, 300, 6, 10);
        NoteRecord& head = FilledNote(page, 0, 302, 120);
        head.stemDown = 1;
        if (partner)
            FilledNote(page, 0, 303, 110); // a third higher, stem up
        ResolveRestNoteOverlaps(*page.arrays, 0);
        EXPECT_EQ(page.arrays->symbolCount, partner ? 1 : 0) << partner;
        EXPECT_EQ(page.arrays->noteCount, partner ? 0 : 1) << partner;
    }
}

// The rest at x 305 lies inside the symbol of kind 2 at x 300 and is removed. The plain head at
// the same place and the rest at x 500 stay, in that order.
TEST(GroupCleanup, RestsInsideAnotherSymbolGo) {
    TestPage page = PianoSystem();
    page.AddSymbol(2, 0, 0, 300, 2, 14);
    NoteRecord& rest = FilledNote(page, 0, 305, 110);
    rest.rest = 1;
    FilledNote(page, 0, 305, 120);
    NoteRecord& far = FilledNote(page, 0, 500, 110);
    far.rest = 1;
    RemoveRestsUnderSymbols(*page.arrays, 0);
    ASSERT_EQ(page.arrays->noteCount, 2);
    EXPECT_EQ(page.arrays->notes[0].rest, 0);
    EXPECT_EQ(page.arrays->notes[1].left, 500);
}

// Each case puts a curve from x 100 to 300 with end heights leftY and rightY, title text from y 50
// to 70 and footer text from y 1000 to 1020. Ends at 40 to 60 are dropped and 40 to 65 kept; 1015
// to 1020 is dropped and 1005 to 1020 kept. Without titles, 40 to 55 is kept.
TEST(GroupCleanup, HairpinsBeyondTheTitlesAndFootersAreDropped) {
    struct Case {
        int16_t leftY, rightY;
        bool titles, dropped;
    };
    const Case cases[] = {
        {40, 55, true, true},     {40, 60, true, true},      {40, 65, true, false},
        {1015, 1020, true, true}, {1005, 1020, true, false}, {40, 55, false, false},
    };
    for (const Case& c : cases) {
        TestPage page = PianoSystem();
        PageArrays& a = *page.arrays;
        if (c.titles) {
            a.textChars[0] = TextCharRecord{};
            a.textChars[0].type = kTextStateAboveMusic;
            a.textChars[0].top = 50;
            a.textChars[0].bottom = 70;
            a.textCharCount = 1;
        }
        a.textWords[0] = TextWordRecord{};
        a.textWords[0].type = kTextStateBelowMusic;
        a.textWords[0].top = 1000;
        a.textWords[0].bottom = 1020;
        a.textWordCount = 1;
        a.curves[0] = CurveRecord{100, c.leftY, 300, c.rightY, 0, 0};
        a.curveCount = 1;
        DropItemsOutsideTextBounds(a);
        // A dropped curve is marked with kCurveDeleted in apexPos rather than removed, which is
        // why curveCount stays 1.
        EXPECT_EQ(a.curves[0].apexPos == kCurveDeleted, c.dropped) << c.leftY << " " << c.rightY;
        EXPECT_EQ(a.curveCount, 1);
    }
}

// The grade-5 symbol of kind 2 at x 300 overlaps kind 4 at x 296 and loses. Its sharps at 320 and
// 335 go with it. The sharp after the kind 8 symbol at 500 stays, as does the sharp on stave value
// 1.
TEST(OverlapResolution, AClefThatLosesTakesItsKeySignatureUpToTheNextClef) {
    TestPage page = PianoSystem();
    page.AddSymbol(2, 0, 0, 300).grade = 5;
    page.AddSymbol(4, 0, 0, 296);
    page.AddSymbol(kSymbolSharpKey, 0, 0, 320);
    page.AddSymbol(kSymbolSharpKey, 0, 0, 335);
    page.AddSymbol(8, 0, 0, 500);
    page.AddSymbol(kSymbolSharpKey, 0, 0, 520);
    page.AddSymbol(kSymbolSharpKey, 0, 1, 330); // another stave's
    ResolveOverlappingRecords(*page.arrays, 0);
    EXPECT_EQ(Kinds(*page.arrays), (std::vector<int16_t>{4, 8, kSymbolSharpKey, kSymbolSharpKey}));
    EXPECT_EQ(page.arrays->symbols[2].left, 520);
}

// ItemsConflict compares symbol 1 with the barline at index 0 and answers false, so resolution
// leaves both symbols.
TEST(OverlapResolution, ATimeDigitOverABarlineIsNoConflict) {
    TestPage page = PianoSystem();
    page.AddSymbol(kSymbolBarlineFirst, 0, 0, 400);
    page.AddSymbol(36, 0, 0, 404, 4, 8);
    EXPECT_FALSE(ItemsConflict(*page.arrays, 0, kItemSymbol, 1, kItemSymbol, 0));
    ResolveOverlappingRecords(*page.arrays, 0);
    EXPECT_EQ(page.arrays->symbolCount, 2);
}

// Kind 64 has no grade set, kind 65 has grade 4 and the head has grade 3; kind 64 ends up the only
// record left.
TEST(OverlapResolution, ASureSymbolOutweighsItsConflictsAndAHeadUnderIt) {
    TestPage page = PianoSystem();
    page.AddSymbol(64, 0, 0, 300, 6, 10);
    page.AddSymbol(65, 0, 0, 302, 6, 10).grade = 4;
    FilledNote(page, 0, 301, 115).grade = 3;
    ResolveOverlappingRecords(*page.arrays, 0);
    EXPECT_EQ(Kinds(*page.arrays), std::vector<int16_t>{64});
    EXPECT_EQ(page.arrays->noteCount, 0);
}

TEST(OverlapResolution, MoreConflictsThanTheListHoldsAreCutOff) {
    TestPage page = PianoSystem();
    PageArrays& a = *page.arrays;
    page.AddSymbol(64, 0, 0, 300, 6, 10);
    // 1100 heads all overlap the one symbol, which is more than the conflict list can hold, so the
    // cut-off shows in the note count.
    for (int32_t i = 0; i < 1100; ++i)
        FilledNote(page, 0, 301, 115).grade = 5;
    ResolveOverlappingRecords(a, 0);
    // The symbol outweighs the first kMaxItemConflicts heads it meets; the rest stay.
    EXPECT_EQ(a.symbolCount, 1);
    EXPECT_EQ(a.noteCount, 1100 - kMaxItemConflicts);
}

} // namespace
