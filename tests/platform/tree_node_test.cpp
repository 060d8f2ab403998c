#include "platform/tree_node.h"
#include "platform/small_object_pool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

struct Counted {
    static int32_t alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int32_t Counted::alive = 0;

} // namespace

TEST(SmallObjectPool, BlocksComeBackAndChunksAreReturned) {
    // More blocks than one chunk holds, so several chunks fill and empty again.
    std::vector<void*> blocks;
    std::set<void*> distinct;
    for (int32_t i = 0; i < 5000; ++i) {
        void* block = Pool_Alloc(12);
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(void*), 0u);
        std::memset(block, 0xAB, 12);
        blocks.push_back(block);
        distinct.insert(block);
    }
    EXPECT_EQ(distinct.size(), blocks.size());
    // A block freed from a full chunk is the next one given out.
    ASSERT_TRUE(Pool_Free(blocks[10], 12));
    EXPECT_EQ(Pool_Alloc(12), blocks[10]);
    for (void* block : blocks) {
        EXPECT_TRUE(Pool_Free(block, 12));
    }
    // Sizes 9 to 12 share a class; another class does not know these blocks.
    void* block = Pool_Alloc(9);
    EXPECT_FALSE(Pool_Free(block, 20));
    EXPECT_TRUE(Pool_Free(block, 12));
}

TEST(SmallObjectPool, BlocksThePoolDidNotGiveAreLeftToTheHeap) {
    void* heapBlock = std::malloc(16);
    EXPECT_FALSE(Pool_Free(heapBlock, 16));
    std::free(heapBlock);
    void* large = Pool_Alloc(kPoolMaxSize + 1);
    ASSERT_NE(large, nullptr);
    EXPECT_FALSE(Pool_Free(large, kPoolMaxSize + 1));
    Pool_Release(large, kPoolMaxSize + 1);
    EXPECT_FALSE(Pool_Free(nullptr, 8));
}

TEST(TreeNode, DeletingTheRootFreesTheWholeTree) {
    auto* root = new TreeNode(UniString(u"Unnamed_Node"), UniString(u"True"));
    root->children = new TreeNodeList;
    for (int32_t i = 0; i < 10; ++i) {
        auto* child = new TreeNode(UniString(u"X"), UniString(u"1"));
        child->children = new TreeNodeList;
        child->children->Add(new TreeNode(UniString(u"TopLeft"), UniString()));
        root->children->Add(child);
    }
    EXPECT_EQ(root->children->Count(), 10);
    EXPECT_EQ(std::u16string(root->children->At(3)->children->At(0)->name.Text()), u"TopLeft");
    delete root; // the leak checker of the sanitizer build sees anything left behind
}

TEST(TreeNode, ClearReleasesEveryItem) {
    TAList<Counted> list;
    for (int32_t i = 0; i < 9; ++i) {
        list.Add(new Counted);
    }
    EXPECT_EQ(Counted::alive, 9);
    list.Clear();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(list.Count(), 0);
    list.Add(new Counted);
    EXPECT_EQ(list.Count(), 1);
}
