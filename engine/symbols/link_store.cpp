/*
 * Holds the link graph: one node per object, keyed by kind and index, each with its own growable
 * array of entries that name partner nodes by their number in LinkStore.nodes. Nodes are appended
 * and deletion only flags them, so a node keeps its number and the entries naming it stay valid. A
 * separate index of node numbers sorted by key serves lookups by binary search and is re-sorted
 * lazily after additions. LinkObjects writes both sides of a link and the removal calls keep both
 * sides in step; the whole graph can be copied to a snapshot and restored from it, and
 * ClearLinkStore frees everything.
 */
#include "engine/symbols/link_store.h"

#include <algorithm>
#include <cstring>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/object_shapes.h"
#include "engine/symbols/band_objects.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/short_lines.h"
#include "engine/symbols/symbol_list.h"
#include "engine/symbols/text_line_lists.h"

// Zero state, with no arrays and no nodes; ClearLinkStore returns to it.
LinkStoreState LinkStore = {};

namespace {

// Allocates count items or ends in FailHeap.
template <class T> T* AllocOrFail(int64_t count) {
    T* block = nullptr;
    if (ArenaAllocArray(block, count) == 0)
        FailHeap();
    return block;
}

// Sorts the node numbers of the index by the nodes' (kind, index).
bool NodeBefore(int32_t a, int32_t b) {
    const LinkNode& x = LinkStore.nodes[a];
    const LinkNode& y = LinkStore.nodes[b];
    // Kind decides first, index only within one kind.
    return x.kind != y.kind ? x.kind < y.kind : x.index < y.index;
}

// nullptr for no entries; otherwise a fresh block holding a copy of the entries.
LinkEntry* CopyEntries(const LinkEntry* entries, int32_t count) {
    if (count == 0)
        return nullptr;
    LinkEntry* copy = AllocOrFail<LinkEntry>(count);
    std::memcpy(copy, entries, sizeof(LinkEntry) * size_t(count));
    return copy;
}

// Removes every entry of the node that points to `other`; later entries move down.
void RemoveEntriesTo(LinkNode* node, int32_t other) {
    // Kept entries stay in order, and every entry to other goes, duplicates included.
    int32_t kept = 0;
    for (int32_t i = 0; i < node->linkCount; ++i)
        if (node->links[i].other != other)
            node->links[kept++] = node->links[i];
    node->linkCount = kept;
}

void RemoveObjectFromList(int32_t kind, int32_t index) {
    switch (kind) {
    case kObjectSegment:
        RemoveSegmentFromIndex(index);
        return;
    case kObjectNotehead:
        RemoveNoteheadFromIndex(index);
        return;
    case kObjectRun:
        RemoveRunFromIndex(index);
        return;
    case kObjectBand:
        RemoveBandFromIndex(index);
        return;
    case kObjectBarline:
        RemoveBarlineFromIndex(index);
        return;
    case kObjectShortLine:
        RemoveShortLineFromIndex(index);
        return;
    case kObjectTextWord:
        ClearTextWord(index);
        return;
    case kObjectLyricWord:
        ClearLyricWord(index);
        return;
    default:
        // Any other kind must be a symbol code from 32 to 1999, else an engine fault.
        EngineCheck(kind >= 32 && kind < 2000);
        DeleteSymbol(index);
    }
}

} // namespace

// Keeps room for two more nodes: the one about to be added and the probe FindLinkNode writes at
// nodes[count]. The first call allocates kLinkNodeStep nodes, later ones grow both arrays by that
// step, so the sort index always matches the node capacity.
void ReserveLinkNodes() {
    LinkStoreState& store = LinkStore;
    if (store.nodes == nullptr) {
        store.nodes = AllocOrFail<LinkNode>(kLinkNodeStep);
        store.sortIndex = AllocOrFail<int32_t>(kLinkNodeStep);
        store.capacity = kLinkNodeStep;
        return;
    }
    if (store.count + 2 <= store.capacity)
        return;
    const int32_t grown = store.capacity + kLinkNodeStep;
    if (ArenaResizeArrayOf(store.nodes, store.capacity, grown) == 0 ||
        ArenaResizeArrayOf(store.sortIndex, store.capacity, grown) == 0)
        FailHeap();
    store.capacity = grown;
}

// A duplicate key is not checked for. The new node has no entries and marks the sorted index out
// of date; the object index is returned, not the node number.
int32_t AddLinkNode(int32_t kind, int32_t index) {
    EngineCheck(kind >= 0);
    ReserveLinkNodes();
    LinkStore.nodes[LinkStore.count++] = {kind, index, nullptr, 0, 0, 0, 0};
    LinkStore.sortCurrent = 0;
    return index;
}

int32_t CompareObjectKeys(int32_t kindA, int32_t indexA, int32_t kindB, int32_t indexB) {
    // Negative, zero or positive by kind first, then by index.
    return kindA != kindB ? kindA - kindB : indexA - indexB;
}

int32_t CompareLinkNodes(const LinkNode* a, const LinkNode* b) {
    return CompareObjectKeys(a->kind, a->index, b->kind, b->index);
}

// Nodes added since the last sort are sorted alone and merged in: the association stages add
// nodes and look them up in turn.
void SortLinkIndex() {
    LinkStoreState& store = LinkStore;
    if (store.sortCurrent != 0)
        return;
    // When the store has fewer nodes than were sorted, the whole index is rebuilt. Example: 100
    // sorted and 3 new nodes sort the 3 alone, then merge them into the 100.
    const int32_t sorted = store.sortedCount <= store.count ? store.sortedCount : 0;
    int32_t* index = store.sortIndex;
    for (int32_t i = sorted; i < store.count; ++i)
        index[i] = i;
    std::sort(index + sorted, index + store.count, NodeBefore);
    std::inplace_merge(index, index + sorted, index + store.count, NodeBefore);
    store.sortedCount = store.count;
    store.sortCurrent = 1;
}

// The probe takes the free slot after the last node, so the search compares nodes only.
LinkNode* FindLinkNode(int32_t kind, int32_t index) {
    LinkStoreState& store = LinkStore;
    CheckEnginePointer(store.nodes);
    SortLinkIndex();
    // The probe slot is nodes[count], which ReserveLinkNodes keeps free; it is not counted, so it
    // never enters the index.
    store.nodes[store.count] = {kind, index, nullptr, 0, 0, 0, 0};
    const int32_t probe = store.count;
    int32_t* end = store.sortIndex + store.count;
    int32_t* found = std::lower_bound(store.sortIndex, end, probe, NodeBefore);
    // A key with no node is an engine fault. Deleted nodes are still found.
    EngineCheck(found != end && !NodeBefore(probe, *found));
    return &store.nodes[*found];
}

int32_t NodeNumber(const LinkNode* node) {
    // Pointer difference, checked against count.
    const int64_t number = node - LinkStore.nodes;
    CheckEngineIndex(number, LinkStore.count);
    return static_cast<int32_t>(number);
}

LinkNode* NodeAt(int32_t number) {
    CheckEngineIndex(number, LinkStore.count);
    return &LinkStore.nodes[number];
}

void AddLinkEntry(LinkNode* node, int32_t value, int32_t other, int32_t cost) {
    // A second link to the same partner is ignored, keeping the first value and cost.
    for (int32_t i = 0; i < node->linkCount; ++i)
        if (node->links[i].other == other)
            return;
    if (node->links == nullptr) {
        node->links = AllocOrFail<LinkEntry>(1);
    } else {
        // The array grows one entry at a time.
        void* block = node->links;
        if (ArenaRealloc(&block, int32_t(sizeof(LinkEntry)) * (node->linkCount + 1)) == 0)
            FailHeap();
        node->links = static_cast<LinkEntry*>(block);
    }
    node->links[node->linkCount++] = {other, value, cost};
}

void LinkObjects(int32_t valueA, int32_t valueB, int32_t cost, int32_t kindA, int32_t indexA,
                 int32_t kindB, int32_t indexB) {
    // Both sides get an entry with the same cost and their own value.
    LinkNode* a = FindLinkNode(kindA, indexA);
    LinkNode* b = FindLinkNode(kindB, indexB);
    AddLinkEntry(a, valueA, NodeNumber(b), cost);
    AddLinkEntry(b, valueB, NodeNumber(a), cost);
}

void UnlinkNodes(LinkNode* a, LinkNode* b) {
    const int32_t na = NodeNumber(a);
    const int32_t nb = NodeNumber(b);
    RemoveEntriesTo(a, nb);
    RemoveEntriesTo(b, na);
}

void UnlinkObjects(int32_t kindA, int32_t indexA, int32_t kindB, int32_t indexB) {
    UnlinkNodes(FindLinkNode(kindA, indexA), FindLinkNode(kindB, indexB));
}

void DeleteLinkNode(LinkNode* node, int32_t removeObject) {
    // A second delete does nothing.
    if (node->deleted != 0)
        return;
    const int32_t self = NodeNumber(node);
    // Partners lose their entries back to this node; the node keeps its own array and its place in
    // the index and is only flagged, so ForEachLinkNode and CountLiveLinkNodes pass over it.
    for (int32_t i = 0; i < node->linkCount; ++i)
        RemoveEntriesTo(NodeAt(node->links[i].other), self);
    if (removeObject != 0)
        RemoveObjectFromList(node->kind, node->index);
    node->deleted = 1;
}

void DeleteLinkedObject(int32_t removeObject, int32_t kind, int32_t index) {
    DeleteLinkNode(FindLinkNode(kind, index), removeObject);
}

// The walk keeps its own copy of the order: a callback that adds nodes and looks one up
// re-sorts the store's index under it.
void ForEachLinkNode(LinkNodeCallback callback, void* userData) {
    LinkStoreState& store = LinkStore;
    if (store.count == 0)
        return;
    SortLinkIndex();
    // Nodes a callback adds lie past count and are not visited in this walk; the deleted flag is
    // read at each visit, so a node deleted by an earlier callback is skipped.
    const int32_t count = store.count;
    ArenaScratch<int32_t> order(count, false);
    std::memcpy(order.get(), store.sortIndex, sizeof(int32_t) * size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        LinkNode* node = &store.nodes[order[i]];
        if (node->deleted == 0)
            callback(node, userData);
    }
}

int32_t CountLiveLinkNodes() {
    int32_t live = 0;
    for (int32_t i = 0; i < LinkStore.count; ++i)
        live += LinkStore.nodes[i].deleted == 0 ? 1 : 0;
    return live;
}

// Deleted nodes are cleared too.
void ClearVisitMarks() {
    for (int32_t i = 0; i < LinkStore.count; ++i)
        LinkStore.nodes[i].visited = 0;
}

// i must index one of the node's entries; the same check guards the cost and value getters below.
LinkNode* GetLinkTarget(const LinkNode* node, int32_t i) {
    CheckEngineIndex(i, node->linkCount);
    return NodeAt(node->links[i].other);
}

int32_t GetLinkCost(const LinkNode* node, int32_t i) {
    CheckEngineIndex(i, node->linkCount);
    return node->links[i].cost;
}

int32_t GetLinkValue(const LinkNode* node, int32_t i) {
    CheckEngineIndex(i, node->linkCount);
    return node->links[i].value;
}

int32_t GetBackLinkValue(const LinkNode* node, int32_t i) {
    // Links are two-sided; a partner without the entry back stops the engine thread.
    const LinkNode* other = GetLinkTarget(node, i);
    const int32_t self = NodeNumber(node);
    for (int32_t k = 0; k < other->linkCount; ++k)
        if (other->links[k].other == self)
            return other->links[k].value;
    AbortEngineThread();
}

// -1 when no entry reaches other; with several, the last one's cost.
int32_t FindLinkCostTo(const LinkNode* node, const LinkNode* other) {
    const int32_t target = NodeNumber(other);
    int32_t cost = -1;
    for (int32_t i = 0; i < node->linkCount; ++i)
        if (node->links[i].other == target)
            cost = node->links[i].cost;
    return cost;
}

void RemoveLinkEntryTo(int32_t other, LinkNode* node) {
    RemoveEntriesTo(node, other);
}

// Later entries shift down one place; only this side changes, and the partner keeps its entry
// back.
void RemoveLinkEntryAt(LinkNode* node, int32_t i) {
    CheckEngineIndex(i, node->linkCount);
    std::memmove(node->links + i, node->links + i + 1,
                 sizeof(LinkEntry) * size_t(node->linkCount - i - 1));
    --node->linkCount;
}

void FreeEntryArray(LinkNode* node) {
    ArenaFreeArray(node->links);
    node->linkCount = 0;
}

// The copy keeps every entry in one block: it is only read back.
void TakeLinkSnapshot() {
    LinkStoreState& store = LinkStore;
    // Only one snapshot exists at a time.
    EngineCheck(store.snapshot == nullptr);
    int64_t entries = 0;
    for (int32_t i = 0; i < store.count; ++i)
        entries += store.nodes[i].linkCount;
    store.snapshot = AllocOrFail<LinkNode>(store.count + 1);
    // Entries are packed in node order, so the first node with entries points at the start of the
    // pool; FreeLinkSnapshot frees the pool through it.
    LinkEntry* pool = entries > 0 ? AllocOrFail<LinkEntry>(entries) : nullptr;
    for (int32_t i = 0; i < store.count; ++i) {
        LinkNode copy = store.nodes[i];
        if (copy.linkCount > 0) {
            std::memcpy(pool, copy.links, sizeof(LinkEntry) * size_t(copy.linkCount));
            copy.links = pool;
            pool += copy.linkCount;
        } else {
            copy.links = nullptr;
        }
        store.snapshot[i] = copy;
    }
    store.snapshotCount = store.count;
}

void RestoreLinkSnapshot() {
    LinkStoreState& store = LinkStore;
    CheckEnginePointer(store.snapshot);
    // FreeLinkNodes leaves capacity as it was, so the rebuilt node array has the size the store
    // had before.
    const int32_t capacity = store.capacity;
    FreeLinkNodes();
    if (capacity == 0) { // the store was empty: it stays without arrays
        store.count = 0;
        FreeLinkSnapshot();
        return;
    }
    store.nodes = AllocOrFail<LinkNode>(capacity);
    for (int32_t i = 0; i < store.snapshotCount; ++i) {
        LinkNode node = store.snapshot[i];
        // Each node gets its own entry array again, so later additions can grow it; none of them
        // points into the snapshot's pool.
        node.links = CopyEntries(node.links, node.linkCount);
        store.nodes[i] = node;
    }
    store.count = store.snapshotCount;
    // Nodes added since the snapshot are gone: the index is sorted again at the next lookup.
    store.sortCurrent = 0;
    store.sortedCount = 0;
    FreeLinkSnapshot();
}

void FreeLinkSnapshot() {
    LinkStoreState& store = LinkStore;
    if (store.snapshot != nullptr) {
        int64_t entries = 0;
        for (int32_t i = 0; i < store.snapshotCount; ++i)
            entries += store.snapshot[i].linkCount;
        // The pool starts at the first node's entries.
        for (int32_t i = 0; i < store.snapshotCount && entries > 0; ++i)
            if (store.snapshot[i].links != nullptr) {
                ArenaFreeArray(store.snapshot[i].links);
                break;
            }
        ArenaFreeArray(store.snapshot);
    }
    store.snapshotCount = 0;
}

// Frees each node's entries, then the node array; count, capacity and the sort index are left for
// the caller.
void FreeLinkNodes() {
    LinkStoreState& store = LinkStore;
    if (store.nodes != nullptr)
        for (int32_t i = 0; i < store.count; ++i)
            FreeEntryArray(&store.nodes[i]);
    ArenaFreeArray(store.nodes);
}

void ClearLinkStore() {
    FreeLinkSnapshot();
    FreeLinkNodes();
    ArenaFreeArray(LinkStore.sortIndex);
    // The snapshot goes before the nodes and the sort index after them; then every field returns
    // to zero.
    LinkStore = {};
}
