// Splitting joined sharps: the key signatures of the engraved page, thickened by a pixel so that
// their four sharps touch, come apart into one blob per sharp once the stave lines are gone.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blobs.h"
#include "engine/core/joined_sharps.h"
#include "engine/core/page_bitmap.h"
#include "engine/symbols/stave_line_removal.h"
#include "tests/engine/symbols/objects/objects_fixture.h"

using namespace stave_test;
using namespace objects_test;

TEST_P(EngravedObjectsTest, TouchingSharpsSplitIntoOneBlobEach) {
    if (!LoadPage())
        GTEST_SKIP() << "no engraved object page (the build makes it with lilypond and gs)";
    // Every key signature grown by a pixel on each side, so its sharps touch.
    const std::vector<const TruthItem*> sharps = truth.Of("KeySignature");
    ASSERT_GE(sharps.size(), 16u);
    const TestPage engraved = page;
    for (const TruthItem* sharp : sharps)
        for (int32_t y = int32_t(sharp->Top()) - 1; y <= int32_t(sharp->Bottom()) + 1; ++y)
            for (int32_t x = int32_t(sharp->Left()) - 1; x <= int32_t(sharp->Right()) + 1; ++x)
                if (engraved.Black(x - 1, y) || engraved.Black(x + 1, y) ||
                    engraved.Black(x, y - 1) || engraved.Black(x, y + 1))
                    page.Set(x, y, true);
    ASSERT_NO_FATAL_FAILURE(RunFirstStages());
    SavePageBitmap();
    RemoveStaveLines();
    ClearBlobs();
    ExtractBlobs(1000, 900, 1600);
    RestorePageBitmap();
    SplitAllBlobs();

    // Each sharp, grown by the pixel, is one blob, its box within two pixels (the cut between
    // two sharps is a slanted line); where a sharp's end lies along a stave line the removal
    // takes that end with the line, and the box is up to three pixels short.
    for (const TruthItem* sharp : sharps) {
        bool endOnLine = false;
        for (const TruthStave& s : truth.staves)
            for (double line : s.lines)
                endOnLine = endOnLine || std::fabs(line - sharp->Top()) < 1.5 ||
                            std::fabs(line - sharp->Bottom()) < 1.5;
        const double expected[4] = {sharp->Left() - 1, sharp->Top() - 1, sharp->Right() + 1,
                                    sharp->Bottom() + 1};
        int32_t matches = 0;
        double nearest = 1e30;
        for (int32_t i = 0; i < GetBlobCount(); ++i) {
            const EngineBox box = GetBlobBox(i);
            const double off =
                std::max({std::fabs(box.left - expected[0]), std::fabs(box.top - expected[1]),
                          std::fabs(box.right - expected[2]), std::fabs(box.bottom - expected[3])});
            if (off <= 3) {
                ++matches;
                nearest = std::min(nearest, off);
            }
        }
        EXPECT_EQ(matches, 1) << "sharp at " << sharp->Left() << ".." << sharp->Right() << " x "
                              << sharp->Top() << ".." << sharp->Bottom();
        if (!endOnLine) {
            EXPECT_LE(nearest, 2) << "sharp at " << sharp->Left() << ".." << sharp->Right();
        }
    }
}
