#include "platform/small_object_pool.h"

#include <cstdlib>
#include <mutex>

namespace {

struct PoolChunk {
    PoolChunk* next;
    void* freeBlocks; // each free block holds the address of the next
    int32_t blocksInUse;
};

// Blocks start on a 16-byte boundary behind the header and step by the class size rounded up to
// pointer alignment, so that a free block can hold its link and objects keep their alignment.
constexpr size_t kFirstBlockOffset = (sizeof(PoolChunk) + 15) & ~size_t{15};

struct PoolClassLists {
    PoolChunk* withFreeBlocks[kPoolClassCount];
    PoolChunk* full[kPoolClassCount];
};

// Zero-initialised before any code runs, so the pool works during static construction.
PoolClassLists gPoolLists;

std::mutex& PoolMutex() {
    static std::mutex mutex;
    return mutex;
}

bool InPool(size_t size) {
    return size >= 1 && size <= kPoolMaxSize;
}

int32_t ClassOf(size_t size) {
    return static_cast<int32_t>((size - 1) / 4);
}

size_t BlockStride(int32_t sizeClass) {
    const size_t bytes = static_cast<size_t>(sizeClass + 1) * 4;
    return (bytes + alignof(void*) - 1) & ~(alignof(void*) - 1);
}

PoolChunk* CreateChunk(int32_t sizeClass) {
    auto* chunk = static_cast<PoolChunk*>(std::malloc(kPoolChunkBytes));
    if (chunk == nullptr) {
        return nullptr;
    }
    const size_t stride = BlockStride(sizeClass);
    char* base = reinterpret_cast<char*>(chunk);
    const size_t blockCount = (kPoolChunkBytes - kFirstBlockOffset) / stride;
    void* head = nullptr;
    // Threaded from the end so that blocks are handed out in address order.
    for (size_t i = blockCount; i-- > 0;) {
        char* block = base + kFirstBlockOffset + i * stride;
        *reinterpret_cast<void**>(block) = head;
        head = block;
    }
    chunk->next = nullptr;
    chunk->freeBlocks = head;
    chunk->blocksInUse = 0;
    return chunk;
}

bool Contains(const PoolChunk* chunk, const void* block) {
    const char* begin = reinterpret_cast<const char*>(chunk);
    const char* address = static_cast<const char*>(block);
    return address >= begin && address < begin + kPoolChunkBytes;
}

// Unlinks and returns the chunk of list that contains block, or null.
PoolChunk* TakeChunkContaining(PoolChunk*& list, const void* block) {
    for (PoolChunk** link = &list; *link != nullptr; link = &(*link)->next) {
        PoolChunk* chunk = *link;
        if (Contains(chunk, block)) {
            *link = chunk->next;
            chunk->next = nullptr;
            return chunk;
        }
    }
    return nullptr;
}

} // namespace

void* Pool_Alloc(size_t size) {
    if (!InPool(size)) {
        return std::malloc(size == 0 ? 1 : size);
    }
    const int32_t sizeClass = ClassOf(size);
    std::lock_guard<std::mutex> lock(PoolMutex());
    PoolChunk*& withFree = gPoolLists.withFreeBlocks[sizeClass];
    if (withFree == nullptr) {
        withFree = CreateChunk(sizeClass);
        if (withFree == nullptr) {
            return nullptr;
        }
    }
    PoolChunk* chunk = withFree;
    void* block = chunk->freeBlocks;
    chunk->freeBlocks = *static_cast<void**>(block);
    ++chunk->blocksInUse;
    if (chunk->freeBlocks == nullptr) {
        withFree = chunk->next;
        chunk->next = gPoolLists.full[sizeClass];
        gPoolLists.full[sizeClass] = chunk;
    }
    return block;
}

bool Pool_Free(void* block, size_t size) {
    if (block == nullptr || !InPool(size)) {
        return false;
    }
    const int32_t sizeClass = ClassOf(size);
    std::lock_guard<std::mutex> lock(PoolMutex());
    PoolChunk* chunk = TakeChunkContaining(gPoolLists.withFreeBlocks[sizeClass], block);
    if (chunk == nullptr) {
        chunk = TakeChunkContaining(gPoolLists.full[sizeClass], block);
    }
    if (chunk == nullptr) {
        return false;
    }
    *static_cast<void**>(block) = chunk->freeBlocks;
    chunk->freeBlocks = block;
    if (--chunk->blocksInUse == 0) {
        std::free(chunk);
        return true;
    }
    // Either way the chunk now has a free block: it goes to the front of that list.
    chunk->next = gPoolLists.withFreeBlocks[sizeClass];
    gPoolLists.withFreeBlocks[sizeClass] = chunk;
    return true;
}

void Pool_Release(void* block, size_t size) {
    if (!Pool_Free(block, size)) {
        std::free(block);
    }
}
