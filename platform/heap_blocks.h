#pragma once
// Growable heap blocks held in a pointer variable. Each block knows its own size, so a caller
// keeps only the pointer; Heap_MidExtend opens or closes a gap inside a block, which is how the
// score's stream buffers grow in steps.

#include <cstddef>
#include <cstdint>

// Allocates n bytes into block (which must hold no block): true on success.
bool Heap_AllocBlock(void*& block, size_t n);
// The size of block in bytes, 0 for null.
size_t Heap_SizeOf(const void* block);
// Frees block and sets it to null; null is allowed.
void Heap_FreeBlock(void*& block);
// Resizes block to size + delta bytes so that the bytes from offset to the old end move by
// delta: a gap of delta bytes opens at offset (delta > 0), or the -delta bytes before offset
// disappear (delta < 0). A null block with offset 0 is allocated. False (the block unchanged)
// when memory runs out or offset and delta do not lie within the block.
bool Heap_MidExtendBlock(void*& block, int64_t offset, int64_t delta);
// True when every block's bookkeeping is intact.
bool Heap_Check();

// Typed forms for the callers' own pointer variables.
template <class T> bool Heap_Alloc(T*& variable, size_t n) {
    void* block = variable;
    bool ok = Heap_AllocBlock(block, n);
    variable = static_cast<T*>(block);
    return ok;
}
template <class T> size_t Heap_Size(T* variable) {
    return Heap_SizeOf(variable);
}
template <class T> void Heap_Free(T*& variable) {
    void* block = variable;
    Heap_FreeBlock(block);
    variable = nullptr;
}
// Moves a non-null block from one variable to another and clears the source.
template <class T> void Heap_Take(T*& from, T*& to) {
    if (from == nullptr)
        return;
    to = from;
    from = nullptr;
}
template <class T> bool Heap_MidExtend(T*& variable, int64_t offset, int64_t delta) {
    void* block = variable;
    bool ok = Heap_MidExtendBlock(block, offset, delta);
    variable = static_cast<T*>(block);
    return ok;
}
