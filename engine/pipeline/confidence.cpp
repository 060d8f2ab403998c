/*
 * Maps match distances to confidence percentages by exponential decay; the stretched variant then
 * lifts each score towards 100.
 */
#include "engine/pipeline/confidence.h"

#include <cmath>

namespace {

// The distance at which the confidence falls to 1/e.
constexpr double kConfidenceDistanceScale = 1477.3;

} // namespace

int32_t ConfidenceFromDistance(int32_t distance) {
    return static_cast<int32_t>(
        std::floor(std::exp(-distance / kConfidenceDistanceScale) * 100 + 0.5));
}

int32_t StretchConfidence(int32_t percentage) {
    // For example, 50 becomes floor(45 + 50 + 0.5) = 95, and 100 stays 100.
    return static_cast<int32_t>(std::floor((100 - percentage) * 0.9 + percentage + 0.5));
}

int32_t ConfidenceFromDistanceStretched(int32_t distance) {
    return StretchConfidence(ConfidenceFromDistance(distance));
}
