// Key-signature grouping on graphs the tests build symbol by symbol: chains of sharps or flats in
// key-signature steps become one key signature, an accidental that is also a note's stays as the
// other reading in conflict, and key signatures are linked to the clef that starts their stave.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/symbols/key_signatures.h"
#include "engine/symbols/link_store.h"
#include "engine/symbols/symbol_list.h"
#include "tests/engine/symbols/links/link_fixture.h"

namespace {

using links_test::PositionRow;

class KeySignatureTest : public LinkGraphTest {
protected:
    void SetUp() override {
        LinkGraphTest::SetUp();
        ReleaseSymbolList();
    }
    // An accidental 10 pixels wide centred on a pitch position of the first stave, with its node.
    int32_t Accidental(int32_t code, int32_t centreX, int32_t position, int32_t value = 300) {
        const int32_t row = PositionRow(position);
        const int32_t index =
            AddSymbol(code, value, {centreX - 5, row - 14, centreX + 5, row + 14}, row);
        AddLinkNode(code, index);
        return index;
    }
    static bool Deleted(int32_t index) { return EngineSymbols.symbols[index].deleted != 0; }
    // The live key signatures made by the stage (indices from first on), in index order.
    static std::vector<int32_t> KeysFrom(int32_t first) {
        std::vector<int32_t> keys;
        for (int32_t i = first; i < EngineSymbols.count; ++i)
            if (!Deleted(i) && EngineSymbols.symbols[i].type >= 500 &&
                EngineSymbols.symbols[i].type <= 517)
                keys.push_back(i);
        return keys;
    }
    static bool InConflict(int32_t a, int32_t b) {
        const LinkNode* node = FindLinkNode(GetSymbolType(a), a);
        const LinkNode* other = FindLinkNode(GetSymbolType(b), b);
        for (int32_t i = 0; i < node->linkCount; ++i)
            if (GetLinkTarget(node, i) == other && GetLinkValue(node, i) == -1)
                return true;
        return false;
    }
};

TEST_F(KeySignatureTest, ALoneSharpBecomesAOneSharpKey) {
    const int32_t sharp = Accidental(90, 200, -4);
    GroupKeySignatures();
    const auto keys = KeysFrom(1);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(GetSymbolType(keys[0]), 501);
    EXPECT_EQ(GetSymbolValue(keys[0]), 300);
    EXPECT_TRUE(Deleted(sharp));
}

TEST_F(KeySignatureTest, SharpsInKeyStepsChainAndTheEighthStaysOut) {
    // F C G D A E B sharps in the treble clef, then F again: centres 14 apart.
    const int32_t positions[] = {-4, -1, -5, -2, 1, -3, 0, -4};
    int32_t sharps[8];
    for (int32_t i = 0; i < 8; ++i)
        sharps[i] = Accidental(90, 200 + 14 * i, positions[i]);
    GroupKeySignatures();
    const auto keys = KeysFrom(8);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(GetSymbolType(keys[0]), 507);
    EXPECT_EQ(GetSymbolBox(keys[0]).left, 195);
    EXPECT_EQ(GetSymbolAnchorY(keys[0]), PositionRow(-4));
    // Evenly spaced: the mean distance over the square root of seven.
    EXPECT_EQ(GetSymbolValue(keys[0]), int32_t(300 / std::sqrt(7.0)));
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_TRUE(Deleted(sharps[i])) << i;
    EXPECT_FALSE(Deleted(sharps[7]));
}

TEST_F(KeySignatureTest, AFourthSharpOutOfStepDoesNotJoin) {
    for (int32_t i = 0; i < 3; ++i)
        Accidental(90, 200 + 14 * i, std::vector<int32_t>{-4, -1, -5}[size_t(i)]);
    Accidental(90, 242, -1); // from -5 the step must be +3 or -4
    GroupKeySignatures();
    const auto keys = KeysFrom(4);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(GetSymbolType(keys[0]), 503);
    EXPECT_EQ(GetSymbolType(keys[1]), 501);
    EXPECT_EQ(GetSymbolBox(keys[1]).left, 237);
}

TEST_F(KeySignatureTest, SharpsAndFlatsNeverGroupAndOffStaveAccidentalsAreNoCandidates) {
    Accidental(90, 200, -4);
    Accidental(91, 214, -1);
    const int32_t high = Accidental(90, 400, -6);
    GroupKeySignatures();
    const auto keys = KeysFrom(3);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(GetSymbolType(keys[0]), 501);
    EXPECT_EQ(GetSymbolType(keys[1]), 511);
    EXPECT_FALSE(Deleted(high));
}

TEST_F(KeySignatureTest, ALastFlatThatIsANotesStaysAsTheOtherReading) {
    const int32_t flats[] = {Accidental(91, 200, 0), Accidental(91, 214, -3),
                             Accidental(91, 228, 1)};
    const int32_t head = Head(240, 1);
    LinkObjects(11, 11, 300, 91, flats[2], kObjectNotehead, head);
    GroupKeySignatures();
    const auto keys = KeysFrom(3);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(GetSymbolType(keys[0]), 513);
    EXPECT_EQ(GetSymbolType(keys[1]), 512);
    EXPECT_TRUE(InConflict(keys[0], keys[1]));
    EXPECT_TRUE(InConflict(keys[0], flats[2]));
    EXPECT_TRUE(Deleted(flats[0]));
    EXPECT_TRUE(Deleted(flats[1]));
    EXPECT_FALSE(Deleted(flats[2]));
}

TEST_F(KeySignatureTest, AKeyIsLinkedToTheClefBeforeIt) {
    const int32_t row = PositionRow(2);
    const int32_t clef = AddSymbol(80, 200, {150, row - 40, 175, row + 40}, row);
    AddLinkNode(80, clef);
    Accidental(90, 190, -4);
    Accidental(90, 204, -1);
    GroupKeySignatures();
    const auto keys = KeysFrom(3);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(FindLinkCostTo(FindLinkNode(502, keys[0]), FindLinkNode(80, clef)), 400);
}

} // namespace
