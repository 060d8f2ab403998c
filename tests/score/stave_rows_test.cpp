/*
 * Checks the link between StaffLayoutRow and StaveRecord. Static asserts pin the record's size and
 * field offsets to the engine's field-index constants in 2-byte units. One test carries every
 * value from a row to a record and back, and checks that the row's own unused fields are left
 * alone. Another checks where EstimateRowStaveSpacing takes a row's line spacing from: the row's
 * own lines, other rows, a stored value, or the resolution.
 */
#include "score/stave_rows.h"

#include "engine/pipeline/recognition_staves.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// The driver hands its records to the engine as they stand.
static_assert(sizeof(StaveRecord) == kStaveRecordFields * 2);
// Each offset must equal the field's index × 2, so the engine finds every field at its index when
// it reads the record as 16-bit fields. A field that is moved or resized fails the build here.
static_assert(offsetof(StaveRecord, left) == kRecordLeft * 2);
static_assert(offsetof(StaveRecord, right) == kRecordRight * 2);
static_assert(offsetof(StaveRecord, top) == kRecordTop * 2);
static_assert(offsetof(StaveRecord, lineCount) == kRecordLineCount * 2);
static_assert(offsetof(StaveRecord, group) == kRecordGroup * 2);

TEST(StaveRows, EveryValueCrossesBetweenRowAndRecordAndTheRowsOwnFieldsStay) {
    StaffLayoutRow row{};
    row.left = 100;
    row.top = 200;
    row.right = 2300;
    row.bottom = 280;
    row.lineThickness = 3;
    row.group = 4;
    row.lineCount = 6;
    row.slope = -17;
    row.middleX = 1200;
    row.middleY = 197;
    row.rightY = 190;
    row.kind = 1;
    row.lineSpacing = 16.25;
    row.gapStart = 800;
    row.gapEnd = 900;
    // unused18 and unused19 are set so the round trip can show they don't travel: back keeps its
    // own 21 and 22 instead of 11 and 12.
    row.unused18 = 11;
    row.unused19 = 12;

    const StaveRecord record = StaveRecordFromRow(row);
    EXPECT_EQ(record.left, 100);
    EXPECT_EQ(record.right, 2300);
    EXPECT_EQ(record.top, 200);
    EXPECT_EQ(record.bottom, 280);
    EXPECT_EQ(record.lineCount, 6);
    EXPECT_EQ(record.lineThickness, 3);
    EXPECT_EQ(record.slope, -17);
    EXPECT_EQ(record.group, 4);
    // groupPosition has no row field, so it comes out 0.
    EXPECT_EQ(record.groupPosition, 0);
    EXPECT_EQ(record.middleX, 1200);
    EXPECT_EQ(record.middleY, 197);
    EXPECT_EQ(record.rightY, 190);
    EXPECT_EQ(record.staveKind, 1);
    EXPECT_EQ(record.lineSpacing, 16.25);
    EXPECT_EQ(record.gapStart, 800);
    EXPECT_EQ(record.gapEnd, 900);

    StaffLayoutRow back{};
    back.unused18 = 21;
    back.unused19 = 22;
    WriteStaveRecordToRow(record, back);
    StaffLayoutRow expected = row;
    expected.unused18 = 21;
    expected.unused19 = 22;
    EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0);
}

} // namespace

namespace {

StaffLayoutRow Row(int16_t top, int16_t bottom, int16_t lines, int16_t kind = 0,
                   double spacing = 0.0) {
    StaffLayoutRow row{};
    row.top = top;
    row.bottom = bottom;
    row.lineCount = lines;
    row.kind = kind;
    row.lineSpacing = spacing;
    return row;
}

TEST(StaveRows, ARowsSpacingComesFromItsOwnLinesOrFromTheOtherRows) {
    // MinStaveHeightByLines is global; it is set here for five-line staves and put back to 0 after
    // the cases.
    MinStaveHeightByLines[5] = 30;
    struct Case {
        const char* name;
        std::vector<StaffLayoutRow> rows;
        int32_t index;
        double spacing;
    };
    // Five lines from 100 to 140 span 4 gaps, 40 / 4 = 10. A kind-2 row takes the next regular
    // stave's spacing, 48 / 4 = 12. A five-line row only 20 high, below the 30 set above, is
    // passed over for the stored 7.5. With no other row, resolution 300 gives 25.
    const Case cases[] = {
        {"five lines from 100 to 140", {Row(100, 140, 5)}, 0, 10.0},
        {"a percussion row takes a regular stave's", {Row(0, 0, 1, 2), Row(100, 148, 5)}, 0, 12.0},
        {"then a stored spacing",
         {Row(0, 0, 1, 2), Row(100, 120, 5), Row(0, 0, 1, 2, 7.5)},
         0,
         7.5},
        {"then a two-line row", {Row(0, 0, 1, 2), Row(300, 318, 2, 2)}, 0, 9.0},
        {"then the resolution", {Row(0, 0, 1, 2)}, 0, 25.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(
            EstimateRowStaveSpacing(c.rows.data(), int32_t(c.rows.size()), c.index, 300), c.spacing)
            << c.name;
    MinStaveHeightByLines[5] = 0;
}

} // namespace
