#pragma once
// A pool for small fixed-size objects (the tree's nodes and lists): 26 size classes of 4-byte
// steps, class (size - 1) / 4, for sizes 1 to 104 bytes. Each class keeps chunks of 32,768
// bytes on two lists, chunks with free blocks and full chunks; a chunk is returned to the heap
// when its last block is freed. One lock guards all classes.

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kPoolClassCount = 26;
inline constexpr size_t kPoolMaxSize = 104;
inline constexpr size_t kPoolChunkBytes = 32768;

// A block of at least size bytes, aligned for pointers. Sizes outside the pool's classes come
// from the heap (std::malloc). Returns null when memory runs out.
void* Pool_Alloc(size_t size);

// Returns block to the pool of its size class. False when no chunk of that class contains block;
// the caller then frees it with the heap (std::free).
bool Pool_Free(void* block, size_t size);

// Pool_Free, falling back to the heap for a block the pool did not give.
void Pool_Release(void* block, size_t size);
