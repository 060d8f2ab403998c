#include "output/transpose/guitar_grid.h"
#include "output/walker/export_error.h"

#include <gtest/gtest.h>

namespace {

CGuitarGrid Shape(std::initializer_list<int32_t> frets) {
    CGuitarGrid g(6);
    int32_t s = 0;
    for (int32_t f : frets) {
        g.played[s] = f >= 0;
        g.frets[s] = f < 0 ? 0 : f;
        ++s;
    }
    return g;
}

} // namespace

TEST(GuitarGrid, OpenShapeByNothingStays) {
    CGuitarGrid e = Shape({0, 2, 2, 1, 0, 0});
    EXPECT_EQ(e.Refinger(0), 0);
    int32_t expected[6] = {0, 2, 2, 1, 0, 0};
    for (int32_t s = 0; s < 6; ++s) {
        EXPECT_TRUE(e.played[s]);
        EXPECT_EQ(e.frets[s], expected[s]);
    }
}

TEST(GuitarGrid, CostsAndBaseFret) {
    CGuitarGrid g = Shape({-1, 3, -1, 5, -1, 0});
    EXPECT_EQ(g.CountGaps(), 2);
    // Fretted 3 and 5: 2 x 20 + 2 x (1 + 1) + 5 x 4.
    EXPECT_DOUBLE_EQ(g.FretCost(), 64.0);
    EXPECT_DOUBLE_EQ(g.ShapeCost(), 200 + 64 + 0 + 60.0 / 4);
    EXPECT_EQ(g.ComputeBaseFret(), 0);
    // min(7 - 1, 9 - 5)
    EXPECT_EQ(Shape({7, 9, 9, 8, -1, -1}).ComputeBaseFret(), 4);
    EXPECT_EQ(Shape({-1, -1, -1, -1, -1, -1}).ComputeBaseFret(), 0);
}

TEST(GuitarGrid, NotesAboveTheFingerboardAreLostAndTooLowFails) {
    CGuitarGrid g = Shape({-1, -1, -1, -1, -1, 24}); // pitch 48
    g.Refinger(1);
    EXPECT_EQ(g.PlayedCount(), 0);
    EXPECT_EQ(g.displacedCount, 0);
    // The open low E down a semitone falls below the fingerboard.
    CGuitarGrid low = Shape({5, -1, -1, -1, -1, -1});
    low.frets[0] = 0;
    low.Refinger(-1);
    EXPECT_EQ(low.PlayedCount(), 0);
    EXPECT_EQ(low.displacedCount, 0); // dropped outright, not kept for a gap
    CGuitarGrid d = Shape({-1, 0, -1, -1, -1, -1});
    d.frets[1] = -1; // a fret below the nut on a played string fails the base search
    EXPECT_THROW(d.DropFarStrings(0), CNiffWriterError);
    // A note a string too low moves across: A on the open A string down a tone is G on the
    // low E string's third fret.
    CGuitarGrid a = Shape({-1, 0, -1, -1, -1, -1});
    a.Refinger(-2);
    EXPECT_TRUE(a.played[0]);
    EXPECT_EQ(a.frets[0], 3);
    EXPECT_FALSE(a.played[1]);
}

TEST(GuitarGrid, DisplacedNotesFillGaps) {
    // Strings 0 and 2 at fret 1, string 1 empty, and a displaced note: pitch 6 fits string 1
    // at fret 1, so the gap is filled and nothing stays displaced.
    CGuitarGrid g = Shape({1, -1, 1, -1, -1, -1});
    g.displaced[0] = 6;
    g.displacedCount = 1;
    CGuitarGrid r = CGuitarGrid::RefillGaps(g, g, 0);
    EXPECT_TRUE(r.played[1]);
    EXPECT_EQ(r.frets[1], 1);
    EXPECT_EQ(r.displacedCount, 0);
}

TEST(GuitarGrid, TablatureChordsAndMismatches) {
    CGuitarTabStaffChord chord(6);
    uint8_t cross[] = {2 << 3 | 4, 5 << 2, 0, 0, 1, 0x03, 0x25};
    chord.ReadFromRecord(cross);
    EXPECT_FALSE(chord.valid);
    uint8_t tooMany[] = {5 << 3 | 4, 5 << 2, 0, 0, 0, 1, 2, 3, 4, 5};
    CGuitarTabStaffChord bass(4);
    EXPECT_THROW(bass.ReadFromRecord(tooMany), CNiffWriterError);
    uint8_t highString[] = {1 << 3 | 4, 5 << 2, 0, 0, 0, 5 << 5};
    EXPECT_THROW(bass.ReadFromRecord(highString), CNiffWriterError);
    CGuitarGrid six(6);
    EXPECT_THROW(six.Assign(CGuitarGrid(4)), CNiffWriterError);
    EXPECT_THROW(CGuitarGrid::OpenStringPitch(6), CNiffWriterError);

    // A chord that lost every note keeps its bytes and gets cross noteheads.
    StaffStreamEdit edit;
    edit.bytes = {2 << 3 | 4, 5 << 2, 0, 0, 0, 0x18, 0x38, 0x90};
    int32_t frets[6] = {};
    uint8_t none[6] = {};
    WriteTabChordRecord(edit, 0, frets, none, 6, 0);
    EXPECT_EQ(edit.bytes, (std::vector<uint8_t>{2 << 3 | 4, 5 << 2, 0, 0, 1, 0x18, 0x38, 0x90}));
}
