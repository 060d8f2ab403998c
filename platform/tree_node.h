#pragma once
// A tree of named nodes with text values. Nodes and child lists come from the small-object pool;
// a node owns its child list and a list owns its nodes, so deleting the root frees the tree.

#include "platform/unistring.h"

#include <cstddef>
#include <cstdint>

// The base list: an array of items, whether the list owns the array, and the count. The base
// releases nothing; typed lists release their items.
class AList {
public:
    AList() = default;
    AList(const AList&) = delete;
    AList& operator=(const AList&) = delete;
    virtual ~AList();

    int32_t Count() const { return count_; }
    // Calls the release operation on every item, clears its slot, frees the item array when the
    // list owns it, and empties the list.
    void Clear();

protected:
    virtual void ReleaseItem(void* item);
    void AddItem(void* item);
    void* ItemAt(int32_t index) const { return items_[index]; }

private:
    void** items_ = nullptr;
    bool ownsArray_ = false;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

// A list that owns its items and deletes them when released.
template <typename Item> class TAList : public AList {
public:
    ~TAList() override { Clear(); }
    void Add(Item* item) { AddItem(item); }
    Item* At(int32_t index) const { return static_cast<Item*>(ItemAt(index)); }

protected:
    void ReleaseItem(void* item) override { delete static_cast<Item*>(item); }
};

struct TreeNode;

// The children of a node.
class TreeNodeList : public TAList<TreeNode> {
public:
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
};

struct TreeNode {
    UniString name;
    UniString value;
    TreeNodeList* children = nullptr; // owned

    TreeNode() = default;
    TreeNode(const UniString& nodeName, const UniString& nodeValue)
        : name(nodeName), value(nodeValue) {}
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;
    ~TreeNode();

    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
};
