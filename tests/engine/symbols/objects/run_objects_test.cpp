// Run objects: every beam of the engraved page is a run object with both its ends where the
// engraver drew them.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object_shapes.h"
#include "engine/result/result_accessors.h"
#include "engine/symbols/run_objects.h"
#include "tests/engine/symbols/objects/objects_fixture.h"

using namespace objects_test;

TEST_P(EngravedObjectsTest, EveryBeamIsARunObjectWithItsEnds) {
    PREPARE_ENGRAVED_PAGE();
    FindRunObjects();

    int32_t beams = 0;
    for (const TruthItem* beam : truth.Of("Beam")) {
        ++beams;
        const double lx = beam->v[4], ly = beam->v[5], rx = beam->v[6], ry = beam->v[7];
        double nearest = 1e30;
        for (int32_t i = 0; i < RunObjects.count; ++i) {
            const EnginePoint a = GetRunObjectFirstEnd(i);
            const EnginePoint b = GetRunObjectSecondEnd(i);
            nearest = std::min(nearest, std::max({std::fabs(a.x - lx), std::fabs(a.y - ly),
                                                  std::fabs(b.x - rx), std::fabs(b.y - ry)}));
        }
        EXPECT_LE(nearest, 2) << "beam from (" << lx << ", " << ly << ") to (" << rx << ", " << ry
                              << ")";
    }
    EXPECT_GE(beams, 8);
    // The page result reads a run object's score through the object services.
    for (int32_t i = 0; i < RunObjects.count; ++i) {
        EXPECT_LT(GetRunObjectDistance(i), kRunLongLimit);
        EXPECT_EQ(GetObjectDistance(kObjectRun, i), GetRunObjectDistance(i));
    }
}
