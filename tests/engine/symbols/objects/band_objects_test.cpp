// Band objects: every slur, and every tie longer than two spaces, of the engraved page is a band
// bulging to the engraver's side with its ends where the engraver drew them. A curve's thin tip
// is lost where it runs into a stave line, a stem or a head (a tie along a line, a slur ending at
// a stem), so there the end may fall short, by less than half a space.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/object_index.h"
#include "engine/core/object_shapes.h"
#include "engine/result/result_accessors.h"
#include "engine/symbols/band_objects.h"
#include "tests/engine/symbols/objects/objects_fixture.h"

using namespace objects_test;

TEST_P(EngravedObjectsTest, EverySlurAndLongTieIsABandWithItsEndsAndBulge) {
    PREPARE_ENGRAVED_PAGE();
    FindBands();

    int32_t curves = 0, withinTwo = 0;
    for (const char* grob : {"Slur", "Tie"})
        for (const TruthItem* curve : truth.Of(grob)) {
            const double lx = curve->v[4], ly = curve->v[5], rx = curve->v[6], ry = curve->v[7];
            if (rx - lx <= 2 * Space())
                continue;
            ++curves;
            // Bows above its ends when its control points lie higher.
            const int32_t up = curve->v[8] < std::min(ly, ry) - 0.1 * Space() ? 1 : 0;
            double nearest = 1e30;
            for (int32_t i = 0; i < BandObjects.count; ++i) {
                const EnginePoint first = GetBandFirstPoint(i);
                const EnginePoint second = GetBandSecondPoint(i);
                if (GetBandBulge(i) != up || first.x >= rx || second.x <= lx)
                    continue;
                nearest = std::min(nearest,
                                   std::max({std::fabs(first.x - lx), std::fabs(first.y - ly),
                                             std::fabs(second.x - rx), std::fabs(second.y - ry)}));
            }
            EXPECT_LT(nearest, Space() / 2) << grob << " from (" << lx << ", " << ly << ") to ("
                                            << rx << ", " << ry << "), bulging up " << up;
            withinTwo += nearest <= 2 ? 1 : 0;
        }
    EXPECT_GE(curves, 8);
    EXPECT_GE(3 * withinTwo, 2 * curves) << withinTwo << " of " << curves << " within 2 pixels";
    // The page result reads a band's score through the object services.
    for (int32_t i = 0; i < BandObjects.count; ++i) {
        EXPECT_LT(GetBandDistance(i), kBandAccepted);
        EXPECT_EQ(GetObjectDistance(kObjectBand, i), GetBandDistance(i));
    }
}
