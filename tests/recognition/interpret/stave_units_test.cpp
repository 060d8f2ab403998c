/*
 * Tests stave-unit helpers. SetStaveUnits sets StaveUnit, HalfStaveUnit and StaveUnitExact from
 * one stave record, using its kind, line count and height, or the page resolution and handwriting
 * mode. Other tests cover finding and counting staves within a group and ClusterAverage.
 */
#include "recognition/interpret/handwriting_modes.h"
#include "recognition/interpret/stave_units.h"
#include "rhythm_fixture.h"
#include "score/score_record.h"

namespace stave_units_test {

// Every stave starts at y 100, so height alone sets its bottom.
StaveRecord Stave(int16_t kind, int16_t lines, int16_t height) {
    StaveRecord stave{};
    stave.top = 100;
    stave.bottom = static_cast<int16_t>(100 + height);
    stave.lineCount = lines;
    stave.staveKind = kind;
    return stave;
}

struct UnitCase {
    int16_t kind, lines, height;
    int32_t dpi;
    bool handwritten;
    int32_t unit, half;
    float exact;
};

using StaveUnits = rhythm_test::RhythmTest;

TEST_F(StaveUnits, UnitsFollowTheStaveHeightOrTheResolution) {
    // Kind 0 follows height (40, 80 and 10 give 1.6, 3.2 and 0.4, rounded to units 2, 3 and 1).
    // Kind 2 ignores height 57 and follows the dpi: 300 gives 3, 200 gives 2 unless handwritten,
    // which gives 3.
    const UnitCase cases[] = {
        {0, 5, 40, 300, false, 2, 1, 1.6f},  {0, 5, 80, 300, false, 3, 2, 3.2f},
        {0, 5, 10, 300, false, 1, 1, 0.4f},  {1, 6, 100, 300, false, 3, 2, 3.0f},
        {1, 4, 100, 300, false, 4, 2, 4.0f}, {2, 1, 57, 300, false, 3, 2, 3.0f},
        {2, 1, 57, 200, false, 2, 1, 2.0f},  {2, 1, 57, 200, true, 3, 2, 3.0f},
    };
    for (const UnitCase& c : cases) {
        RecognitionPageRecord.resolution = c.dpi;
        HandwrittenBarMode = c.handwritten ? 1 : 0;
        StaveRecord staves[1] = {Stave(c.kind, c.lines, c.height)};
        SetStaveUnits(staves, 0);
        EXPECT_EQ(StaveUnit, c.unit) << "kind " << c.kind << " height " << c.height;
        EXPECT_EQ(HalfStaveUnit, c.half) << "kind " << c.kind << " height " << c.height;
        EXPECT_FLOAT_EQ(StaveUnitExact, c.exact) << "kind " << c.kind << " height " << c.height;
    }
}

TEST_F(StaveUnits, AnUnknownKindLeavesTheUnitsAlone) {
    // The kind-7 stave leaves the values of the 80-high kind-0 stave in place: 3, 2 and 3.2.
    StaveRecord staves[2] = {Stave(0, 5, 80), Stave(7, 5, 40)};
    SetStaveUnits(staves, 0);
    SetStaveUnits(staves, 1);
    EXPECT_EQ(StaveUnit, 3);
    EXPECT_EQ(HalfStaveUnit, 2);
    EXPECT_FLOAT_EQ(StaveUnitExact, 3.2f);
}

TEST_F(StaveUnits, StavesAreFoundAndCountedWithinTheirGroup) {
    StaveRecord staves[4] = {Stave(0, 5, 40), Stave(1, 6, 50), Stave(0, 5, 40), Stave(0, 5, 40)};
    int16_t groups[4] = {0, 0, 1, 1};
    int16_t positions[4] = {1, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
        staves[i].group = groups[i];
        staves[i].groupPosition = positions[i];
    }
    // A value v here matches group position v + 1: value 1 in stave 0's group is stave 1 (position
    // 2), and value 2 in stave 2's group is stave 3 (position 3).
    EXPECT_EQ(FindStaveInGroup(staves, 4, 0, 1), 1);
    EXPECT_EQ(FindStaveInGroup(staves, 4, 2, 2), 3);
    // Stave value 2 (position 3) exists only in the next group.
    EXPECT_EQ(FindStaveInGroup(staves, 4, 0, 2), -1);
    // Group 0 counts 1 even though it holds two records, the second of kind 1; group 1 counts 2.
    EXPECT_EQ(CountStavesInGroup(staves, 4, 0), 1);
    EXPECT_EQ(CountStavesInGroup(staves, 4, 2), 2);
}

TEST_F(StaveUnits, ClusterAverageTakesTheFirstLargestCluster) {
    const int32_t first[] = {10, 11, 20, 21};
    const int32_t second[] = {5, 40, 41, 42};
    // {10, 11} and {20, 21} tie at two values each, and the first wins with 10.5 truncated to 10;
    // in the second list {40, 41, 42} wins with 41; an empty list gives 0.
    EXPECT_EQ(ClusterAverage(first, 4, 1), 10);
    EXPECT_EQ(ClusterAverage(second, 4, 1), 41);
    EXPECT_EQ(ClusterAverage(first, 0, 1), 0);
}

} // namespace stave_units_test
