// Matching run lists against symbol descriptions, on shapes and descriptions made by hand.

#include "recognition/driver/segment_list_edits.h"
#include "recognition/driver/segment_lists.h"
#include "recognition/driver/symbol_data.h"
#include "recognition/driver/symbol_data_files.h"

#include "platform/headless/recorded_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
// One run as the tests write it: kind 0 is a blank run and 1 an ink run, with centre and length in
// units of 64 across a list.
struct TestRun {
    uint8_t kind, centre, length;
};
using List = std::vector<TestRun>;

// Writes value low byte first, through an unsigned cast so a negative value keeps its
// two's-complement bytes.
void PutInt32(Bytes& out, size_t at, int32_t value) {
    for (int b = 0; b < 4; ++b)
        out[at + b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
}

// A run list as the matcher reads it: a 4-byte head whose first byte is the whole list's size,
// then 4 bytes a run; three runs make 16 bytes, and the one size byte caps a list at 62 runs.
Bytes RunListBytes(const List& runs, int32_t index) {
    Bytes list = {static_cast<uint8_t>(4 + 4 * runs.size()), 0, 0, 0};
    for (const TestRun& r : runs)
        list.insert(list.end(), {r.kind, r.centre, r.length, static_cast<uint8_t>(index * 8)});
    return list;
}

// A PackedShape of rows.size() row lists and columns.size() column lists.
Bytes Shape(const std::vector<List>& rows, const std::vector<List>& columns) {
    // Bytes 0-3 will hold the total size, byte 4 the column count and byte 5 the row count; bytes
    // 6 and 7 stay zero.
    Bytes shape(8, 0);
    shape[4] = static_cast<uint8_t>(columns.size());
    shape[5] = static_cast<uint8_t>(rows.size());
    // Row lists come first, then column lists, each pass numbering its own lists from 0.
    for (size_t i = 0; i < rows.size(); ++i) {
        const Bytes l = RunListBytes(rows[i], static_cast<int32_t>(i));
        shape.insert(shape.end(), l.begin(), l.end());
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        const Bytes l = RunListBytes(columns[i], static_cast<int32_t>(i));
        shape.insert(shape.end(), l.begin(), l.end());
    }
    // Written last, once every list is in: Square() comes to 8 + 2 * (4 * 16 + 4 * 8) = 200 bytes.
    PutInt32(shape, 0, static_cast<int32_t>(shape.size()));
    return shape;
}

// The shape of an 8x8 grid with a filled square of cells 2-5 both ways.
Bytes Square(int32_t shift = 0) {
    // Lists 2-5 cross the square and the others are one blank run over all 64 units; with shift 0
    // the three runs cover 0-16, 16-48 and 48-64, cells 2-5 being units 16-48.
    std::vector<List> lists(8);
    for (int32_t i = 0; i < 8; ++i) {
        if (i >= 2 && i < 6)
            lists[i] = {
                {0, static_cast<uint8_t>(8 + shift), static_cast<uint8_t>(16 + 2 * shift)},
                {1, static_cast<uint8_t>(32 + shift), 32},
                {0, static_cast<uint8_t>(56 + shift), static_cast<uint8_t>(16 - 2 * shift)}};
        else
            lists[i] = {{0, 32, 64}};
    }
    // The square is symmetric, so the same lists serve as rows and as columns.
    return Shape(lists, lists);
}

// Installs one description per entry list, each pointing at all the prototypes given.
class SegmentListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The symbol data is freed before each test as well as after, so no test starts with
        // blocks another installed.
        FreeSymbolData();
        ResetRecordedUi();
    }
    void TearDown() override { FreeSymbolData(); }

    // Returns the offset of the description in the block.
    int32_t AddDescription(const Bytes& entries, const std::vector<Bytes>& prototypes) {
        // Byte 0 is patched with the description's size once it is built; the entries follow this
        // 4-byte head.
        Bytes d = {0, 0, 255, 1};
        d.insert(d.end(), entries.begin(), entries.end());
        // The end entry (its code, length 4) closes the entries; after it come a 32-bit prototype
        // count and one 32-bit offset into the prototype block for each prototype.
        d.insert(d.end(), {kEntryEnd, 4, 0, 0});
        d.resize(d.size() + 4 + 4 * prototypes.size());
        PutInt32(d, d.size() - 4 - 4 * prototypes.size(), static_cast<int32_t>(prototypes.size()));
        for (size_t i = 0; i < prototypes.size(); ++i) {
            // Each offset is the prototype block's size before that prototype goes in, so two
            // Square() prototypes added to an empty block get offsets 0 and 200.
            PutInt32(d, d.size() - 4 * (prototypes.size() - i),
                     static_cast<int32_t>(prototypeBlock_.size()));
            prototypeBlock_.insert(prototypeBlock_.end(), prototypes[i].begin(),
                                   prototypes[i].end());
        }
        // One byte holds the size, so a description built here must stay under 256 bytes.
        d[0] = static_cast<uint8_t>(d.size());
        // The blocks only grow between clears, so offsets returned earlier stay valid after
        // Install copies them again.
        const int32_t offset = static_cast<int32_t>(descriptionBlock_.size());
        descriptionBlock_.insert(descriptionBlock_.end(), d.begin(), d.end());
        Install();
        return offset;
    }
    void Install() {
        // Both blocks are copied afresh on every addition; the copies from the previous call are
        // freed here first.
        std::free(SymbolDescriptionSet.descriptions);
        std::free(SymbolDescriptionSet.prototypes);
        SymbolDescriptionSet.descriptions = Copy(descriptionBlock_);
        SymbolDescriptionSet.descriptionBytes = static_cast<int32_t>(descriptionBlock_.size());
        SymbolDescriptionSet.prototypes = Copy(prototypeBlock_);
        SymbolDescriptionSet.prototypeBytes = static_cast<int32_t>(prototypeBlock_.size());
    }
    static uint8_t* Copy(const Bytes& b) {
        // One extra byte so an empty block still asks malloc for a non-zero size.
        auto* p = static_cast<uint8_t*>(std::malloc(b.size() + 1));
        if (!b.empty())
            std::memcpy(p, b.data(), b.size());
        return p;
    }
    static Bytes Thresholds(int32_t safe, int32_t maybe) {
        // The code, entry length 8, then safe and maybe as 16-bit low-byte-first values and two
        // zero bytes: Thresholds(50, 400) gives 50, 0, 144, 1.
        return {kEntryThresholds,
                8,
                static_cast<uint8_t>(safe),
                static_cast<uint8_t>(safe >> 8),
                static_cast<uint8_t>(maybe),
                static_cast<uint8_t>(maybe >> 8),
                0,
                0};
    }

    Bytes descriptionBlock_, prototypeBlock_;
    // Scratch lists handed to the matcher by pointer in every call.
    SegmentList a_, b_;
};

TEST_F(SegmentListsTest, ScoresByGradeAndDistance) {
    const Bytes glyph = Square();
    const Bytes header = {kEntryHeader, 12, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0};
    Bytes withThresholds = header;
    const Bytes t = Thresholds(50, 400);
    withThresholds.insert(withThresholds.end(), t.begin(), t.end());
    struct Case {
        const char* name;
        Bytes entries;
        std::vector<Bytes> prototypes;
        int32_t score, grade;
    };
    // Each case starts from emptied blocks, so its description sits at offset 0 and its first
    // prototype at offset 0.
    const std::vector<Case> cases = {
        {"identical, grade 2", withThresholds, {Square()}, 100, 2},
        {"no code 10: safe 0, maybe 65536", header, {Square()}, 90, 1},
        {"no prototypes", withThresholds, {}, 0, 0},
        // Only incomparable prototypes: 7 row lists, or no runs at all.
        {"other list counts",
         withThresholds,
         {Shape(std::vector<List>(7, List{{0, 32, 64}}), std::vector<List>(8, List{{0, 32, 64}})),
          Shape(std::vector<List>(8), std::vector<List>(8))},
         0,
         0},
        // An incomparable prototype after a comparable one keeps the first grade.
        {"incomparable after identical",
         withThresholds,
         {Square(), Shape(std::vector<List>(7), std::vector<List>(8))},
         100,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        descriptionBlock_.clear();
        prototypeBlock_.clear();
        const int32_t offset = AddDescription(c.entries, c.prototypes);
        // Starts at -1 so the check shows the matcher wrote a grade even in the cases that score
        // 0.
        int32_t grade = -1;
        EXPECT_EQ(MatchSymbolDescription(offset, glyph.data(), &grade, &a_, &b_), c.score);
        EXPECT_EQ(grade, c.grade);
    }
}

TEST_F(SegmentListsTest, DistanceOfAShiftedSquare) {
    // The square two eighths to the right in every list of both passes: the ink runs (length
    // 32 > 8) are 2 off, the blank runs 4 off in length and centre: d = 4 + 2 = 6 > 4, but no run
    // is more than 16 off, so nothing counts: distance 0.
    int32_t grade = -1;
    // CompareSegmentLists reads an entry stream directly, so the end entry is appended here by
    // hand instead of through AddDescription.
    const Bytes entries = Thresholds(50, 400);
    Bytes withEnd = entries;
    withEnd.insert(withEnd.end(), {kEntryEnd, 4, 0, 0});
    EXPECT_EQ(
        CompareSegmentLists(Square().data(), Square(2).data(), withEnd.data(), &grade, &a_, &b_),
        0u);
    EXPECT_EQ(grade, 2);

    // A prototype list of one ink run over the whole grid against a glyph list without ink: its
    // length (64) is unexplained.
    const Bytes p = RunListBytes({{1, 32, 64}}, 0);
    const Bytes q = RunListBytes({{0, 32, 64}}, 0);
    int32_t mismatch = -1, runs = -1;
    // The return is the drift, 0 here, while the run length no glyph run accounts for, all 64
    // units, goes to mismatch.
    EXPECT_EQ(SegmentListDistance(p.data(), q.data(), &mismatch, &runs, &a_, &b_), 0);
    EXPECT_EQ(mismatch, 64);
    EXPECT_EQ(runs, 1);

    // A partner 20 off in centre (more than 16): the centre difference is drift, the length
    // difference of 6 mismatch.
    const Bytes p2 = RunListBytes({{1, 40, 30}}, 0);
    const Bytes q2 = RunListBytes({{1, 20, 24}, {0, 50, 40}}, 0);
    // Centre 40 against 20 returns a drift of 20; lengths 30 against 24 leave 6 of mismatch.
    EXPECT_EQ(SegmentListDistance(p2.data(), q2.data(), &mismatch, &runs, &a_, &b_), 20);
    EXPECT_EQ(mismatch, 6);
}

TEST(FitDriftLine, LeastSquaresWithTheSlopeClamped) {
    const int32_t x[] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int32_t steady[] = {0, 10, 20, 30, 40, 50, 60, 70};
    double slope = 0, intercept = 0;
    // A slope of 10 fits these points exactly but comes back clamped to 0.095, with the intercept
    // 0.
    ASSERT_TRUE(FitDriftLine(x, steady, 8, &slope, &intercept));
    EXPECT_DOUBLE_EQ(slope, 0.095);
    EXPECT_DOUBLE_EQ(intercept, 0.0);
    const int32_t y5[] = {5, 5, 5, 5, 5, 5, 5, 5};
    ASSERT_TRUE(FitDriftLine(x, y5, 8, &slope, &intercept));
    EXPECT_DOUBLE_EQ(slope, 0.0);
    EXPECT_DOUBLE_EQ(intercept, 5.0);
    const int32_t x3[] = {3, 3, 3};
    // All three x values are equal, so no line can be fitted and the call fails.
    EXPECT_FALSE(FitDriftLine(x3, y5, 3, &slope, &intercept));
    EXPECT_EQ(slope, 0.0);
}

TEST_F(SegmentListsTest, HeaderOfADescription) {
    const int32_t with = AddDescription({kEntryHeader, 12, 9, 8, 7, 6, 5, 4, 3, 2, 0, 0}, {});
    const int32_t without = AddDescription({}, {});
    // The pointer lands on the eight payload bytes after the entry's code and length, so 9 and 2
    // are its first and last.
    const uint8_t* header = FindDescriptionHeader(with);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header[0], 9);
    EXPECT_EQ(header[7], 2);
    EXPECT_TRUE(TheRecordedUi().boxes.empty());
    // A description with no header entry answers null and raises exactly one message box.
    EXPECT_EQ(FindDescriptionHeader(without), nullptr);
    ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
    EXPECT_EQ(TheRecordedUi().boxes[0].text, u"No music block found!");
}

TEST(SegmentListEdits, RoundingHelpers) {
    struct Case {
        int32_t a, b, rounded;
    };
    // Halves round away from zero: 5 / 2 gives 3 and -5 / 2 gives -3, 2 / 4 gives 1, while 7 / 3
    // and 1 / 4 round to 2 and 0.
    for (const Case& c : {Case{5, 2, 3}, Case{-5, 2, -3}, Case{4, 2, 2}, Case{7, 3, 2},
                          Case{-7, 3, -2}, Case{5, -2, -3}, Case{1, 4, 0}, Case{2, 4, 1}}) {
        EXPECT_EQ(DivideRounded(c.a, c.b), c.rounded) << c.a << "/" << c.b;
    }
    EXPECT_EQ(HalveRounded(-3), -2);
    EXPECT_EQ(HalveRounded(3), 2);
}

TEST(SegmentListEdits, RemovingARunJoinsItsNeighbours) {
    // The same source feeds every case, so each expects these three runs as set here: blank 0-16,
    // ink 16-40 and blank 40-64.
    SegmentList source{};
    source.count = 3;
    source.runs[0] = {0, 8, 0, 16};
    source.runs[1] = {1, 28, 0, 24};
    source.runs[2] = {0, 52, 0, 24};
    struct Case {
        int32_t k, count, half;
        SegmentRun first, last;
    };
    // k counts runs from 1, with 0 removing nothing; half is half the removed run's length, 16 / 2
    // = 8 for the first run and 24 / 2 = 12 for either of the others.
    const Case cases[] = {
        {0, 3, 0, {0, 8, 0, 16}, {0, 52, 0, 24}},
        // the first run: run 1 takes its length, its centre halved
        {1, 2, 8, {1, 14, 0, 40}, {0, 52, 0, 24}},
        // the middle run: all three joined, with the first's kind
        {2, 1, 12, {0, 30, 0, 64}, {0, 30, 0, 64}},
        // the last run: (28 + 52 + 12) / 2
        {3, 2, 12, {0, 8, 0, 16}, {1, 46, 0, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        SegmentList target{};
        int32_t half = -1;
        ASSERT_EQ(RemoveSegmentAt(&source, &target, c.k, &half), c.count);
        EXPECT_EQ(half, c.half);
        const SegmentRun& first = target.runs[0];
        const SegmentRun& last = target.runs[c.count - 1];
        EXPECT_EQ(first.kind, c.first.kind);
        EXPECT_EQ(first.centre, c.first.centre);
        EXPECT_EQ(first.length, c.first.length);
        EXPECT_EQ(last.kind, c.last.kind);
        EXPECT_EQ(last.centre, c.last.centre);
        EXPECT_EQ(last.length, c.last.length);
    }
}

TEST(SegmentListEdits, PiecewiseRowMapping) {
    struct Case {
        int32_t x, limit, c, d, e, f, g, h, mapped;
    };
    // The arguments are x, limit, c, d, e, f, g, h: rows in [e, f] map onto [g, h], rows below e
    // onto those below g, rows above f onto h + 1 to d; results truncate, so 20 + 5 * 21 / 11 =
    // 29.5 gives 29, and 65536 in e or g returns x unchanged.
    const Case cases[] = {
        {5, 100, 0, 63, 10, 20, 20, 40, 10},  // below: [0, 10) onto [0, 20)
        {15, 100, 0, 63, 10, 20, 20, 40, 29}, // inside: 20 + 5 / 11 * 21
        {40, 100, 0, 63, 10, 20, 20, 40, 51}, // above: 41 + 19 / 43 * 23
        {40, 45, 0, 63, 10, 20, 20, 40, 44},  // held below the limit
        {5, 100, 10, 63, 10, 20, 20, 40, 19}, // an empty source below: g - 1
        {5, 100, 0, 63, 65536, 20, 20, 40, 5}, {5, 100, 0, 63, 10, 20, 65536, 40, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapRowPiecewise(c.x, c.limit, c.c, c.d, c.e, c.f, c.g, c.h), c.mapped) << c.x;
}

TEST(SegmentListEdits, LineBlockRangesAndListChains) {
    // Four lists of 8, 8, 12 and 8 bytes laid end to end, each reached through the size byte of
    // the one before.
    const Bytes lists = [] {
        Bytes b;
        for (const List& l : {List{{0, 32, 64}}, List{{1, 32, 56}}, List{{1, 28, 40}, {0, 60, 8}},
                              List{{1, 32, 56}}})
            for (uint8_t byte : RunListBytes(l, 0))
                b.push_back(byte);
        return b;
    }();
    const uint8_t* pointers[4];
    // Returns the number of lists chained, 4 here; the gaps between pointers equal the list sizes.
    EXPECT_EQ(ChainListPointers(lists.data(), pointers, 4), 4);
    EXPECT_EQ(pointers[1] - pointers[0], 8);
    EXPECT_EQ(pointers[3] - pointers[2], 12);

    // Horizontal block over lists 0-3 for ink runs of 50-60; a vertical one elsewhere.
    const Bytes entries = {kEntryLineBlock, 8, 1, 50, 60, 0, 3, 7,
                           kEntryLineBlock, 8, 0, 50, 60, 0, 3, 9,
                           kEntryEnd,       4, 0, 0};
    // Each line block entry: code, length 8, the orientation byte, the ink-run length range 50-60,
    // the list range 0-3 and an id.
    PartRowRange range{};
    // The block whose orientation byte is 0 answers, with id 9; lists 1 and 3 hold ink runs of 56,
    // within 50-60, while list 2's run of 40 is not, so the hits span lists 1 to 3.
    ASSERT_TRUE(FindPartRowRange(2, 0, entries.data(), pointers, pointers, &range));
    EXPECT_EQ(range.first, 0);
    EXPECT_EQ(range.last, 3);
    EXPECT_EQ(range.id, 9);
    EXPECT_EQ(range.firstHit[0], 1);
    EXPECT_EQ(range.lastHit[0], 3);
    EXPECT_EQ(range.firstHit[1], 1);
    // With 5 as the first argument neither block yields a range.
    EXPECT_FALSE(FindPartRowRange(5, 0, entries.data(), pointers, pointers, &range));
}

} // namespace
