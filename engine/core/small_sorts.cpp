/*
 * Sorting helpers. Values are ordered by their signed low 16 bits, either with std::sort or with
 * an insertion sort that keeps equal keys in their original order. Five-int records are ordered by
 * their first two fields, and SortRecords is a thin wrapper over qsort. A count of 0 or 1 leaves
 * the array as it is.
 */
#include "engine/core/small_sorts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

int16_t LowHalf(int32_t v) {
    // Only the low 16 bits take part in the comparison, and 0xFFFF reads as -1, so it sorts before
    // 0.
    return static_cast<int16_t>(v & 0xFFFF);
}

bool LowHalfBefore(int32_t a, int32_t b) {
    return LowHalf(a) < LowHalf(b);
}

} // namespace

void SortByLowHalf(int32_t* values, int32_t n) {
    // std::sort is not stable, so values with equal low halves may change order;
    // InsertionSortByLowHalf keeps them in order.
    if (n > 1)
        std::sort(values, values + n, LowHalfBefore);
}

void InsertionSortByLowHalf(int32_t* values, int32_t n) {
    for (int32_t i = 1; i < n; ++i) {
        int32_t v = values[i];
        int32_t j = i;
        for (; j > 0 && LowHalf(values[j - 1]) > LowHalf(v); --j)
            values[j] = values[j - 1];
        values[j] = v;
    }
}

void InsertionSortPairs(int32_t* records, int32_t n) {
    constexpr int32_t kFields = 5;
    for (int32_t i = 1; i < n; ++i) {
        int32_t record[kFields];
        std::memcpy(record, records + i * kFields, sizeof record);
        int32_t j = i;
        for (; j > 0; --j) {
            const int32_t* previous = records + (j - 1) * kFields;
            bool after =
                previous[0] > record[0] || (previous[0] == record[0] && previous[1] > record[1]);
            if (!after)
                break;
            std::memcpy(records + j * kFields, previous, sizeof record);
        }
        std::memcpy(records + j * kFields, record, sizeof record);
    }
}

void SortRecords(void* records, int32_t n, int32_t size, int (*compare)(const void*, const void*)) {
    if (n > 1)
        std::qsort(records, static_cast<size_t>(n), static_cast<size_t>(size), compare);
}
