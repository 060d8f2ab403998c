// The recognised-symbol list's growth, selection, predicates and code decoders, against the code
// table of the symbol vocabulary.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_reset.h"
#include "engine/symbols/symbol_codes.h"
#include "engine/symbols/symbol_list.h"

namespace {

// SetUp and TearDown both release the symbol list, so each test starts on an empty list and its
// first Add returns index 0, which the index expectations below rely on.
class SymbolListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ArenaCreate();
        ReleaseSymbolList();
    }
    void TearDown() override {
        ReleaseSymbolList();
        ResetEngine();
    }

    // Every entry added here shares value 7, box {10, 20, 30, 40} and anchor 25, so only the code
    // differs between entries; it returns the new entry's index.
    static int32_t Add(int32_t code) { return AddSymbol(code, 7, {10, 20, 30, 40}, 25); }
};

// The first 1000 additions exactly fill a capacity of 1000, and the 1001st grows it to 2000; the
// sampled entries i = 0, 111, ..., 999 must keep every field across that growth.
TEST_F(SymbolListTest, GrowsByAThousandWithoutMovingAnEntry) {
    // Types cycle through 300..316, e.g. i = 111 gives 300 + 111 % 17 = 309, and box and anchor
    // are offsets of i, so each sampled entry is distinguishable.
    for (int32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(AddSymbol(300 + i % 17, i, {i, i + 1, i + 2, i + 3}, i + 4), i);
    EXPECT_EQ(EngineSymbols.capacity, 1000);
    EXPECT_EQ(Add(150), 1000);
    EXPECT_EQ(EngineSymbols.capacity, 2000);
    for (int32_t i = 0; i < 1000; i += 111) {
        EXPECT_EQ(GetSymbolType(i), 300 + i % 17);
        EXPECT_EQ(GetSymbolValue(i), i);
        EXPECT_EQ(GetSymbolAnchorY(i), i + 4);
        EXPECT_EQ(GetSymbolBox(i).bottom, i + 3);
    }
    // Index 1500 lies beyond the 1001 live entries but inside the new capacity.
    EXPECT_EQ(EngineSymbols.symbols[1500].type, 0); // the new tail is zeroed
}

TEST_F(SymbolListTest, DeletedEntriesAreRefusedByAccessorsAndSkippedBySelection) {
    const int32_t a = Add(90);
    const int32_t b = Add(150);
    DeleteSymbol(a);
    EXPECT_THROW(GetSymbolType(a), EngineFault);
    EXPECT_THROW(GetSymbolBox(a), EngineFault);
    // Only indices 0 and 1 were ever added, so index 2 is out of range and throws like a deleted
    // entry.
    EXPECT_THROW(GetSymbolType(2), EngineFault);
    EXPECT_THROW(IsDotCode(-1), EngineFault);
    // Predicates answer 0 for a deleted entry instead of throwing as the accessors do.
    EXPECT_EQ(IsAccidentalCode(a), 0);
    DeleteSymbol(b);
    int32_t* kept = nullptr;
    // With both entries deleted nothing is kept, yet the output array is still allocated with a
    // slot per entry, two here, which the write to index 1 depends on.
    EXPECT_EQ(FilterSymbols(IsDotCode, &kept), 0);
    ASSERT_NE(kept, nullptr);
    kept[1] = 5; // room for every entry
    ArenaFreeArray(kept);
}

TEST_F(SymbolListTest, FilterKeepsTheAcceptedEntriesInIndexOrder) {
    for (int32_t code : {90, 150, 91, 140, 96, 97})
        Add(code);
    int32_t* kept = nullptr;
    // Accidentals are 90..96, so 90, 91 and 96 at indices 0, 2 and 4 are kept in index order,
    // while 150, 140 and 97 are refused.
    ASSERT_EQ(FilterSymbols(IsAccidentalCode, &kept), 3);
    EXPECT_EQ(std::vector<int32_t>(kept, kept + 3), (std::vector<int32_t>{0, 2, 4}));
    ArenaFreeArray(kept);
}

// One predicate with codes it must accept and codes it must refuse; the name labels failure
// messages.
struct PredicateCase {
    const char* name;
    SymbolPredicate predicate;
    std::vector<int32_t> accepted;
    std::vector<int32_t> refused;
};

TEST_F(SymbolListTest, PredicatesAcceptTheirCodeGroups) {
    // Each group is probed at its bounds and one step past them, e.g. dynamics accept 300 and 316
    // and refuse 299 and 317.
    const std::vector<PredicateCase> cases = {
        {"text conflict",
         IsTextConflictSymbol,
         {40, 46, 700, 716, 726, 300, 316, 90, 96, 100, 110, 120, 122, 352, 356, 50, 51},
         {39, 47, 61, 80, 111, 119, 140, 150, 317, 357, 707, 800}},
        {"pedal or ornament", IsPedalOrOrnamentCode, {160, 162, 170, 174}, {163, 169, 175}},
        {"flow control", IsFlowControlCode, {130, 135}, {129, 136}},
        {"dynamic", IsDynamicCode, {300, 316}, {299, 317}},
        {"clef shape", IsClefShapeCode, {80, 81, 82}, {40, 79, 83}},
        {"key signature", IsKeySignatureCode, {500, 507, 510, 517}, {499, 508, 509, 518}},
        {"plain clef", IsPlainClefCode, {40, 41, 42}, {43, 700, 80}},
        {"flag", IsFlagCode, {61, 63, 71, 73}, {60, 64, 70, 74}},
        {"dot", IsDotCode, {150}, {140, 101}},
        {"accidental", IsAccidentalCode, {90, 96}, {89, 97}},
        {"stave start",
         IsStaveStartCode,
         {80, 82, 490, 491, 500, 507, 510, 517, 1001, 1999},
         {40, 83, 489, 492, 508, 518, 1000}},
        {"clef", IsClefCode, {40, 46, 700, 706, 710, 716, 720, 726}, {47, 707, 717, 727, 80}},
        {"repeat dot", IsRepeatDotCode, {140}, {150}},
        {"note mark", IsNoteMarkCode, {100, 110, 120, 122}, {99, 111, 119, 123}},
        {"numeral", IsNumeralCode, {352, 356}, {351, 357, 402}},
    };
    // Entries pile up across all cases because the list is only released by the fixture; each
    // check uses a fresh index from Add.
    for (const PredicateCase& c : cases) {
        for (int32_t code : c.accepted)
            EXPECT_NE(c.predicate(Add(code)), 0) << c.name << " " << code;
        for (int32_t code : c.refused)
            EXPECT_EQ(c.predicate(Add(code)), 0) << c.name << " " << code;
        // A code the predicate accepts must still be refused once its entry is deleted.
        for (int32_t code : c.accepted) {
            const int32_t gone = Add(code);
            DeleteSymbol(gone);
            EXPECT_EQ(c.predicate(gone), 0) << c.name << " deleted " << code;
        }
    }
}

// Codes 500..507 count sharps as code − 500 and 510..517 count flats as −(code − 510), e.g. 513
// gives −3; the gap 508..509 and both outer neighbours throw.
TEST(SymbolCodes, KeySignaturesCountSharpsUpAndFlatsDown) {
    EXPECT_EQ(KeySignatureCount(500), 0);
    EXPECT_EQ(KeySignatureCount(507), 7);
    EXPECT_EQ(KeySignatureCount(510), 0);
    EXPECT_EQ(KeySignatureCount(513), -3);
    EXPECT_EQ(KeySignatureCount(517), -7);
    for (int32_t code : {499, 508, 509, 518})
        EXPECT_THROW(KeySignatureCount(code), EngineFault) << code;
}

// 490 and 491 are the symbol forms for 4/4 and 2/2; the other cases fit numerator = (code − 1000)
// / 10 and denominator = 2 to the power of the last digit, e.g. 1063 gives 6 and 2^3 = 8.
TEST(SymbolCodes, TimeSignaturesDecodeNumeratorAndPowerOfTwo) {
    struct Case {
        int32_t code, numerator, denominator, symbolForm;
    };
    for (const Case& c :
         {Case{490, 4, 4, 1}, Case{491, 2, 2, 1}, Case{1032, 3, 4, 0}, Case{1063, 6, 8, 0},
          Case{1001, 0, 2, 0}, Case{1124, 12, 16, 0}, Case{1022, 2, 4, 0}}) {
        const TimeSignature t = DecodeTimeSignature(c.code);
        EXPECT_EQ(t.numerator, c.numerator) << c.code;
        EXPECT_EQ(t.denominator, c.denominator) << c.code;
        EXPECT_EQ(t.symbolForm, c.symbolForm) << c.code;
    }
    // 1000 and 2000 fall just outside the numeric range, and 489 and 492 just outside the symbol
    // forms.
    for (int32_t code : {1000, 2000, 489, 492})
        EXPECT_THROW(DecodeTimeSignature(code), EngineFault) << code;
}

// Code 43 is level 0; each promotion moves it up one level, 43 to 703 to 713, and a third
// promotion leaves 713 unchanged, while a code already at level 3 such as 720 cannot be promoted.
TEST_F(SymbolListTest, ClefLevelsRiseToTwoAndStay) {
    const int32_t rest = Add(43);
    EXPECT_EQ(GetClefLevel(rest), 0);
    PromoteClefSymbol(rest);
    EXPECT_EQ(GetSymbolType(rest), 703);
    EXPECT_EQ(GetClefLevel(rest), 1);
    PromoteClefSymbol(rest);
    EXPECT_EQ(GetSymbolType(rest), 713);
    PromoteClefSymbol(rest);
    EXPECT_EQ(GetSymbolType(rest), 713);
    EXPECT_EQ(GetClefLevel(rest), 2);
    EXPECT_EQ(GetClefLevel(Add(726)), 3);
    EXPECT_THROW(PromoteClefSymbol(Add(720)), EngineFault);
    EXPECT_THROW(PromoteClefSymbol(Add(80)), EngineFault);
    // A clef-shape code like 80 is not a clef for levels, so asking its level throws.
    EXPECT_THROW(GetClefLevel(Add(80)), EngineFault);
    DeleteSymbol(rest);
    // A deleted entry reports level 0 but refuses promotion.
    EXPECT_EQ(GetClefLevel(rest), 0);
    EXPECT_THROW(PromoteClefSymbol(rest), EngineFault);
}

// Numerals 352..356 give code − 350, a non-numeral code throws, and a deleted numeral reports −1.
TEST_F(SymbolListTest, NumeralsGiveTheirValue) {
    EXPECT_EQ(GetNumeralValue(Add(352)), 2);
    EXPECT_EQ(GetNumeralValue(Add(356)), 6);
    EXPECT_THROW(GetNumeralValue(Add(357)), EngineFault);
    const int32_t gone = Add(354);
    DeleteSymbol(gone);
    EXPECT_EQ(GetNumeralValue(gone), -1);
}

// Valid symbol codes run from 32 to 1999 inclusive.
TEST(SymbolCodes, SymbolCodesAreThirtyTwoToNineteenNinetyNine) {
    EXPECT_EQ(IsSymbolCode(31), 0);
    EXPECT_NE(IsSymbolCode(32), 0);
    EXPECT_NE(IsSymbolCode(1999), 0);
    EXPECT_EQ(IsSymbolCode(2000), 0);
}

} // namespace
