#pragma once
// Growth and release of the page result's lists. Arrays come from the engine arena (heap blocks
// for the larger ones); memory that cannot be had is an engine fault.

#include <cstdint>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/result/page_result.h"

// Makes room for one more record of a list that grows by step and returns the slot after the
// last record (zero); the count is the caller's to raise.
template <class T> T* ReserveResultItem(ResultCapacityList<T>& list, int32_t step) {
    ArenaReserveItem(list.items, list.count, list.capacity, step);
    return &list.items[list.count];
}

// Appends one zeroed record to a list that grows a record at a time and returns it.
template <class T> T* AppendResultItem(ResultList<T>& list) {
    const int32_t grown = list.count + 1;
    const int32_t ok = list.items == nullptr ? ArenaAllocArray(list.items, grown)
                                             : ArenaResizeArrayOf(list.items, list.count, grown);
    if (ok == 0)
        FailHeap();
    list.count = grown;
    return &list.items[grown - 1];
}

// Allocates a list of count zeroed records (count 1 or more).
template <class T> void AllocResultList(ResultList<T>& list, int32_t count) {
    if (ArenaAllocArray(list.items, count) == 0)
        FailHeap();
    list.count = count;
}

// Frees a list's array (heap blocks only; arena blocks go with the arena) and empties it.
template <class T> void FreeResultList(ResultList<T>& list) {
    ArenaFreeArray(list.items);
    list.count = 0;
}
template <class T> void FreeResultList(ResultCapacityList<T>& list) {
    ArenaFreeArray(list.items);
    list.count = 0;
    list.capacity = 0;
}
