/*
 * Gives the list base a pointer array that grows as items are added, and routes node and
 * child-list allocation through the small-object pool, turning an exhausted pool into
 * std::bad_alloc. Deleting a node deletes its child list. That list's typed destructor clears it,
 * which deletes each child node in turn, so deleting the root frees the whole tree.
 */
#include "platform/tree_node.h"

#include "platform/small_object_pool.h"

#include <cstdlib>
#include <new>

namespace {

void* AllocatePooled(size_t size) {
    void* block = Pool_Alloc(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

} // namespace

AList::~AList() {
    if (ownsArray_) {
        std::free(items_);
    }
}

void AList::ReleaseItem(void*) {}

void AList::Clear() {
    for (int32_t i = 0; i < count_; ++i) {
        void* item = items_[i];
        // The slot is emptied before the release, so the list never holds a pointer to an item
        // already deleted.
        items_[i] = nullptr;
        ReleaseItem(item);
    }
    if (ownsArray_) {
        std::free(items_);
    }
    items_ = nullptr;
    ownsArray_ = false;
    count_ = 0;
    capacity_ = 0;
}

void AList::AddItem(void* item) {
    if (count_ == capacity_) {
        // Capacity doubles from 4: 0 -> 4 -> 8 -> 16 slots, with the old items copied across
        // before the old array is freed.
        const int32_t capacity = capacity_ == 0 ? 4 : capacity_ * 2;
        void** items =
            static_cast<void**>(std::malloc(sizeof(void*) * static_cast<size_t>(capacity)));
        if (items == nullptr) {
            throw std::bad_alloc();
        }
        for (int32_t i = 0; i < count_; ++i) {
            items[i] = items_[i];
        }
        if (ownsArray_) {
            std::free(items_);
        }
        items_ = items;
        ownsArray_ = true;
        capacity_ = capacity;
    }
    items_[count_++] = item;
}

void* TreeNodeList::operator new(size_t size) {
    return AllocatePooled(size);
}

void TreeNodeList::operator delete(void* block, size_t size) {
    Pool_Release(block, size);
}

TreeNode::~TreeNode() {
    delete children;
}

void* TreeNode::operator new(size_t size) {
    return AllocatePooled(size);
}

void TreeNode::operator delete(void* block, size_t size) {
    Pool_Release(block, size);
}
