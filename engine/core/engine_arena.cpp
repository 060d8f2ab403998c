/*
 * Hands out engine blocks from one zeroed arena and falls back to the C heap when the arena is
 * missing, full or out of table slots, or the block is too large. Arena blocks are bump-allocated:
 * a header before each block holds its table number, and the tables record its address, rounded
 * size and requested size. Blocks are never returned one by one. IsArenaBlock tells arena blocks
 * from heap blocks by address, so freeing and resizing check it first.
 */
#include "engine/core/engine_arena.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"

EngineArenaState EngineArena = {};

namespace {

// The arena stands only when the block and all three tables were had; otherwise nothing of it
// is kept and the engine works from the C heap.
void FreeArenaParts() {
    std::free(EngineArena.start);
    std::free(EngineArena.blockAddress);
    std::free(EngineArena.roundedSize);
    std::free(EngineArena.requestedSize);
    EngineArena = {};
}

int32_t RoundToGranule(int32_t size) {
    // The mask requires kArenaGranule to be a power of two; the result is the next multiple of it.
    return (size + kArenaGranule - 1) & ~(kArenaGranule - 1);
}

// The table entry of an arena block.
int32_t ArenaBlockNumber(const void* block) {
    int32_t number;
    // The table number is copied from the header just before the block; memcpy makes no assumption
    // about the header's alignment.
    std::memcpy(&number, static_cast<const uint8_t*>(block) - kArenaBlockHeader, sizeof number);
    return number;
}

} // namespace

int32_t ArenaCreate() {
    // A second call keeps the existing arena and reports success.
    if (EngineArena.start != nullptr)
        return 1;
    // calloc hands out zero pages lazily, so the zeroed 32 MB costs only the pages a page uses.
    EngineArena.start = static_cast<uint8_t*>(std::calloc(kArenaBytes, 1));
    EngineArena.blockAddress = static_cast<void**>(std::calloc(kArenaMaxBlocks, sizeof(void*)));
    EngineArena.roundedSize =
        static_cast<uint16_t*>(std::calloc(kArenaMaxBlocks, sizeof(uint16_t)));
    EngineArena.requestedSize =
        static_cast<uint16_t*>(std::calloc(kArenaMaxBlocks, sizeof(uint16_t)));
    if (EngineArena.start == nullptr || EngineArena.blockAddress == nullptr ||
        EngineArena.roundedSize == nullptr || EngineArena.requestedSize == nullptr) {
        FreeArenaParts();
        return 0;
    }
    // end is the last byte, inclusive, matching the <= in IsArenaBlock.
    EngineArena.end = EngineArena.start + kArenaBytes - 1;
    return 1;
}

void ArenaRelease() {
    FreeArenaParts();
}

bool IsArenaBlock(const void* block) {
    const uint8_t* p = static_cast<const uint8_t*>(block);
    return EngineArena.start != nullptr && p >= EngineArena.start && p <= EngineArena.end;
}

int32_t ArenaAlloc(void** slot, int32_t size) {
    int32_t s = size <= 0 ? 1 : size;
    if (s <= kArenaLargestBlock && EngineArena.start != nullptr) {
        int32_t r = RoundToGranule(s);
        // usedBytes only grows, so each block starts right after the previous one's header and
        // rounded size.
        if (int64_t{EngineArena.usedBytes} + kArenaBlockHeader + r <= kArenaBytes &&
            EngineArena.blockCount < kArenaMaxBlocks) {
            int32_t k = EngineArena.blockCount;
            uint8_t* header = EngineArena.start + EngineArena.usedBytes;
            std::memcpy(header, &k, sizeof k);
            void* block = header + kArenaBlockHeader;
            EngineArena.blockAddress[k] = block;
            EngineArena.roundedSize[k] = static_cast<uint16_t>(r);
            EngineArena.requestedSize[k] = static_cast<uint16_t>(s);
            EngineArena.usedBytes += r + kArenaBlockHeader;
            EngineArena.blockCount += 1;
            *slot = block;
            return 1;
        }
    }
    *slot = std::malloc(static_cast<size_t>(s));
    return *slot != nullptr ? 1 : 0;
}

int32_t ArenaAllocZeroed(void** slot, int32_t size) {
    if (ArenaAlloc(slot, size) == 0)
        return 0;
    // Arena blocks are zero already: the block is zeroed once and no byte is handed out twice.
    if (!IsArenaBlock(*slot))
        std::memset(*slot, 0, static_cast<size_t>(size <= 0 ? 1 : size));
    return 1;
}

int32_t ArenaResizeArray(void** slot, int32_t elementSize, int32_t oldCount, int32_t newCount) {
    CheckEnginePointer(*slot);
    int64_t bytes = int64_t{elementSize} * newCount;
    void* fresh = nullptr;
    // On failure the old array stays in place. Otherwise the kept elements are copied and the rest
    // zeroed: with elementSize 8, going from 4 to 6 elements copies 32 bytes and zeroes 16.
    if (bytes > INT32_MAX || ArenaAlloc(&fresh, static_cast<int32_t>(bytes)) == 0)
        return 0;
    int32_t kept = oldCount < newCount ? oldCount : newCount;
    if (kept > 0)
        std::memcpy(fresh, *slot, static_cast<size_t>(kept) * elementSize);
    if (newCount > kept)
        std::memset(static_cast<uint8_t*>(fresh) + static_cast<size_t>(kept) * elementSize, 0,
                    static_cast<size_t>(newCount - kept) * elementSize);
    ArenaFree(slot);
    *slot = fresh;
    return 1;
}

int32_t ArenaRealloc(void** slot, int32_t newSize) {
    int32_t s = newSize <= 0 ? 1 : newSize;
    if (*slot == nullptr)
        return ArenaAllocZeroed(slot, s);
    // A heap block is resized by realloc, whose new tail is not zeroed.
    if (!IsArenaBlock(*slot)) {
        void* grown = std::realloc(*slot, static_cast<size_t>(s));
        if (grown == nullptr)
            return 0;
        *slot = grown;
        return 1;
    }
    int32_t k = ArenaBlockNumber(*slot);
    // A block that still fits its rounded size stays in place and records only the new size, so a
    // later move copies just that many bytes.
    if (s <= EngineArena.roundedSize[k]) {
        EngineArena.requestedSize[k] = static_cast<uint16_t>(s);
        return 1;
    }
    void* moved = nullptr;
    if (ArenaAllocZeroed(&moved, s) == 0)
        return 0;
    // The old arena block is left as it was, and the moved block may be on the heap when the arena
    // is full.
    std::memcpy(moved, *slot, EngineArena.requestedSize[k]);
    *slot = moved;
    return 1;
}

void ArenaFree(void** slot) {
    if (*slot == nullptr)
        return;
    // Arena blocks only lose the slot; their space comes back only when ArenaRelease drops the
    // whole arena.
    if (!IsArenaBlock(*slot))
        std::free(*slot);
    *slot = nullptr;
}
