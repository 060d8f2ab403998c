// The glyph classifier on drawn glyphs against class records made from the same drawings: its
// limits and normalisation (the worked values of its tables), flag recounting, numeric time
// signatures, duplicates, the reject class and the anchor rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/directional_features.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/symbols/glyph_classes.h"
#include "engine/symbols/glyph_matching.h"
#include "tests/engine/symbols/stave_engine_fixture.h"

namespace {

constexpr int32_t kSpace = 16;
constexpr int32_t kTop = 100; // the stave's top line; its bottom line is at 164

// A glyph drawing: width x height bytes, 1 = ink.
struct Drawing {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> ink;

    Drawing(int32_t w, int32_t h) : width(w), height(h), ink(size_t(w) * h, 0) {}
    void Set(int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            ink[size_t(y) * width + x] = 1;
    }
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                Set(x, y);
    }
    Drawing Rows(int32_t first, int32_t count) const {
        Drawing out(width, count);
        std::copy_n(ink.begin() + int64_t{first} * width, int64_t{count} * width, out.ink.begin());
        return out;
    }
    // Drawn again with another drawing's ink below row `at`.
    Drawing Stacked(const Drawing& lower, int32_t at) const {
        Drawing out(std::max(width, lower.width), at + lower.height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (ink[size_t(y) * width + x] != 0)
                    out.Set(x, y);
        for (int32_t y = 0; y < lower.height; ++y)
            for (int32_t x = 0; x < lower.width; ++x)
                if (lower.ink[size_t(y) * lower.width + x] != 0)
                    out.Set(x, at + y);
        return out;
    }
};

// n strokes three rows thick falling (or, mirrored, rising) to the right, 12 rows apart.
Drawing Flags(int32_t n, bool rising) {
    Drawing d(16, 14 + 12 * n);
    for (int32_t k = 0; k < n; ++k)
        for (int32_t c = 0; c < 16; ++c)
            for (int32_t t = 0; t < 3; ++t) {
                const int32_t row = 2 + 12 * k + (c * 9 + 5) / 10 + t;
                d.Set(c, rising ? d.height - 1 - row : row);
            }
    return d;
}

Drawing Ring(int32_t w, int32_t h, int32_t t) {
    Drawing d(w, h);
    d.Fill(0, 0, w, t);
    d.Fill(0, h - t, w, h);
    d.Fill(0, 0, t, h);
    d.Fill(w - t, 0, w, h);
    return d;
}

Drawing Cross(int32_t w, int32_t h, int32_t t) {
    Drawing d(w, h);
    d.Fill(0, h / 2 - t / 2, w, h / 2 - t / 2 + t);
    d.Fill(w / 2 - t / 2, 0, w / 2 - t / 2 + t, h);
    return d;
}

Drawing Bars(int32_t w, int32_t h, int32_t t) {
    Drawing d(w, h);
    for (int32_t y = 0; y + t <= h; y += 2 * t)
        d.Fill(0, y, w, y + t);
    return d;
}

class GlyphMatchingTest : public StaveEngineTest {
protected:
    void SetUp() override {
        StaveEngineTest::SetUp();
        InitFixedPointTables();
        InitFeatureTables();
        Install(stave_test::BlankPage(600, 300));
        AddStraightStave(5, kTop * 1024, kSpace * 1024, 20, 580);
        PageStaveSpace = kSpace * 1024;
    }
    void TearDown() override {
        // The engine's reset releases only records it loaded itself.
        GlyphClassRecords = nullptr;
        GlyphClassRecordCount = 0;
        StaveEngineTest::TearDown();
    }

    // A class record that is the drawing itself: its features with the tightest penalty rows,
    // any size.
    void AddClass(int32_t code, const Drawing& d) {
        uint8_t features[kGlyphFeatureBytes];
        ComputeGlyphFeatures(features, d.ink.data(), d.width, d.height, kSpace * 1024);
        GlyphClassRecord r{};
        r.words[10] = code;
        for (int32_t f = 0; f < kGlyphFeatureBytes; ++f)
            reinterpret_cast<uint32_t*>(r.words + 11)[f / 2] |= uint32_t(features[f])
                                                                << (16 * (f % 2));
        r.words[59] = 100000;
        r.words[61] = 100000;
        records_.push_back(r);
        GlyphClassRecords = records_.data();
        GlyphClassRecordCount = int32_t(records_.size());
    }

    GlyphCandidates Classify(const Drawing& d, int32_t left, int32_t top, int32_t* anchor) {
        return ClassifyGlyph(d.ink.data(), {left, top, left + d.width, top + d.height}, anchor);
    }

    std::vector<GlyphClassRecord> records_;
};

TEST(GlyphLimits, AcceptLimitsAndNormalisedDistances) {
    struct Limit {
        int32_t code, limit;
    };
    for (const Limit& c : {Limit{140, 3700}, Limit{101, 3500}, Limit{150, 3500}, Limit{90, 4700},
                           Limit{91, 4700}, Limit{92, 4000}, Limit{40, 3950}, Limit{43, 3700},
                           Limit{61, 4200}, Limit{74, 4200}, Limit{82, 4200}, Limit{122, 4000},
                           Limit{300, 3700}, Limit{402, 4700}, Limit{416, 4700}, Limit{1032, 3700}})
        EXPECT_EQ(ClassAcceptLimit(c.code), c.limit) << c.code;
    struct Norm {
        int32_t code, distance, normalised;
    };
    for (const Norm& c : {Norm{101, 1500, 0}, Norm{101, 0, 0}, Norm{101, 3200, 1024},
                          Norm{101, 3499, 1204}, Norm{90, 3700, 1024}, Norm{90, 2600, 512}})
        EXPECT_EQ(NormaliseClassDistance(c.code, c.distance), c.normalised) << c.code;
    EXPECT_EQ(IsRejectClass(800), 1);
    EXPECT_EQ(IsRejectClass(801), 0);
}

TEST_F(GlyphMatchingTest, FlagStrokesAreCountedFromTheInk) {
    for (int32_t n = 1; n <= 4; ++n) {
        const Drawing hanging = Flags(n, false);
        EXPECT_EQ(CountFlags(hanging.ink.data(), hanging.width, hanging.height, 0, kFlagsFromTop),
                  n);
        const Drawing rising = Flags(n, true);
        EXPECT_EQ(CountFlags(rising.ink.data(), rising.width, rising.height, 0, kFlagsFromBottom),
                  n);
    }
    Drawing speck(16, 20);
    speck.Fill(6, 8, 9, 11);
    EXPECT_EQ(CountFlags(speck.ink.data(), 16, 20, 0, kFlagsFromTop), 0);
    // A glyph far taller than the projections: the votes past their last bin are dropped.
    Drawing tall(40, 700);
    tall.Fill(0, 0, 40, 700);
    EXPECT_LE(CountFlags(tall.ink.data(), 40, 700, 0, kFlagsFromTop), 4);
}

TEST_F(GlyphMatchingTest, FlagClassesTakeTheCountOfTheirInk) {
    const Drawing two = Flags(2, false);
    // The only class is a three-flag one: the ink shows two, so the glyph becomes 62 at the
    // same distance; as a two-flag class it gains 300.
    AddClass(63, two);
    const GlyphCandidates asThree = MatchGlyphClasses(two.ink.data(), two.width, two.height, 0);
    ASSERT_EQ(asThree.count, 1);
    EXPECT_EQ(asThree.items[0].code, 62);
    records_[0].words[10] = 62;
    const GlyphCandidates asTwo = MatchGlyphClasses(two.ink.data(), two.width, two.height, 0);
    ASSERT_EQ(asTwo.count, 1);
    EXPECT_EQ(asTwo.items[0].code, 62);
    EXPECT_LE(asTwo.items[0].distance, asThree.items[0].distance);
}

TEST_F(GlyphMatchingTest, ACodeIsOfferedOnceAndTheRejectClassNever) {
    const Drawing ring = Ring(12, 20, 3);
    const Drawing cross = Cross(12, 20, 3);
    AddClass(800, ring);
    AddClass(150, cross);
    AddClass(90, ring);
    AddClass(90, ring);
    AddClass(92, Bars(12, 20, 3));
    const GlyphCandidates found = MatchGlyphClasses(ring.ink.data(), 12, 20, 0);
    ASSERT_GE(found.count, 1);
    EXPECT_EQ(found.items[0].code, 90);
    EXPECT_EQ(found.items[0].distance, 0); // the drawing itself: well under 1500
    for (int32_t i = 1; i < found.count; ++i) {
        EXPECT_NE(found.items[i].code, 90);
        EXPECT_NE(found.items[i].code, 800);
        EXPECT_GE(found.items[i].distance, found.items[i - 1].distance);
    }
    // No class at all: nothing, anchored at the box's middle.
    records_.clear();
    GlyphClassRecordCount = 0;
    int32_t anchor = 0;
    EXPECT_EQ(Classify(ring, 200, 120, &anchor).count, 0);
    EXPECT_EQ(anchor, 130);
}

TEST_F(GlyphMatchingTest, AWholeStaveGlyphReadsAsTwoDigits) {
    // Digits 6 (a cross), 8 (bars) and 3 (a ring), each two spaces tall, drawn from the top
    // line (row 100) to the bottom line; the classes are the halves the reader cuts at the
    // middle line (glyph rows 0-31 and 31-62).
    const Drawing six = Cross(20, 30, 4);
    const Drawing eight = Bars(20, 30, 3);
    const Drawing three = Ring(20, 30, 4);
    const Drawing sixEightGlyph = six.Stacked(eight, 33);
    const Drawing threeEightGlyph = three.Stacked(eight, 33);
    AddClass(406, sixEightGlyph.Rows(0, 32));
    AddClass(408, sixEightGlyph.Rows(31, 32));
    AddClass(403, threeEightGlyph.Rows(0, 32));
    int32_t anchor = 0;
    const GlyphCandidates sixEight = Classify(sixEightGlyph, 200, kTop + 1, &anchor);
    ASSERT_EQ(sixEight.count, 1);
    EXPECT_EQ(sixEight.items[0].code, 1063);
    EXPECT_EQ(sixEight.items[0].distance, 0);
    const GlyphCandidates threeEight = Classify(threeEightGlyph, 200, kTop + 1, &anchor);
    ASSERT_EQ(threeEight.count, 1);
    EXPECT_EQ(threeEight.items[0].code, 1033); // 3/8
    // 8 over 8 is no time signature: the glyph is matched whole.
    const GlyphCandidates eightEight = Classify(eight.Stacked(eight, 33), 200, kTop + 1, &anchor);
    for (int32_t i = 0; i < eightEight.count; ++i)
        EXPECT_LT(eightEight.items[i].code, 1000);
    // A band without ink reads nothing rather than classifying an empty image.
    Drawing lowerOnly = Drawing(20, 1).Stacked(eight, 33);
    EXPECT_EQ(ReadTimeSignature(lowerOnly.ink.data(), 0, {200, kTop + 1, 220, kTop + 64}).count, 0);
    EXPECT_EQ(IsFullStaveGlyph(0, {200, kTop + 1, 220, kTop + 64}), 1);
    EXPECT_EQ(IsFullStaveGlyph(0, {200, kTop + 10, 220, kTop + 64}), 0);
    EXPECT_EQ(IsFullStaveGlyph(0, {200, kTop + 1, 210, kTop + 64}), 0); // under 80 % wide
}

TEST_F(GlyphMatchingTest, AccidentalsAnchorAtTheirBody) {
    // A flat: a stem the glyph's height, a bowl in its lowest 12 rows.
    Drawing flat(12, 40);
    flat.Fill(0, 0, 2, 40);
    flat.Fill(0, 28, 12, 30);
    flat.Fill(10, 28, 12, 40);
    flat.Fill(0, 38, 12, 40);
    const EngineBox box = {300, 110, 312, 150};
    const int32_t middle = 130;
    const int32_t flatRow = GlyphAnchorY(flat.ink.data(), {1, {{91, 0}}}, box);
    EXPECT_GE(flatRow, box.top + 28);
    EXPECT_LT(flatRow, box.bottom);
    // A sharp with ink only in rows 20-29 sits at its ink's centre, 24.5 rounded away.
    Drawing sharp(12, 40);
    sharp.Fill(0, 20, 12, 30);
    EXPECT_EQ(GlyphAnchorY(sharp.ink.data(), {1, {{90, 0}}}, box), box.top + 25);
    EXPECT_EQ(GlyphAnchorY(sharp.ink.data(), {1, {{96, 0}}}, box), middle);
    EXPECT_EQ(GlyphAnchorY(sharp.ink.data(), {2, {{300, 0}, {92, 0}}}, box), box.top + 25);
    // A flat whose bowl holds no ink right of its stem falls back to 70 % of a space above its
    // bottom.
    Drawing stem(12, 40);
    stem.Fill(0, 0, 1, 37);
    EXPECT_EQ(GlyphAnchorY(stem.ink.data(), {1, {{91, 0}}}, box), box.bottom - 11);
}

TEST_F(GlyphMatchingTest, ABraceMatchesTheRejectClassEveryFourthRow) {
    Drawing brace(14, 300);
    brace.Fill(0, 0, 14, 300);
    Drawing quarter(14, 75);
    quarter.Fill(0, 0, 14, 75);
    AddClass(90, Ring(14, 75, 3));
    EXPECT_EQ(MatchesRejectClass(14, brace.ink.data(), 300), 0);
    AddClass(800, quarter);
    EXPECT_EQ(MatchesRejectClass(14, brace.ink.data(), 300), 1);
    EXPECT_EQ(MatchesRejectClass(1, brace.ink.data(), 300), 0); // too narrow
    EXPECT_EQ(MatchesRejectClass(14, brace.ink.data(), 7), 0);  // too short
}

} // namespace
