/*
 * Tests the bar index built over every staff stream: bar counts and bar numbers, start times and
 * lengths per staff, time signatures merged across staves, page positions and page breaks, and the
 * time-signature queue handed to a walker. Each test resets the score, writes staves with the
 * stream builder, builds the index and then queries entries by bar and staff.
 */
#include "output/walker/bar_index.h"
#include "output/walker/export_error.h"
#include "score/score_state.h"
#include "tests/output/stream_builder.h"

#include <gtest/gtest.h>

namespace {

CBeatCounter F(int32_t n, int32_t d) {
    return CBeatCounter(n, d);
}
// One quarter chord with a single head, six bytes.
const Tokens Q = tok::Chord(5, {14});

// Bars(1, 4) is 4 × 6 + 3 + 1 = 28 bytes: four chords, a barline and a row end.
Tokens Bars(int32_t count, int32_t quarters, bool withRowEnd = true) {
    Tokens t;
    for (int32_t b = 0; b < count; ++b) {
        for (int32_t q = 0; q < quarters; ++q)
            t = Join({t, Q});
        t = Join({t, tok::Barline()});
        if (withRowEnd)
            t = Join({t, tok::RowEnd()});
    }
    return t;
}

} // namespace

// ResetScore(2) gives slot 0 plus staff 1, so bars are looked up in staff 1.
TEST(BarIndex, OneStaffInThreeFour) {
    ResetScore(2);
    SetStaff(1, Join({tok::Time(3, 4), Bars(3, 3), tok::StreamEnd()}));
    CSGReaderIndexer index;
    index.BuildBarIndex();
    ASSERT_EQ(index.GetBarCount(), 3);
    EXPECT_EQ(index.GetTotalBarNumbers(), 3);
    CBeatCounter starts[] = {F(0, 1), F(3, 4), F(3, 2)};
    for (int32_t b = 0; b < 3; ++b) {
        const BarIndexEntry* e = index.FindEntry(b, 1);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->StartTime, starts[b]);
        EXPECT_EQ(e->Length, F(3, 4));
        EXPECT_EQ(e->TimeSignature.numerator, 3);
    }
}

TEST(BarIndex, TimeChangeInOneStaffReachesAll) {
    // Two staves, five rows of one 4/4 measure each; staff 2 changes to 2/4 at row 4 (bar 3)
    // and a row holds two measures in both staves at row 5.
    ResetScore(3);
    Tokens one = Join({Bars(3, 4), Q, Q, tok::Barline(), tok::RowEnd(), Q, Q, tok::Barline(), Q, Q,
                       tok::Barline(), tok::RowEnd(), tok::StreamEnd()});
    Tokens two = Join({Bars(3, 4), tok::Time(2, 4), Q, Q, tok::Barline(), tok::RowEnd(), Q, Q,
                       tok::Barline(), Q, Q, tok::Barline(), tok::RowEnd(), tok::StreamEnd()});
    SetStaff(1, one);
    SetStaff(2, two);
    CSGReaderIndexer index;
    index.BuildBarIndex();
    ASSERT_EQ(index.GetBarCount(), 5);
    // Row 5 holds two 2/4 measures: it is one bar entry but takes two bar numbers, so there are 5
    // entries and 6 numbers.
    EXPECT_EQ(index.GetTotalBarNumbers(), 6);
    // Bar 3 is 2/4, so bar 4 starts at 3 + 1/2 = 7/2 and spans two 2/4 measures, a length of 1.
    CBeatCounter starts[] = {F(0, 1), F(1, 1), F(2, 1), F(3, 1), F(7, 2)};
    CBeatCounter lengths[] = {F(1, 1), F(1, 1), F(1, 1), F(1, 2), F(1, 1)};
    for (int32_t staff = 1; staff <= 2; ++staff)
        for (int32_t b = 0; b < 5; ++b) {
            SCOPED_TRACE(staff * 10 + b);
            const BarIndexEntry* e = index.FindEntry(b, staff);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->StartTime, starts[b]);
            EXPECT_EQ(e->Length, lengths[b]);
            // Staff 1 never writes 2/4, yet it reads 2/4 from bar 3 on, taken from staff 2.
            EXPECT_EQ(e->TimeSignature.numerator, b >= 3 ? 2 : 4);
        }
    EXPECT_EQ(index.FindEntry(4, 1)->BarNumberSpan, 2);
    // Walking staff 1 with its queue gives every measure the merged metre.
    TimeSignatureQueue queue = index.QueueForStaff(1);
    // One queued signature per bar number, 6.
    EXPECT_EQ(queue.Size(), 6u);
    RecordingWalker w;
    w.Walk(1, queue);
    ASSERT_EQ(w.events.size(), 18u);
    // Events 0 to 11 are the three 4/4 bars; event 12 opens row 4 at 3, and event 17 is the last
    // quarter of row 5: 7/2 + 3/4 = 17/4.
    EXPECT_EQ(w.events[12].onset, F(3, 1));
    EXPECT_EQ(w.events[14].onset, F(7, 2));
    EXPECT_EQ(w.events[17].onset, F(17, 4));
    for (const WalkEvent& e : w.events)
        EXPECT_EQ(e.kind, 'c'); // nothing was cut or padded
}

TEST(BarIndex, LaterStaffWinsAndEmptyBarsKeepZero) {
    ResetScore(3);
    // Staff 1 writes 3/4 and staff 2 6/8 at the same barline; staff 2 leaves its second bar
    // empty (no barline reached there).
    SetStaff(1, Join({tok::Time(3, 4), Bars(2, 3), tok::StreamEnd()}));
    SetStaff(2, Join({tok::Time(6, 8), Bars(1, 3), tok::Clef(1), tok::RowEnd(), tok::StreamEnd()}));
    CSGReaderIndexer index;
    index.BuildBarIndex();
    const BarIndexEntry* first = index.FindEntry(0, 1);
    ASSERT_NE(first, nullptr);
    // Both staves mark bar 0, and the entry carries staff 2's 6/8.
    EXPECT_EQ(first->TimeSignature.numerator, 6);
    EXPECT_EQ(first->TimeSignature.denominator, 8);
    // Staff 2 reaches no second barline, so its bar 1 keeps a zero length while staff 1's bar 1 is
    // 3/4.
    EXPECT_EQ(index.FindEntry(1, 2)->Length, CBeatCounter());
    EXPECT_EQ(index.FindEntry(1, 1)->Length, F(3, 4));
    EXPECT_EQ(index.FindFilledStaffEntry(1)->Staff, 1);
    EXPECT_EQ(index.GetStaffBarLength(1, 1), F(3, 4));
}

TEST(BarIndex, StavesWithFewerBarsReadAsEmptyBars) {
    ResetScore(3);
    SetStaff(1, Join({Bars(3, 4), tok::StreamEnd()}));
    SetStaff(2, Join({Bars(1, 4), tok::StreamEnd()}));
    CSGReaderIndexer index;
    index.BuildBarIndex();
    ASSERT_EQ(index.GetBarCount(), 3);
    EXPECT_EQ(index.GetTotalBarNumbers(), 3);
    const BarIndexEntry* missing = index.FindEntry(2, 2);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Length, CBeatCounter());
    // The missing bar still gets the shared start time of 2, and its stream position rests on
    // staff 2's end marker.
    EXPECT_EQ(missing->StartTime, F(2, 1));
    EXPECT_EQ(*missing->StreamPosition, 0x90);
    EXPECT_EQ(index.FindEntry(2, 1)->Length, F(1, 1));
    // Staff 7 lies beyond the three slots that were reset.
    EXPECT_THROW(index.GetStaffBarLength(2, 7), CNiffWriterError);
}

TEST(BarIndex, PagesAndPageBreaks) {
    ResetScore(2);
    Tokens staff = Join({Bars(1, 4), tok::PageEnd(), Bars(2, 4, false), tok::RowEnd(),
                         tok::PageEnd(), tok::StreamEnd()});
    SetStaff(1, staff);
    SetStaff(0, Join({tok::Text(5, {0, 0, 0, 0, 'T', 0}), tok::PageEnd(), tok::PageEnd(),
                      tok::StreamEnd()}));
    CSGReaderIndexer index;
    index.BuildIndex();
    ASSERT_EQ(index.GetBarCount(), 2);
    // The second bar starts after the bar end and the page end that follows it.
    const BarIndexEntry* second = index.FindEntry(1, 1);
    // 29 bytes: four chords, a barline, a row end and the page end.
    EXPECT_EQ(second->StreamPosition, ScoreStreams[1] + 4 * 6 + 3 + 1 + 1);
    EXPECT_EQ(second->Page, 1);
    // The second page's two bars have no row end between them, so they form one entry with span 2,
    // and the count stays 2.
    EXPECT_EQ(second->BarNumberSpan, 2);
    EXPECT_EQ(index.CountBarsOnPage(0), 1);
    EXPECT_EQ(index.CountBarsOnPage(1), 1);
    EXPECT_EQ(index.CountBarsOnPage(-1), 2);
    ASSERT_EQ(index.GetPageBreakCount(), 2);
    EXPECT_EQ(index.GetPageBreak(0), ScoreStreams[0]);
    // Slot 0's text is 9 bytes, so its first page end sits at offset 9 and the second break begins
    // just past it, at 10.
    EXPECT_EQ(index.GetPageBreak(1), ScoreStreams[0] + 10);
}
