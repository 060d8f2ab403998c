/*
 * Checks that distances map to percentage confidences and to a stretched form between 90 and 100.
 */
#include "engine/pipeline/confidence.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfidenceTest, DistancesBecomePercentages) {
    const struct {
        int32_t distance;
        int32_t percent;
        int32_t stretched;
    } cases[] = {{0, 100, 100}, {1024, 50, 95}, {1477, 37, 94}, {4000, 7, 91}, {20000, 0, 90}};
    // The cases fit 100 × 2^(−distance/1024) rounded and a stretched 90 + percent/10 rounded: 1477
    // gives 36.8, so 37 and 94.
    for (const auto& c : cases) {
        EXPECT_EQ(ConfidenceFromDistance(c.distance), c.percent) << c.distance;
        EXPECT_EQ(ConfidenceFromDistanceStretched(c.distance), c.stretched) << c.distance;
    }
    EXPECT_EQ(StretchConfidence(0), 90);
    EXPECT_EQ(StretchConfidence(100), 100);
    EXPECT_EQ(StretchConfidence(50), 95);
}

} // namespace
