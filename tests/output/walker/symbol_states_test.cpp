#include "output/walker/export_error.h"
#include "output/walker/symbol_states.h"

#include <gtest/gtest.h>

namespace {

CNiffEvent Stem(bool beamed, CBeatCounter duration = CBeatCounter(1, 8), bool grace = false,
                int32_t voice = 0) {
    CNiffEvent e;
    e.kind = NiffEventKind::OnReadStem;
    e.voice = voice;
    e.beamed = beamed;
    e.duration = grace ? CBeatCounter() : duration;
    e.grace = grace;
    return e;
}

CNiffEvent Head(int32_t key, int32_t voice = 0) {
    CNiffEvent e;
    e.kind = NiffEventKind::OnReadNotehead;
    e.voice = voice;
    e.tieKey = key;
    return e;
}

CNiffEvent RestOf(CBeatCounter duration, int32_t voice = 0) {
    CNiffEvent e;
    e.kind = NiffEventKind::OnReadRest;
    e.voice = voice;
    e.duration = duration;
    return e;
}

int32_t Code(void (*f)()) {
    try {
        f();
    } catch (const CNiffWriterError& e) {
        return e.code;
    }
    return -1;
}

} // namespace

TEST(SymbolStates, BeamCountsItsChordsAndEndsAfterTheLast) {
    SymbolStateList list;
    list.NewBeamState(0, 3);                         // opened after its first chord's stem was read
    list.Dispatch(Stem(true, CBeatCounter(), true)); // a grace chord does not count
    list.Dispatch(Stem(true));
    list.Dispatch(Stem(false, CBeatCounter(1, 8), false, 1)); // another voice
    list.Dispatch(Stem(true));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(static_cast<CNiffSymbolStateBeam*>(list.At(0))->counted, 2);
    list.Dispatch(Stem(false)); // the first chord after the beam ends it
    EXPECT_EQ(list.Count(), 0);

    // A beamed run that breaks before its announced count is an inconsistency.
    list.NewBeamState(0, 3);
    EXPECT_THROW(list.Dispatch(Stem(false)), CNiffWriterError);
    EXPECT_EQ(Code([] {
                  SymbolStateList l;
                  l.NewBeamState(0, 1);
              }),
              kExportErrorShortBeam);
    EXPECT_EQ(Code([] {
                  SymbolStateList l;
                  l.NewBeamState(2, 2);
                  l.NewBeamState(2, 2);
              }),
              0);
}

TEST(SymbolStates, IdsCountPerKindInOpeningOrder) {
    SymbolStateList list;
    EXPECT_EQ(list.NewBeamState(0, 2)->id, 0);
    EXPECT_EQ(list.NewSlurState({CBeatCounter(1, 4), 0})->id, 0);
    EXPECT_EQ(list.NewSlurState({CBeatCounter(1, 4), 1})->id, 1);
    EXPECT_THROW(list.NewBeamState(0, 1), CNiffWriterError);
    EXPECT_EQ(list.NewBeamState(1, 2)->id, 1); // the failed opening took no id
    SymbolStateList copy(list);
    EXPECT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.NewTieState(-1, 3)->id, 0);
    EXPECT_EQ(copy.NewSlurState({CBeatCounter(1, 4), 0})->id, 2);
    EXPECT_EQ(list.Count(), 4);
}

TEST(SymbolStates, TupletScalesAndEndsWithItsLengthOrTheBar) {
    SymbolStateList list;
    TupletEvent triplet;
    triplet.Ratio.ratio = FileExporting::CTimeSig(3, 8);
    triplet.Ratio.total = CBeatCounter(1, 4);
    triplet.CoveredNotes = 3;
    list.NewTupletState(triplet);
    EXPECT_EQ(list.GetTupletScale(0), CBeatCounter(2, 3));
    EXPECT_EQ(list.GetTupletScale(1), CBeatCounter(1, 1));
    for (int32_t i = 0; i < 3; ++i) {
        list.Dispatch(Stem(false, CBeatCounter(), true)); // grace: no time
        list.Dispatch(Stem(false));
        list.Dispatch(CNiffEvent::PreReadNewBlock());
    }
    EXPECT_EQ(list.Count(), 0);
    triplet.CoveredNotes = 255;
    list.NewTupletState(triplet);
    list.Dispatch(Stem(false));
    list.Dispatch(CNiffEvent::PreReadNewBlock());
    list.Dispatch(CNiffEvent::EndOfBar());
    EXPECT_EQ(list.Count(), 0);
}

TEST(SymbolStates, SlursMeasureAndTiesEnd) {
    // A slur as long as its first chord: start and end node fall there, the second node on
    // the next chord or rest.
    SymbolStateList list;
    CNiffSymbolMeasure measure;
    list.NewSlurState({CBeatCounter(1, 4), 0})->watcher = &measure;
    list.Dispatch(Stem(false, CBeatCounter(1, 4)));
    list.Dispatch(CNiffEvent::PreReadNewBlock());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(measure.length, CBeatCounter(1, 4));
    list.Dispatch(RestOf(CBeatCounter(1, 4)));
    list.Dispatch(CNiffEvent::PreReadNewBlock());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(measure.done);

    // A tie whose next chord lacks its pitch ends at the chord after that.
    list.NewTieState(0, 14);
    list.Dispatch(Stem(false));
    list.Dispatch(Head(12));
    list.Dispatch(CNiffEvent::PreReadNewBlock());
    EXPECT_EQ(list.Count(), 1);
    list.Dispatch(Stem(false));
    EXPECT_EQ(list.Count(), 0);
    // A rest in its voice ends a tie at once; one in another voice does not.
    list.NewTieState(0, 14);
    list.Dispatch(RestOf(CBeatCounter(1, 4), 1));
    EXPECT_EQ(list.Count(), 1);
    list.Dispatch(RestOf(CBeatCounter(1, 4)));
    EXPECT_EQ(list.Count(), 0);
}
