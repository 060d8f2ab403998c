/*
 * Helpers for the classifier data build's statistics over run lists, with no shared state. They
 * cover rounded division, removing one run from an unpacked SegmentList while its neighbours take
 * over its length, and finding a code-4 line-block entry together with the lists in its range that
 * hold an ink run of the entry's lengths. They also map a row piecewise linearly between two
 * matched spans and chain pointers to packed lists laid end to end. Packed lists are read the way
 * UnpackSegmentList reads them: a length byte, a 4-byte head, then 4-byte runs.
 */
#include "recognition/driver/segment_list_edits.h"

#include <cstring>

int32_t DivideRounded(int32_t a, int32_t b) {
    // Widening to 64 bits keeps 2 * |a| from overflowing, and b is made positive so only the
    // numerator carries the sign; b must be nonzero.
    int64_t num = a;
    int64_t den = b;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // This is |a| / b plus one half, truncated: 7 / 2 gives 16 / 4 = 4, 5 / 3 gives 13 / 6 = 2,
    // and -7 / 2 gives -4.
    const int64_t magnitude = (2 * (num < 0 ? -num : num) + den) / (2 * den);
    return static_cast<int32_t>(num < 0 ? -magnitude : magnitude);
}

int32_t HalveRounded(int32_t x) {
    return DivideRounded(x, 2);
}

int32_t RemoveSegmentAt(const SegmentList* source, SegmentList* target, int32_t k,
                        int32_t* removedHalf) {
    const int32_t count = source->count;
    *removedHalf = 0;
    // k counts from 1, so 0 or anything past the end copies the whole record unchanged and leaves
    // removedHalf at 0.
    if (k <= 0 || k > count) {
        std::memcpy(target, source, sizeof(SegmentList));
        return count;
    }
    const int32_t e = k - 1;
    const SegmentRun* runs = source->runs;
    *removedHalf = runs[e].length / 2;
    if (count == 1) {
        target->count = 0;
        return 0;
    }
    int32_t n = 0;
    // The first run is folded into the second, whose centre is halved and whose length gains the
    // first run's length; the list shrinks by one.
    if (e == 0) {
        SegmentRun first = runs[1];
        first.centre = HalveRounded(first.centre);
        first.length += runs[0].length;
        target->runs[n++] = first;
        for (int32_t i = 2; i < count; ++i)
            target->runs[n++] = runs[i];
    } else if (e == count - 1) {
        for (int32_t i = 0; i < e; ++i)
            target->runs[n++] = runs[i];
        // The last run joins the run before it, whose centre moves to the mean of its own centre
        // and the removed run's centre plus half its length.
        SegmentRun& previous = target->runs[n - 1];
        previous.centre = (previous.centre + runs[e].centre + runs[e].length / 2) / 2;
        previous.length += runs[e].length;
    } else {
        // An inner run merges with both neighbours into one run keeping run e - 1's kind and
        // position, so 5 runs with k = 3 leave run 0, the joined runs 1..3, and run 4.
        for (int32_t i = 0; i < e - 1; ++i)
            target->runs[n++] = runs[i];
        SegmentRun joined = runs[e - 1];
        joined.centre = (runs[e - 1].centre + runs[e + 1].centre) / 2;
        joined.length = runs[e - 1].length + runs[e].length + runs[e + 1].length;
        target->runs[n++] = joined;
        for (int32_t i = e + 2; i < count; ++i)
            target->runs[n++] = runs[i];
    }
    target->count = n;
    return n;
}

namespace {

// First and last list of first..last that holds an ink run of minLength..maxLength.
void FindInkRunLists(const uint8_t* const* lists, int32_t first, int32_t last, int32_t minLength,
                     int32_t maxLength, int32_t* firstHit, int32_t* lastHit) {
    *firstHit = static_cast<int32_t>(kNoDistance);
    *lastHit = static_cast<int32_t>(kNoDistance);
    for (int32_t i = first; i <= last; ++i) {
        const uint8_t* list = lists[i];
        // The length byte counts the 4-byte head; within each 4-byte run, byte 0 is the kind and
        // byte 2 the length.
        const int32_t runs = (list[0] - 4) / 4;
        for (int32_t r = 0; r < runs; ++r) {
            const uint8_t* run = list + 4 + 4 * r;
            if (run[0] != 0 && run[2] >= minLength && run[2] <= maxLength) {
                if (*firstHit == static_cast<int32_t>(kNoDistance))
                    *firstHit = i;
                *lastHit = i;
                // Only whether a list holds a hit matters, so the first hit ends that list's
                // search.
                break;
            }
        }
    }
}

int32_t HoldBelow(int32_t value, int32_t limit) {
    return value < limit ? value : limit - 1;
}

} // namespace

bool FindPartRowRange(int32_t a, int32_t direction, const uint8_t* entries,
                      const uint8_t* const* set1, const uint8_t* const* set2, PartRowRange* range) {
    // Entries are stepped by their length byte up to the code-0 end, and the first matching code-4
    // entry wins. Its bytes 3 and 4 give the run lengths, bytes 5 and 6 the list range, and byte 7
    // the id.
    for (const uint8_t* entry = entries; entry[0] != kEntryEnd; entry += entry[1]) {
        if (entry[0] != kEntryLineBlock || entry[2] != direction || a < entry[5] || a > entry[6])
            continue;
        range->first = entry[5];
        range->last = entry[6];
        range->id = entry[7];
        FindInkRunLists(set1, entry[5], entry[6], entry[3], entry[4], &range->firstHit[0],
                        &range->lastHit[0]);
        range->firstHit[1] = range->lastHit[1] = static_cast<int32_t>(kNoDistance);
        if (range->firstHit[0] != static_cast<int32_t>(kNoDistance))
            FindInkRunLists(set2, entry[5], entry[6], entry[3], entry[4], &range->firstHit[1],
                            &range->lastHit[1]);
        return true;
    }
    return false;
}

int32_t MapRowPiecewise(int32_t x, int32_t limit, int32_t c, int32_t d, int32_t e, int32_t f,
                        int32_t g, int32_t h) {
    constexpr int32_t kNone = static_cast<int32_t>(kNoDistance);
    if (e == kNone || g == kNone)
        return x;
    double mapped;
    if (x < e) {
        // [c, e) onto [c, g)
        if (e <= c)
            mapped = g - 1;
        else if (g <= c)
            mapped = c - 1;
        else
            mapped = c + static_cast<double>(x - c) / (e - c) * (g - c);
    } else if (x <= f) {
        // The matched spans are counted inclusively: e = 10, f = 19, g = 20, h = 39 maps x = 15 to
        // 20 + 5 / 10 * 20 = 30.
        mapped = g + static_cast<double>(x - e) / (f - e + 1) * (h - g + 1);
    } else {
        // (f, d] onto (h, d]
        if (d <= f)
            mapped = h + 1;
        else if (d <= h)
            mapped = d + 1;
        else
            mapped = h + 1 + static_cast<double>(x - f - 1) / (d - f) * (d - h);
    }
    // The cast truncates toward zero, and any result at or above limit becomes limit - 1.
    return HoldBelow(static_cast<int32_t>(mapped), limit);
}

int32_t ChainListPointers(const uint8_t* base, const uint8_t** pointers, int32_t count) {
    const uint8_t* list = base;
    for (int32_t i = 0; i < count; ++i) {
        pointers[i] = list;
        list += list[0];
    }
    return count;
}
