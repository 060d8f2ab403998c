/*
 * Derives the stave size units from a stave record and keeps them in three globals, which hold 1
 * until SetStaveUnits first runs and afterwards hold the values of the last stave passed to it, so
 * a caller sets them before reading. The group functions walk the stave array forward from a
 * group's first index while the group value stays the same. ClusterAverage picks the value with
 * the most neighbours within tolerance and averages that cluster.
 */
#include "recognition/interpret/stave_units.h"

#include "recognition/interpret/handwriting_modes.h"
#include "score/score_record.h"

#include <cstdlib>

int32_t StaveUnit = 1;
int32_t HalfStaveUnit = 1;
float StaveUnitExact = 1.0f;

namespace {

// A whole number rounded up by halves, held at 1 or more.
int32_t HalveRoundingUp(int32_t q) {
    // Odd values round up, so 7 and 8 both give 4; a zero or negative result becomes 1.
    int32_t half = (q & 1) != 0 ? (q + 1) / 2 : q / 2;
    return half < 1 ? 1 : half;
}

// The resolution a stave of one to three lines is measured by.
int32_t StaveResolution() {
    return HandwrittenBarMode != 0 ? kBarLayoutDpi : RecognitionPageRecord.resolution;
}

} // namespace

void SetStaveUnits(const StaveRecord* staves, int32_t staveIndex) {
    const StaveRecord& stave = staves[staveIndex];
    int32_t height = stave.bottom - stave.top;
    switch (stave.staveKind) {
    case kStaveFiveLine:
    case kStaveTablature: {
        // Six-line tablature staves are taller for the same note size: 3 % instead of 4 %.
        int32_t percent = stave.staveKind == kStaveTablature && stave.lineCount == 6 ? 3 : 4;
        // Example: height 90 at 4 % gives 2·4·90/100 = 7, halved up to 4; 4·90/100 = 3, halved up
        // to 2; the exact unit is 3.6.
        StaveUnit = HalveRoundingUp(2 * percent * height / 100);
        HalfStaveUnit = HalveRoundingUp(percent * height / 100);
        StaveUnitExact = static_cast<float>(height) * static_cast<float>(percent) / 100.0f;
        break;
    }
    case kStaveFewLines: {
        // Example: 300 dpi gives 300/50 = 6 halved to 3, 300/100 = 3 halved up to 2, and the exact
        // unit 3.0.
        int32_t dpi = StaveResolution();
        StaveUnit = HalveRoundingUp(dpi / 50);
        HalfStaveUnit = HalveRoundingUp(dpi / 100);
        StaveUnitExact = static_cast<float>(dpi) / 100.0f;
        break;
    }
    default:
        break;
    }
}

int32_t FindStaveInGroup(const StaveRecord* staves, int32_t staveCount, int32_t groupStart,
                         int32_t n) {
    if (groupStart < 0 || groupStart >= staveCount)
        return -1;
    int16_t group = staves[groupStart].group;
    // The walk stops at the first record of another group, so a group's records must be contiguous
    // from groupStart.
    for (int32_t i = groupStart; i < staveCount && staves[i].group == group; ++i)
        if (staves[i].groupPosition == n + 1)
            return i;
    return -1;
}

int32_t CountStavesInGroup(const StaveRecord* staves, int32_t staveCount, int32_t groupStart) {
    if (groupStart < 0 || groupStart >= staveCount)
        return 0;
    int16_t group = staves[groupStart].group;
    int32_t count = 0;
    for (int32_t i = groupStart; i < staveCount && staves[i].group == group; ++i)
        if (staves[i].staveKind == kStaveFiveLine || staves[i].staveKind == kStaveFewLines)
            ++count;
    return count;
}

int32_t ClusterAverage(const int32_t* values, int32_t count, int32_t tolerance) {
    int32_t bestCount = 0;
    int64_t bestSum = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t members = 0;
        int64_t sum = 0;
        for (int32_t j = 0; j < count; ++j)
            if (std::llabs(int64_t{values[i]} - values[j]) <= tolerance) {
                ++members;
                sum += values[j];
            }
        // Only a strictly larger cluster replaces the best one, so ties keep the earlier value's
        // cluster. Example: 10, 11, 30 with tolerance 2 gives 21 / 2 = 10.
        if (members > bestCount) {
            bestCount = members;
            bestSum = sum;
        }
    }
    return bestCount > 0 ? static_cast<int32_t>(bestSum / bestCount) : 0;
}
