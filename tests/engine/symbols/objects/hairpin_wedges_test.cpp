// The hairpin test: drawn wedges of known size and opening, and every hairpin of the engraved
// page found among its blobs with its box and opening.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blobs.h"
#include "engine/pipeline/hairpin_candidates.h"
#include "engine/symbols/hairpin_wedges.h"
#include "tests/engine/symbols/objects/objects_fixture.h"

using namespace objects_test;

namespace {

// A blob holding a wedge drawn with two 2-pixel strokes from its point to the ends of its wide
// side, or some other figure.
struct DrawnBlob {
    int32_t width;
    int32_t height;
    // One bit per pixel, row by row, 32 pixels to a word with the lowest bit first; the size
    // rounds width times height up to whole words.
    std::vector<uint32_t> bits;

    DrawnBlob(int32_t w, int32_t h) : width(w), height(h), bits((size_t(w) * h + 31) / 32, 0) {}
    void Set(int32_t x, int32_t y) {
        // Pixels outside the blob are dropped, so a stroke's second row may run past the bottom
        // edge harmlessly.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        // Pixel (3, 1) of a 160-wide blob is k = 163: word 5, bit 3.
        const int64_t k = int64_t{y} * width + x;
        bits[k >> 5] |= 1u << (k & 31);
    }
    // Walks each column from the smaller x to the larger, interpolates y along the line and sets
    // rows floor(y) and floor(y)+1, a stroke two pixels thick; x0 and x1 must differ.
    void Stroke(double x0, double y0, double x1, double y1) {
        for (int32_t x = int32_t(std::min(x0, x1)); x <= int32_t(std::max(x0, x1)); ++x) {
            const double y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
            Set(x, int32_t(std::floor(y)));
            Set(x, int32_t(std::floor(y)) + 1);
        }
    }
    // The returned blob points into this object's bits, so the DrawnBlob must outlive it.
    Blob AsBlob() { return {100, 100, height, width, bits.data(), -1, 0}; }
};

// Both strokes leave the point at row (height-2)/2 and end at rows 0 and height-2 of the wide
// column; with their second row the figure fills rows 0 to height-1. Height 30: point at row 14,
// strokes to rows 0 and 28, rows 0..29 inked.
DrawnBlob Wedge(int32_t length, int32_t height, bool opensRight) {
    DrawnBlob b(length, height);
    const double point = opensRight ? 0 : length - 1;
    const double wide = opensRight ? length - 1 : 0;
    const double middle = (height - 2) / 2.0;
    b.Stroke(point, middle, wide, 0);
    b.Stroke(point, middle, wide, height - 2);
    return b;
}

struct WedgeCase {
    const char* name;
    int32_t length;
    int32_t height;
    bool opensRight;
    // What TestHairpin must return: 1 for a wedge opening right, -1 for one opening left, 0 for no
    // hairpin.
    int32_t expected;
};

class HairpinWedgeTest : public ::testing::TestWithParam<WedgeCase> {
protected:
    // A space of 20 pixels in 1024ths, so the case sizes read in spaces: 100 pixels long is five
    // spaces, 60 high is three.
    void SetUp() override { PageStaveSpace = 20 * 1024; }
};

} // namespace

TEST_P(HairpinWedgeTest, TellsWedgesByTheirSizeAndOpening) {
    const WedgeCase& c = GetParam();
    DrawnBlob wedge = Wedge(c.length, c.height, c.opensRight);
    EXPECT_EQ(TestHairpin(wedge.AsBlob()), c.expected);
}

// Each limit is tried on both sides: 100 long passes and 99 fails, 60 high passes and 61 fails, 19
// high (under a space) fails.
INSTANTIATE_TEST_SUITE_P(Cases, HairpinWedgeTest,
                         ::testing::Values(WedgeCase{"Crescendo", 160, 30, true, 1},
                                           WedgeCase{"Diminuendo", 160, 30, false, -1},
                                           WedgeCase{"FiveSpacesLong", 100, 30, true, 1},
                                           WedgeCase{"ShorterThanFiveSpaces", 99, 30, true, 0},
                                           WedgeCase{"ThreeSpacesHigh", 160, 60, true, 1},
                                           WedgeCase{"TallerThanThreeSpaces", 160, 61, true, 0},
                                           WedgeCase{"LowerThanASpace", 160, 19, true, 0}),
                         [](const ::testing::TestParamInfo<WedgeCase>& info) {
                             return info.param.name;
                         });

TEST(HairpinWedge, HatchingAndParallelStrokesAreNoHairpins) {
    PageStaveSpace = 20 * 1024;
    DrawnBlob hatched(160, 30);
    // Rows 0, 3, ..., 27, each two rows thick, give ten separate runs in every column.
    for (int32_t y = 0; y < 30; y += 3) // ten runs a column
        hatched.Stroke(0, y, 159, y);
    EXPECT_EQ(TestHairpin(hatched.AsBlob()), 0);
    DrawnBlob parallel(160, 30);
    parallel.Stroke(0, 0, 159, 0);
    // Rows 0 and 27 stay 27 rows apart along the whole length, so no end is a point.
    parallel.Stroke(0, 27, 159, 27);
    EXPECT_EQ(TestHairpin(parallel.AsBlob()), 0) << "strokes apart at both ends";
}

TEST_P(EngravedObjectsTest, EveryHairpinIsACandidateWithItsOpening) {
    PREPARE_ENGRAVED_PAGE();
    ExtractPageBlobs();
    FindHairpins();

    const std::vector<const TruthItem*> lines = truth.Of("Hairpin");
    ASSERT_EQ(lines.size() % 2, 0u);
    ASSERT_GE(lines.size(), 8u);
    // Each hairpin is taken as two consecutive stroke lines of the truth.
    for (size_t i = 0; i < lines.size(); i += 2) {
        const TruthItem& a = *lines[i];
        const TruthItem& b = *lines[i + 1];
        // v[4] of a line is its stroke width; half of it widens the box of the stroke centres to
        // the inked edges.
        const double half = a.v[4] / 2;
        const double left = std::min(a.Left(), b.Left()) - half;
        const double right = std::max(a.Right(), b.Right()) + half;
        const double top = std::min(a.Top(), b.Top()) - half;
        const double bottom = std::max(a.Bottom(), b.Bottom()) + half;
        // A crescendo's strokes start together at the left.
        const int32_t opening = std::fabs(a.v[1] - b.v[1]) < 1 ? 1 : 0;
        int32_t found = 0;
        for (int32_t k = 0; k < HairpinCandidates.count; ++k) {
            const HairpinCandidate& c = HairpinCandidates.items[k];
            if (c.opening == opening && std::fabs(c.left - left) <= 2 &&
                std::fabs(c.right - right) <= 2 && std::fabs(c.top - top) <= 2 &&
                std::fabs(c.bottom - bottom) <= 2)
                ++found;
        }
        EXPECT_EQ(found, 1) << "hairpin " << left << ".." << right << " x " << top << ".." << bottom
                            << " opening " << opening;
    }
    // With exactly one match per hairpin, this leaves no candidate away from a hairpin.
    EXPECT_EQ(HairpinCandidates.count, int32_t(lines.size() / 2)) << "candidates beyond them";
}
