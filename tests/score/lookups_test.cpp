#include "score/bar_lookups.h"
#include "document/layout_lookups.h"
#include "score/page_offsets.h"
#include "score_fixture.h"
#include "pages/page_table.h"
#include "score/neighbours/render.h"

namespace {

const Bytes kChord = {0x0C, 0x14, 0, 0, 0, 0x0A};
const Bytes kBar = {0x00, 0x03, 0x80}; // barline and hidden bar start

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

int32_t BarAt(const Bytes& stream, int32_t position, bool everyBarCounts = false) {
    SetScoreStream(1, stream);
    UseScoreStreamsInCurrentRecord();
    return GetBarAndBeatAt(1, position, CurrentPageRecord, everyBarCounts);
}

} // namespace

using Lookups = ScoreModelTest;

TEST_F(Lookups, BarNumbers) {
    const Bytes plain = Join({kChord, kBar, kChord, kBar, kChord, {0x80, 0x88, 0x90}});
    EXPECT_EQ(BarAt(plain, 0), 1); // before the first barline
    EXPECT_EQ(BarAt(plain, 6), 2); // a barline belongs to the bar it opens
    EXPECT_EQ(BarAt(plain, 9), 2);
    EXPECT_EQ(BarAt(plain, 18), 3);
    EXPECT_EQ(BarAt(plain, -5), 1);

    // A hidden time signature at the start opens a pickup bar that is not counted.
    const Bytes pickup = Join({{0x23, 0x0D}, kChord, kBar, kChord, kBar, kChord});
    EXPECT_EQ(BarAt(pickup, 10), 1);
    EXPECT_EQ(BarAt(pickup, 10, true), 2);

    // A start repeat at the start of a row is not a bar; after a note it is.
    const Bytes repeatFirst = Join({{0x10, 0x03, 0x80}, kChord, kBar, kChord});
    EXPECT_EQ(BarAt(repeatFirst, 4), 1);
    EXPECT_EQ(BarAt(repeatFirst, 9), 2);
    const Bytes repeatLater = Join({kChord, {0x10, 0x03, 0x80}, kChord});
    EXPECT_EQ(BarAt(repeatLater, 8), 2);

    // A multi-bar rest of 4 bars and its closing barline make four bars.
    const Bytes rest = Join({{0x4D, 0x00}, kBar, kChord});
    EXPECT_EQ(BarAt(rest, 4), 5);
}

TEST_F(Lookups, ARowWithoutBarlinesTakesItsBarsFromAnotherStaff) {
    // Slot 1's first row has no barline; slot 2 has two bars in it.
    SetScoreStream(2, Join({kChord, kBar, kChord, kBar, {0x80}, kChord, {0x80, 0x88, 0x90}}));
    const Bytes slot1 = Join({kChord, {0x80}, kChord, kBar, kChord, {0x80, 0x88, 0x90}});
    EXPECT_EQ(BarAt(slot1, 7), 3);  // the second row starts with bar 3
    EXPECT_EQ(BarAt(slot1, 13), 4); // after its barline
    int32_t other = 0, offset = 0;
    UseScoreStreamsInCurrentRecord();
    ASSERT_TRUE(FindMatchingBarInOtherStaves(CurrentPageRecord, 1, 6, &other, &offset, nullptr,
                                             nullptr, nullptr));
    EXPECT_EQ(other, 2);
    EXPECT_EQ(offset, 0);
}

TEST_F(Lookups, PagesAndBarsOfSlotOne) {
    SetScoreStream(
        1,
        Join({kChord, kBar, kChord, {0x80, 0x88}, kChord, kBar, kChord, kBar, {0x80, 0x88, 0x90}}));
    ASSERT_TRUE(RebuildPageOffsets());
    UseScoreStreamsInCurrentRecord();
    ASSERT_EQ(ScorePageCount, 2);
    EXPECT_EQ(PageStaffOffsets[2][1], 17);
    EXPECT_EQ(GetPageIndexAtOffset(3), 0);
    EXPECT_EQ(GetPageIndexAtOffset(17), 1);
    EXPECT_EQ(GetPageIndexAtOffset(1000), 1);
    EXPECT_EQ(GetOffsetOfBar(0), 0);
    EXPECT_EQ(GetOffsetOfBar(1), 6);
    EXPECT_EQ(GetOffsetOfBar(2), 23);
    EXPECT_EQ(GetPageOfBar(2), 2);
    EXPECT_EQ(GetOffsetOfBar(9), ScoreStreamLengths[1]);
    int32_t bars = 0, rows = 0;
    CountBarsToPosition(1, 1, 32, &bars, &rows, CurrentPageRecord);
    EXPECT_EQ(bars, 2);
    EXPECT_EQ(rows, 0);
    CurrentScorePage = 2;
    int32_t first = 0, last = 0;
    GetCurrentPageBarRange(&first, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
}

TEST_F(Lookups, VoicesUsedOnAStaff) {
    SetScoreStream(1, {0x0C, 0x14, 0, 0, 0x08, 0x0A, 0x0C, 0x14, 0, 0, 0x18, 0x0A, 0x90});
    EXPECT_EQ(GetStaffVoiceMask(ScoreStreams, ScoreStreamLengths, 1), 0x0A);
    EXPECT_EQ(GetStaffVoiceMask(ScoreStreams, ScoreStreamLengths, 5), 0);
}

TEST_F(Lookups, HitTestWidensSmallBoxesAndPrefersTheNearerCentre) {
    CurrentPageRecord.anchorCount = 3;
    DrawnObjectTable.count = 3;
    DrawnObjectTable.rows[0] = {100, 100, 50, 50, 1, 0, 0}; // zero size
    DrawnObjectTable.rows[1] = {200, 240, 0, 40, 1, 6, 0};
    DrawnObjectTable.rows[2] = {210, 250, 0, 40, 1, 12, 0};
    for (int32_t dx = -5; dx <= 5; ++dx)
        EXPECT_EQ(HitTestDrawnObjects(100 + dx, 50, 6, nullptr), dx >= -3 && dx <= 2 ? 0 : -1)
            << dx;
    EXPECT_EQ(HitTestDrawnObjects(215, 20, 6, nullptr), 1);
    EXPECT_EQ(HitTestDrawnObjects(235, 20, 6, nullptr), 2);
    EXPECT_EQ(HitTestDrawnObjects(225, 20, 6, nullptr), 1); // equal distance: the earlier row
    CurrentPageRecord.anchorCount = 1; // rows beyond the record's anchors are not searched
    EXPECT_EQ(HitTestDrawnObjects(215, 20, 6, nullptr), -1);
}

TEST_F(Lookups, StaveLinesWithoutSamplesRunFromTopToBottom) {
    StaffLayoutRow row{};
    row.left = 0;
    row.right = 1024;
    row.top = 100;
    row.bottom = 140;
    row.lineCount = 5;
    EXPECT_EQ(GetStaffLineY(row, 0, 0, 10), 100);
    EXPECT_EQ(GetStaffLineY(row, 0, 4, 10), 140);
    EXPECT_EQ(GetStaffLineY(row, 0, 2, 10), 120);
    // While a page-list entry is current the stored samples are used.
    CurrentPageEntry = 0;
    CurrentPageRecord.samplesPresent[3] = 1;
    for (int32_t i = 0; i < kLineSamples; ++i)
        CurrentPageRecord.lineSamples[3][1][i] = static_cast<int16_t>(i / 100);
    EXPECT_EQ(GetStaffLineY(row, 3, 1, 550), 105);
    EXPECT_EQ(GetStaffLineY(row, 3, 1, 5000), 110); // clamped to the last sample
    EXPECT_EQ(GetStaffTopLineY(row, 3, 0), 100);
}

TEST_F(Lookups, StaffFirstShownOnThePage) {
    SetScoreStream(1, {0x80, 0x88, 0x0C, 0x14, 0, 0, 0, 0x0A, 0x80, 0x88, 0x90});
    SetScoreStream(2, {0x0C, 0x14, 0, 0, 0, 0x0A, 0x80, 0x88, 0x80, 0x88, 0x90});
    ASSERT_TRUE(RebuildPageOffsets());
    CurrentScorePage = 2;
    DrawnStaveTable.count = 3;
    DrawnStaveTable.rows[0].slot = 1;
    DrawnStaveTable.rows[1].slot = 2;
    DrawnStaveTable.rows[2].slot = 1;
    EXPECT_TRUE(IsStaffFirstShown(0));  // slot 1 held nothing before page 2
    EXPECT_FALSE(IsStaffFirstShown(1)); // slot 2 had a chord on page 1
    EXPECT_FALSE(IsStaffFirstShown(2)); // shown in an earlier row
    CurrentPageRecord.staveCount = 3;
    EXPECT_TRUE(IsStaffGroupFirstShown(0, CurrentPageRecord));
}

TEST_F(Lookups, StaffAreaWithMarginsAndLabels) {
    ScoreRecord& r = CurrentPageRecord;
    r.pageWidth = 2100;
    r.pageHeight = 2970;
    Rect32 bounds{};
    GetStaffAreaBounds(r, &bounds, true);
    EXPECT_EQ(bounds.left, 145);
    EXPECT_EQ(bounds.top, 185);
    EXPECT_EQ(bounds.right, 1955);
    EXPECT_EQ(bounds.bottom, 2840);
    r.resolution = 300;
    PageScaleDpi = 300;
    r.staveCount = 1;
    r.rows[0].left = 200;
    r.rows[0].right = 2000;
    r.rows[0].top = 400;
    r.rows[0].bottom = 440;
    DrawnStaveTable.count = 1;
    DrawnStaveTable.rows[0].slot = 1;
    std::u16string name = u"Violoncello"; // 11 characters: 11 x 300 / 17 = 194 pixels
    std::copy(name.begin(), name.end(), r.staffNames[1]);
    GetStaffAreaBounds(r, &bounds, false);
    EXPECT_EQ(bounds.left, 200 - 194);
    EXPECT_EQ(bounds.right, 2000);
    EXPECT_EQ(bounds.top, 400 - 150);
    EXPECT_EQ(bounds.bottom, 440 + 150);
}

TEST_F(Lookups, HandwrittenEntries) {
    PageEntryCount = 2;
    PageTable[1].flags = kPageEntryHandwritten;
    EXPECT_FALSE(IsEntryHandwritten(0));
    EXPECT_TRUE(IsEntryHandwritten(1));
    EXPECT_FALSE(IsEntryHandwritten(2));
    EXPECT_FALSE(IsCurrentEntryHandwritten());
    CurrentPageEntry = 1;
    EXPECT_TRUE(IsCurrentEntryHandwritten());
}
