#include "platform/heap_blocks.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Every block starts with this header; the caller's pointer is the byte after it. The header
// keeps the exact size (the C heap reports only a rounded-up one) and a mark that shows a block
// was ours and is intact.
struct alignas(std::max_align_t) BlockHeader {
    size_t size;
    uint64_t mark;
};
constexpr uint64_t kLiveMark = 0x5347484541504B4Bull; // "SGHEAPKK"

// Set when a block handed to these functions had a damaged header.
std::atomic<bool> damageSeen{false};

BlockHeader* HeaderOf(const void* block) {
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                          sizeof(BlockHeader));
}

void* PayloadOf(BlockHeader* header) {
    return reinterpret_cast<char*>(header) + sizeof(*header);
}

bool Intact(const void* block) {
    if (block == nullptr)
        return true;
    if (HeaderOf(block)->mark == kLiveMark)
        return true;
    damageSeen = true;
    return false;
}

// Resizes (or allocates, for null) to n bytes; null when memory runs out, the old block intact.
void* Resize(void* block, size_t n) {
    BlockHeader* old = block ? HeaderOf(block) : nullptr;
    auto* header = static_cast<BlockHeader*>(std::realloc(old, sizeof(BlockHeader) + n));
    if (header == nullptr)
        return nullptr;
    header->size = n;
    header->mark = kLiveMark;
    return PayloadOf(header);
}

} // namespace

bool Heap_AllocBlock(void*& block, size_t n) {
    void* fresh = Resize(nullptr, n);
    if (fresh == nullptr)
        return false;
    block = fresh;
    return true;
}

size_t Heap_SizeOf(const void* block) {
    if (block == nullptr || !Intact(block))
        return 0;
    return HeaderOf(block)->size;
}

void Heap_FreeBlock(void*& block) {
    if (block == nullptr)
        return;
    if (Intact(block)) {
        BlockHeader* header = HeaderOf(block);
        header->mark = 0;
        std::free(header);
    }
    block = nullptr;
}

bool Heap_MidExtendBlock(void*& block, int64_t offset, int64_t delta) {
    if (!Intact(block))
        return false;
    const auto size = static_cast<int64_t>(Heap_SizeOf(block));
    if (offset < 0 || offset > size || (delta < 0 && -delta > offset))
        return false;
    const int64_t tail = size - offset;
    if (delta == 0)
        return block != nullptr || Heap_AllocBlock(block, 0);
    if (delta < 0) {
        char* bytes = static_cast<char*>(block);
        std::memmove(bytes + offset + delta, bytes + offset, static_cast<size_t>(tail));
        void* shrunk = Resize(block, static_cast<size_t>(size + delta));
        // Shrinking in place cannot really fail; if it does, the block keeps its old size with
        // the tail already moved down, which the recorded size still covers.
        if (shrunk != nullptr)
            block = shrunk;
        return shrunk != nullptr;
    }
    void* grown = Resize(block, static_cast<size_t>(size + delta));
    if (grown == nullptr)
        return false;
    char* bytes = static_cast<char*>(grown);
    std::memmove(bytes + offset + delta, bytes + offset, static_cast<size_t>(tail));
    block = grown;
    return true;
}

bool Heap_Check() {
    return !damageSeen;
}
