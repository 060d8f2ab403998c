/*
 * MatchSymbolDescription walks a description's entries to the end entry, reads the prototype count
 * and offsets stored after it, and scores each prototype through CompareSegmentLists. That
 * function pairs row lists, then column lists, through SegmentListDistance and removes half of a
 * linear trend from the per-list drifts with FitDriftLine. It then divides the summed drift and
 * mismatch by the prototype's run count to get a graded distance. The best grade, then the least
 * distance, gives the 0-100 score.
 */
#include "recognition/driver/segment_lists.h"

#include "platform/error_messages.h"
#include "recognition/driver/symbol_data.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kMsgNoMusicBlock = 10251;
constexpr double kMostDriftSlope = 0.095;
// Lists per pass: a list count is one byte.
constexpr int32_t kMostLists = 256;

inline int32_t ReadUInt16(const uint8_t* p) {
    return p[0] | p[1] << 8;
}

inline int32_t ReadInt32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

// The end entry of the entries.
const uint8_t* FindEndEntry(const uint8_t* entries) {
    const uint8_t* entry = entries;
    // Each step uses the entry's length byte, and the bytes after the end entry hold the prototype
    // count at +4 and the offsets from +8.
    while (entry[0] != kEntryEnd)
        entry += entry[1];
    return entry;
}

// Removes half of a steady trend along the lists from their drifts.
void RemoveDriftTrend(int32_t* drift, int32_t count) {
    int32_t index[kMostLists];
    for (int32_t i = 0; i < count; ++i)
        index[i] = i;
    double slope = 0;
    double intercept = 0;
    // With fewer than two lists no line exists, and the drifts stay as they are.
    if (!FitDriftLine(index, drift, count, &slope, &intercept))
        return;
    for (int32_t i = 0; i < count; ++i) {
        // The line is doubled before truncation and an odd difference is rounded away from zero,
        // so e / 2 is the drift less the line. The mean with the old drift then removes half the
        // trend: a drift of 10 against a line value of 4 gives e = 12 and (6 + 10) / 2 = 8.
        const int32_t trend = static_cast<int32_t>(2 * (slope * i + intercept));
        int32_t e = 2 * drift[i] - trend;
        if (e % 2 != 0)
            e += e > 0 ? 1 : -1;
        drift[i] = (e / 2 + drift[i]) / 2;
    }
}

} // namespace

DescriptionThresholds ReadDescriptionThresholds(const uint8_t* entries) {
    DescriptionThresholds thresholds = {0, static_cast<int32_t>(kNoDistance)};
    for (const uint8_t* entry = entries; entry[0] != kEntryEnd; entry += entry[1]) {
        // A later code-10 entry overrides an earlier one; safe sits at bytes 2-3 and maybe at
        // bytes 4-5.
        if (entry[0] == kEntryThresholds)
            thresholds = {ReadUInt16(entry + 2), ReadUInt16(entry + 4)};
    }
    return thresholds;
}

void UnpackSegmentList(const uint8_t* runList, SegmentList* out) {
    // A length byte of at most 255 allows at most 62 runs, inside the list capacity.
    const int32_t count = (runList[0] - 4) / 4;
    out->count = count;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* run = runList + 4 + 4 * i;
        // Packed run bytes are kind, centre, length, position, and any nonzero kind counts as ink.
        out->runs[i] = {run[0] != 0 ? 1 : 0, run[1], run[3], run[2]};
    }
}

int32_t SegmentListDistance(const uint8_t* prototypeList, const uint8_t* glyphList,
                            int32_t* mismatch, int32_t* runs, SegmentList* a, SegmentList* b) {
    UnpackSegmentList(prototypeList, a);
    UnpackSegmentList(glyphList, b);
    *mismatch = 0;
    *runs = a->count;
    int32_t drift = 0;
    for (int32_t i = 0; i < a->count; ++i) {
        const SegmentRun& p = a->runs[i];
        uint32_t best = kNoDistance;
        const SegmentRun* partner = nullptr;
        for (int32_t j = 0; j < b->count; ++j) {
            const SegmentRun& q = b->runs[j];
            if (q.kind != p.kind)
                continue;
            const int32_t dl = std::abs(p.length - q.length);
            const int32_t d = dl + std::abs(p.centre - q.centre);
            if (static_cast<uint32_t>(d) < best) {
                partner = &q;
                // A distance of 4 or less counts as exact, so small noise adds nothing.
                best = d > 4 ? d : 0;
                // A partner this close is the one: no later run can be a better explanation.
                if (best == 0 && dl < 10)
                    break;
            }
        }
        if (partner == nullptr) {
            // An unpartnered prototype run longer than 8 adds its whole length as mismatch;
            // shorter runs are ignored.
            if (p.length > 8)
                *mismatch += p.length;
            continue;
        }
        if (best <= 16)
            continue;
        // Past a distance of 16, a run longer than 8 with a centre offset over 4 adds that signed
        // offset to the drift, and a length difference over 4 adds to the mismatch. For example,
        // centre 40 and length 20 against centre 30 and length 12 gives d = 18, adding 10 drift
        // and 8 mismatch.
        if (p.length > 8 && std::abs(p.centre - partner->centre) > 4)
            drift += p.centre - partner->centre;
        const int32_t dl = std::abs(p.length - partner->length);
        if (dl > 4)
            *mismatch += dl;
    }
    return drift;
}

bool FitDriftLine(const int32_t* x, const int32_t* y, int32_t count, double* slope,
                  double* intercept) {
    int64_t sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int32_t i = 0; i < count; ++i) {
        sx += x[i];
        sy += y[i];
        sxx += static_cast<int64_t>(x[i]) * x[i];
        sxy += static_cast<int64_t>(x[i]) * y[i];
    }
    const int64_t n = count;
    // This is n·Σx² − (Σx)², which is zero when there are fewer than two points or all x are
    // equal.
    const int64_t den = n * sxx - sx * sx;
    if (den == 0) {
        *slope = 0;
        *intercept = 0;
        return false;
    }
    *slope = static_cast<double>(n * sxy - sx * sy) / static_cast<double>(den);
    *intercept = static_cast<double>(sxx * sy - sxy * sx) / static_cast<double>(den);
    if (*slope > kMostDriftSlope || *slope < -kMostDriftSlope) {
        *slope = *slope > 0 ? kMostDriftSlope : -kMostDriftSlope;
        *intercept = y[0] - x[0] * *slope;
    }
    return true;
}

uint32_t CompareSegmentLists(const uint8_t* prototype, const uint8_t* glyph, const uint8_t* entries,
                             int32_t* grade, SegmentList* a, SegmentList* b) {
    const DescriptionThresholds thresholds = ReadDescriptionThresholds(entries);
    // Bytes 4 and 5 are the column and row list counts, and a shape differing in either is not
    // compared.
    if (prototype[4] != glyph[4] || prototype[5] != glyph[5])
        return kNoDistance;
    const uint8_t* p = prototype + 8;
    const uint8_t* q = glyph + 8;
    int64_t sum = 0;
    int64_t runTotal = 0;
    // Pass 0: the row lists (byte 5), pass 1: the column lists (byte 4).
    for (int32_t pass = 0; pass < 2; ++pass) {
        const int32_t lists = pass == 0 ? prototype[5] : prototype[4];
        int32_t drift[kMostLists];
        int32_t mismatch[kMostLists];
        for (int32_t i = 0; i < lists; ++i) {
            int32_t runs = 0;
            drift[i] = SegmentListDistance(p, q, &mismatch[i], &runs, a, b);
            runTotal += runs;
            // Both shapes advance in step by their lists' length bytes, and pass 1 continues where
            // pass 0 stopped, so the column lists follow the row lists.
            p += p[0];
            q += q[0];
        }
        RemoveDriftTrend(drift, lists);
        for (int32_t i = 0; i < lists; ++i)
            sum += std::abs(drift[i]) + mismatch[i];
    }
    // The distance is in tenths per prototype run: a sum of 30 over 60 runs gives 5. With no runs
    // it is 65536, above any 16-bit threshold, so grade stays 0.
    const uint32_t distance =
        runTotal > 0 ? static_cast<uint32_t>(10 * sum / runTotal) : kNoDistance;
    *grade = 0;
    if (distance < static_cast<uint32_t>(thresholds.maybe))
        *grade = 1;
    if (distance < static_cast<uint32_t>(thresholds.safe))
        *grade = 2;
    return distance;
}

int32_t MatchSymbolDescription(int32_t descriptionOffset, const uint8_t* glyph, int32_t* grade,
                               SegmentList* a, SegmentList* b) {
    const uint8_t* description = SymbolDescriptionSet.descriptions + descriptionOffset;
    const uint8_t* entries = description + kDescriptionHeadBytes;
    const DescriptionThresholds thresholds = ReadDescriptionThresholds(entries);
    const uint8_t* end = FindEndEntry(entries);
    const int32_t prototypes = ReadInt32(end + 4);
    const uint8_t* offsets = end + 8;
    *grade = 0;
    int32_t bestGrade = 0;
    uint32_t bestDistance = kNoDistance;
    for (int32_t i = 0; i < prototypes; ++i) {
        const uint8_t* prototype = SymbolDescriptionSet.prototypes + ReadInt32(offsets + 4 * i);
        // An incomparable prototype leaves g alone: it must not inherit the previous grade.
        int32_t g = 0;
        const uint32_t d = CompareSegmentLists(prototype, glyph, entries, &g, a, b);
        // A higher grade wins and resets the distance, while an equal grade keeps the smaller
        // distance.
        if (g > bestGrade) {
            bestGrade = g;
            bestDistance = d;
            *grade = g;
        } else if (g == bestGrade && d < bestDistance) {
            bestDistance = d;
        }
    }
    const int64_t distance = bestDistance;
    // Grade 2 means distance < safe, so the subtracted part is 0..9 and the score 91..100: safe 40
    // and distance 13 give 97.
    if (bestGrade == 2)
        return static_cast<int32_t>(100 - 10 * distance / thresholds.safe);
    // Grade 1 means safe <= distance < maybe, so the divisor is positive: safe 40, maybe 80 and
    // distance 60 give 90 - 200 / 40 = 85.
    if (bestGrade == 1)
        return static_cast<int32_t>(90 - 10 * (distance - thresholds.safe) /
                                             (thresholds.maybe - thresholds.safe));
    return 0;
}

const uint8_t* FindDescriptionHeader(int32_t descriptionOffset) {
    const uint8_t* entry =
        SymbolDescriptionSet.descriptions + descriptionOffset + kDescriptionHeadBytes;
    for (; entry[0] != kEntryEnd; entry += entry[1]) {
        if (entry[0] == kEntryHeader)
            return entry + 2;
    }
    ShowResMessage(0, kMsgNoMusicBlock);
    return nullptr;
}
