#pragma once
// The engine's allocator. Small blocks (up to 512 bytes) are carved one after another from one
// zeroed 32 MB block and never freed singly; larger blocks, and every block once the arena is
// full or absent, come from the C heap. A free first asks whether the block is the arena's and
// frees heap blocks only; ResetEngine drops the whole arena after a page.

#include <cstdint>

#include "engine/core/engine_fault.h"

// Creates the arena when absent: 1 when it exists afterwards, 0 when memory failed (the engine
// then works from the C heap).
int32_t ArenaCreate();
// Frees the arena's block and tables; every arena block becomes invalid.
void ArenaRelease();
// True when the address lies inside the arena's block.
bool IsArenaBlock(const void* block);

// Stores a block of size bytes (1 for a size of 0 or less) in the slot: 1, or 0 when memory
// failed (the slot then holds null). Arena blocks are zero; heap blocks are not.
int32_t ArenaAlloc(void** slot, int32_t size);
// ArenaAlloc, with heap blocks zeroed as well.
int32_t ArenaAllocZeroed(void** slot, int32_t size);
// Replaces the array in the slot by one of newCount elements, keeping min(old, new) elements
// and zeroing the rest: 1, or 0 when memory failed (the old array stays). An empty slot is an
// engine fault.
int32_t ArenaResizeArray(void** slot, int32_t elementSize, int32_t oldCount, int32_t newCount);
// Resizes the block in the slot to newSize bytes, keeping its contents (a grown tail is zeroed
// for arena blocks): 1, or 0 when memory failed (the old block stays).
int32_t ArenaRealloc(void** slot, int32_t newSize);
// Frees the block in the slot when it is a heap block and clears the slot.
void ArenaFree(void** slot);

// Typed forms for array slots. Element counts are multiplied in 64 bits; a size that does not
// fit an int32 is a memory failure.
template <class T> int32_t ArenaAllocArray(T*& slot, int64_t count, bool zeroed = true) {
    int64_t bytes = count * static_cast<int64_t>(sizeof(T));
    void* block = nullptr;
    int32_t ok = bytes > INT32_MAX ? 0
                 : zeroed          ? ArenaAllocZeroed(&block, static_cast<int32_t>(bytes))
                                   : ArenaAlloc(&block, static_cast<int32_t>(bytes));
    slot = static_cast<T*>(block);
    return ok;
}
template <class T> int32_t ArenaResizeArrayOf(T*& slot, int32_t oldCount, int32_t newCount) {
    void* block = slot;
    int32_t ok = ArenaResizeArray(&block, static_cast<int32_t>(sizeof(T)), oldCount, newCount);
    slot = static_cast<T*>(block);
    return ok;
}
template <class T> void ArenaFreeArray(T*& slot) {
    void* block = const_cast<void*>(static_cast<const void*>(slot));
    ArenaFree(&block);
    slot = nullptr;
}

// Makes room for one more element of an array of count elements that grows by step: capacity
// is raised with it. Memory that cannot be had is a heap failure.
template <class T>
void ArenaReserveItem(T*& items, int32_t count, int32_t& capacity, int32_t step) {
    if (count < capacity)
        return;
    const int32_t grown = capacity + step;
    const int32_t ok = items == nullptr ? ArenaAllocArray(items, grown)
                                        : ArenaResizeArrayOf(items, capacity, grown);
    if (ok == 0)
        FailHeap();
    capacity = grown;
}

// A scratch array of one engine function, freed however the function ends (a fault unwinds
// through it).
template <class T> class ArenaScratch {
public:
    explicit ArenaScratch(int64_t count, bool zeroed = true) {
        if (ArenaAllocArray(data_, count, zeroed) == 0)
            FailHeap();
    }
    ~ArenaScratch() { ArenaFreeArray(data_); }
    ArenaScratch(const ArenaScratch&) = delete;
    ArenaScratch& operator=(const ArenaScratch&) = delete;
    T* get() const { return data_; }
    T& operator[](int64_t i) const { return data_[i]; }

private:
    T* data_ = nullptr;
};
