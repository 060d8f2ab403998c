/*
 * Runs one agglomerative grouping pass over the module-wide Grouping state. Items appended after
 * BeginGrouping each become one GroupNode in BuildGroups; a node with a non-null tail heads a live
 * group, and its next links form the member chain. Live groups are filed in a bucket grid by key
 * point. Each group records its nearest group within its search box, and a 1-based min-heap on
 * that distance, with heapPosition back-links, yields the closest pair. MergeGroups folds each
 * popped group's nearest into it and searches again only the groups named in the two reverse
 * lists; EndGrouping frees everything and zeroes the state.
 */
#include "engine/core/grouping.h"

#include <algorithm>
#include <climits>

#include "engine/core/bucket_grid.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"

// EndGrouping resets the state to this zeroed value, which BeginGrouping's null item check relies
// on.
GroupingState Grouping = {};

namespace {

GridPoint GroupGridKey(int32_t group) {
    return Grouping.key(Grouping.nodes + group);
}

bool IsLive(int32_t group) {
    // A null tail marks a group that was merged away or filtered out.
    return Grouping.nodes[group].tail != nullptr;
}

int32_t DistanceAt(int32_t position) {
    return Grouping.heap[position].distance;
}

// Every entry moved by push, pop, sift or removal goes through here, so each group's heapPosition
// tracks its slot.
void PlaceInHeap(int32_t position, GroupHeapEntry entry) {
    Grouping.heap[position] = entry;
    Grouping.neighbours[entry.group].heapPosition = position;
}

void PushGroup(int32_t group) {
    Grouping.heapSize += 1;
    PlaceInHeap(Grouping.heapSize, {Grouping.neighbours[group].distance, group});
    GroupHeapSiftUp(Grouping.heapSize);
}

// Takes the top group out of the heap: the last element moves to the top and down.
int32_t PopNearestPair() {
    int32_t top = Grouping.heap[1].group;
    GroupHeapEntry last = Grouping.heap[Grouping.heapSize];
    Grouping.heapSize -= 1;
    // Marked out of the heap, so UpdateGroupNeighbour and RemoveGroupFromHeap leave it alone until
    // it is pushed again.
    Grouping.neighbours[top].heapPosition = -1;
    // last.group equals top only when top was the sole entry; then nothing is left to move.
    if (Grouping.heapSize >= 1 && last.group != top) {
        PlaceInHeap(1, last);
        GroupHeapSiftDown(1);
    }
    return top;
}

void ClearNeighbour(int32_t group) {
    GroupNeighbour& n = Grouping.neighbours[group];
    // This frees the reverse list, so for a merge partner JoinReverseLists must copy it first.
    ArenaFreeArray(n.reverse);
    n = {-1, 0, -1, 0, 0, nullptr};
}

// The neighbour records (one per group and the sentinel) and the empty heap.
void InitGroupHeap() {
    int32_t n = Grouping.groupCount;
    // Both arrays get one extra slot: the neighbour record for the sentinel's group number n, and
    // heap slot 0.
    if (ArenaAllocArray(Grouping.neighbours, int64_t{n} + 1) == 0 ||
        ArenaAllocArray(Grouping.heap, int64_t{n} + 1) == 0)
        FailHeap();
    for (int32_t g = 0; g < n; ++g)
        Grouping.neighbours[g] = {-1, 0, -1, 0, 0, nullptr};
    // The sentinel at heap position 0 stops every upward move at position 1.
    Grouping.neighbours[n] = {-1, INT32_MIN, 0, 0, 0, nullptr};
    Grouping.heap[0] = {INT32_MIN, n};
    Grouping.heapSize = 0;
}

// The extent of the live groups' key points.
void MeasureKeyExtent(int32_t* width, int32_t* height) {
    // Starting at 0 means negative key coordinates never widen the extent. Keys reaching (99, 40)
    // give width 100 and height 41.
    int32_t maxX = 0;
    int32_t maxY = 0;
    for (int32_t g = 0; g < Grouping.groupCount; ++g) {
        if (!IsLive(g))
            continue;
        GridPoint p = Grouping.key(Grouping.nodes + g);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    *width = maxX + 1;
    *height = maxY + 1;
}

// R: a's reverse list followed by b's, duplicates kept, in the module's scratch.
int32_t JoinReverseLists(int32_t a, int32_t b) {
    const GroupNeighbour& na = Grouping.neighbours[a];
    const GroupNeighbour& nb = Grouping.neighbours[b];
    int32_t total = na.reverseCount + nb.reverseCount;
    if (total > Grouping.mergeScratchCapacity) {
        int32_t capacity = std::max(total, 2 * Grouping.mergeScratchCapacity);
        ArenaFreeArray(Grouping.mergeScratch);
        if (ArenaAllocArray(Grouping.mergeScratch, capacity, false) == 0)
            FailHeap();
        Grouping.mergeScratchCapacity = capacity;
    }
    std::copy(na.reverse, na.reverse + na.reverseCount, Grouping.mergeScratch);
    std::copy(nb.reverse, nb.reverse + nb.reverseCount, Grouping.mergeScratch + na.reverseCount);
    return total;
}

// Joins b's member chain into a's: appended without an order, merged in compare order with one
// (on equal items b's pending node comes first). a's tail ends on the chain's true last node.
void MergeMemberChains(GroupNode* a, GroupNode* b, GroupCompareFunction compare) {
    if (compare == nullptr) {
        a->tail->next = b;
        a->tail = b->tail;
        return;
    }
    // The merge keeps a's head node first, so a's first item must not compare after b's.
    EngineCheck(compare(a->item, b->item) <= 0);
    GroupNode* aTail = a->tail;
    GroupNode* bTail = b->tail;
    GroupNode* cursor = a;
    GroupNode* pending = b;
    bool pendingFromB = true;
    // pending heads the list not being walked. When the walked list's next node is not smaller,
    // pending is spliced in and the rest of the walked list becomes pending, which swaps the
    // roles. With a = 1,4 and b = 2,3: 2 goes after 1, 4 becomes pending, 3 is passed, and 4 is
    // appended, leaving a's tail at node 4.
    while (pending != nullptr) {
        GroupNode* successor = cursor->next;
        if (successor != nullptr && compare(successor->item, pending->item) < 0) {
            cursor = successor;
            continue;
        }
        cursor->next = pending;
        // The walked list ran out, so the chain ends on the last node of the list that pending
        // came from.
        if (successor == nullptr)
            a->tail = pendingFromB ? bTail : aTail;
        cursor = pending;
        pending = successor;
        pendingFromB = !pendingFromB;
    }
}

} // namespace

void BeginGrouping() {
    EngineCheck(Grouping.items == nullptr);
    // A pass begun again after its groups were built keeps one query buffer.
    ArenaFreeArray(Grouping.query);
    if (ArenaAllocArray(Grouping.items, kGroupingItemStep) == 0 ||
        ArenaAllocArray(Grouping.query, kGroupingQueryCapacity, false) == 0)
        FailHeap();
    Grouping.itemCapacity = kGroupingItemStep;
    Grouping.itemCount = 0;
}

void ReserveGroupingItems() {
    CheckEnginePointer(Grouping.items);
    if (Grouping.itemCount < Grouping.itemCapacity)
        return;
    if (ArenaResizeArrayOf(Grouping.items, Grouping.itemCapacity,
                           Grouping.itemCapacity + kGroupingItemStep) == 0)
        FailHeap();
    Grouping.itemCapacity += kGroupingItemStep;
}

void* NewGroupingItem(int32_t size) {
    ReserveGroupingItems();
    void* block = nullptr;
    if (ArenaAllocZeroed(&block, size) == 0)
        FailHeap();
    Grouping.items[Grouping.itemCount++] = reinterpret_cast<intptr_t>(block);
    // The owned flag follows the most recent append, so a pass that mixes both kinds of append
    // frees all of its items or none.
    Grouping.ownedItems = true;
    return block;
}

void AddGroupingItem(intptr_t value) {
    ReserveGroupingItems();
    Grouping.ownedItems = false;
    Grouping.items[Grouping.itemCount++] = value;
}

void BuildGroups(GroupDistanceFunction distance, GroupKeyFunction key,
                 GroupSearchBoxFunction searchBox, int32_t cellWidth, int32_t cellHeight) {
    EngineCheck(distance != nullptr && key != nullptr && searchBox != nullptr);
    EngineCheck(cellWidth > 0 && cellHeight > 0);
    CheckEnginePointer(Grouping.items);
    int32_t n = Grouping.itemCount;
    if (ArenaAllocArray(Grouping.nodes, n > 0 ? n : 1) == 0)
        FailHeap();
    // Each node starts as a one-member chain whose tail is itself, which marks it live.
    for (int32_t i = 0; i < n; ++i)
        Grouping.nodes[i] = {Grouping.items[i], nullptr, Grouping.nodes + i};
    Grouping.groupCount = n;
    Grouping.liveGroups = n;
    // The item values now live in the nodes. With itemCount at 0, EndGrouping frees owned blocks
    // through the nodes only.
    ArenaFreeArray(Grouping.items);
    Grouping.itemCount = 0;
    Grouping.itemCapacity = 0;
    // Must be set before the grid is built, because GroupGridKey reads it.
    Grouping.key = key;
    RebuildGroupGrid(cellWidth, cellHeight);
    InitGroupHeap();
    // Every group is pushed, including those with no neighbour, which enter at INT32_MAX.
    for (int32_t g = 0; g < n; ++g) {
        int32_t d = 0;
        int32_t nearest = FindNearestGroup(g, searchBox, distance, &d);
        SetGroupNeighbourAndPush(g, nearest, d);
    }
}

void RebuildGroupGrid(int32_t cellWidth, int32_t cellHeight) {
    int32_t width = 0;
    int32_t height = 0;
    MeasureKeyExtent(&width, &height);
    BucketGridBuild(&Grouping.grid, GroupGridKey, cellWidth, cellHeight, width, height);
    for (int32_t g = 0; g < Grouping.groupCount; ++g)
        if (IsLive(g))
            BucketGridInsert(&Grouping.grid, g);
}

int32_t FindNearestGroup(int32_t group, GroupSearchBoxFunction searchBox,
                         GroupDistanceFunction distance, int32_t* nearestDistance) {
    GroupSearchBox box{};
    const GroupSearchBox* b = searchBox(&box, Grouping.nodes + group);
    // Only the groups the grid query returns for the box are measured, and the group itself is
    // skipped.
    int32_t found = BucketGridQuery(&Grouping.grid, Grouping.query, kGroupingQueryCapacity, b->x0,
                                    b->y0, b->x1, b->y1);
    int32_t nearest = -1;
    int32_t best = INT32_MAX;
    for (int32_t i = 0; i < found; ++i) {
        int32_t other = Grouping.query[i];
        if (other == group)
            continue;
        int32_t d = distance(Grouping.nodes + group, Grouping.nodes + other);
        // Strict less-than keeps the first of equal distances, and a distance of INT32_MAX never
        // counts as found.
        if (d < best) {
            best = d;
            nearest = other;
        }
    }
    *nearestDistance = best;
    return nearest;
}

void AddReverseNeighbour(GroupNeighbour* record, int32_t group) {
    if (record->reverseCount == record->reverseCapacity) {
        // Capacity goes 0, 4, 8, 16 and so on. An entry is appended even if the group is already
        // listed.
        int32_t capacity = record->reverseCapacity == 0 ? 4 : 2 * record->reverseCapacity;
        void* block = record->reverse;
        if (ArenaRealloc(&block, capacity * static_cast<int32_t>(sizeof(int32_t))) == 0)
            FailHeap();
        record->reverse = static_cast<int32_t*>(block);
        record->reverseCapacity = capacity;
    }
    record->reverse[record->reverseCount++] = group;
}

void GroupHeapSiftUp(int32_t position) {
    GroupHeapEntry entry = Grouping.heap[position];
    int32_t d = entry.distance;
    // Equal parents are passed: of equal distances the later arrival rises to the top.
    while (position > 1 && DistanceAt(position / 2) >= d) {
        PlaceInHeap(position, Grouping.heap[position / 2]);
        position /= 2;
    }
    PlaceInHeap(position, entry);
}

void GroupHeapSiftDown(int32_t position) {
    GroupHeapEntry entry = Grouping.heap[position];
    int32_t d = entry.distance;
    while (2 * position <= Grouping.heapSize) {
        int32_t child = 2 * position;
        if (child + 1 <= Grouping.heapSize && DistanceAt(child + 1) < DistanceAt(child))
            child += 1;
        if (d <= DistanceAt(child))
            break;
        PlaceInHeap(position, Grouping.heap[child]);
        position = child;
    }
    PlaceInHeap(position, entry);
}

void SetGroupNeighbourAndPush(int32_t group, int32_t nearest, int32_t distance) {
    GroupNeighbour& n = Grouping.neighbours[group];
    n.nearest = nearest;
    // A group without a neighbour gets INT32_MAX. No int32 limit exceeds that, so once such a
    // group is on top, MergeGroups stops.
    n.distance = nearest >= 0 ? distance : INT32_MAX;
    if (nearest >= 0)
        AddReverseNeighbour(Grouping.neighbours + nearest, group);
    PushGroup(group);
}

void RecomputeNearestAndPush(int32_t group, GroupSearchBoxFunction searchBox,
                             GroupDistanceFunction distance) {
    int32_t d = 0;
    int32_t nearest = FindNearestGroup(group, searchBox, distance, &d);
    SetGroupNeighbourAndPush(group, nearest, d);
}

void UpdateGroupNeighbour(int32_t group, int32_t nearest, int32_t distance) {
    GroupNeighbour& n = Grouping.neighbours[group];
    int32_t old = n.distance;
    n.nearest = nearest;
    n.distance = nearest >= 0 ? distance : INT32_MAX;
    if (nearest >= 0)
        AddReverseNeighbour(Grouping.neighbours + nearest, group);
    if (n.heapPosition < 0)
        return;
    Grouping.heap[n.heapPosition].distance = n.distance;
    // A larger distance can only move the entry down; a smaller or equal one can only move it up.
    if (n.distance > old)
        GroupHeapSiftDown(n.heapPosition);
    else
        GroupHeapSiftUp(n.heapPosition);
}

void RemoveGroupFromHeap(int32_t group) {
    int32_t position = Grouping.neighbours[group].heapPosition;
    if (position < 0)
        return;
    int32_t removedDistance = Grouping.neighbours[group].distance;
    GroupHeapEntry last = Grouping.heap[Grouping.heapSize];
    Grouping.heapSize -= 1;
    Grouping.neighbours[group].heapPosition = -1;
    if (last.group == group)
        return;
    // The last entry fills the hole and is sifted against the removed distance: removing 5 and
    // moving in 9 sifts down.
    PlaceInHeap(position, last);
    if (last.distance > removedDistance)
        GroupHeapSiftDown(position);
    else
        GroupHeapSiftUp(position);
}

int32_t PeekGroupHeap() {
    return Grouping.heapSize == 0 ? INT32_MAX : DistanceAt(1);
}

void MergeGroups(GroupDistanceFunction distance, GroupMergeFunction merge,
                 GroupSearchBoxFunction searchBox, GroupCompareFunction compare, int32_t limit) {
    EngineCheck(distance != nullptr && merge != nullptr && searchBox != nullptr);
    // The loop ends when the heap is empty or its smallest distance reaches the limit.
    while (Grouping.heapSize > 0 && PeekGroupHeap() < limit) {
        int32_t a = PopNearestPair();
        // The popped distance is below the limit and therefore below INT32_MAX, so the group has a
        // nearest.
        int32_t b = Grouping.neighbours[a].nearest;
        CheckEngineIndex(b, Grouping.groupCount);
        // The reverse lists are copied before ClearNeighbour frees a's and b's.
        int32_t reviewCount = JoinReverseLists(a, b);
        ClearNeighbour(a);
        // Both leave the grid before merge runs, so a can be reinserted under its new key point,
        // and b never returns.
        BucketGridRemove(&Grouping.grid, a);
        BucketGridRemove(&Grouping.grid, b);
        GroupNode* survivor = Grouping.nodes + a;
        GroupNode* absorbed = Grouping.nodes + b;
        merge(survivor, absorbed);
        MergeMemberChains(survivor, absorbed, compare);
        // Cleared only after the chain merge, which reads b's tail. From here on, b counts as
        // dead.
        absorbed->tail = nullptr;
        Grouping.liveGroups -= 1;
        BucketGridInsert(&Grouping.grid, a);
        // b is already out of the grid, so a's new nearest cannot be b.
        RecomputeNearestAndPush(a, searchBox, distance);
        // b may still sit in the heap with its own entry, which is taken out here.
        RemoveGroupFromHeap(b);
        ClearNeighbour(b);
        // Only the groups that had a or b as their nearest are looked at again.
        for (int32_t i = 0; i < reviewCount; ++i) {
            int32_t r = Grouping.mergeScratch[i];
            // Reverse lists are never pruned, so they may hold duplicates, dead groups or groups
            // whose nearest has changed. Each live one is simply searched again.
            if (r == a || r == b || !IsLive(r))
                continue;
            int32_t d = 0;
            int32_t nearest = FindNearestGroup(r, searchBox, distance, &d);
            UpdateGroupNeighbour(r, nearest, d);
        }
    }
}

void GroupAndMerge(GroupDistanceFunction distance, GroupKeyFunction key,
                   GroupSearchBoxFunction searchBox, GroupMergeFunction merge,
                   GroupCompareFunction compare, int32_t cellWidth, int32_t cellHeight,
                   int32_t limit) {
    BuildGroups(distance, key, searchBox, cellWidth, cellHeight);
    MergeGroups(distance, merge, searchBox, compare, limit);
}

void FilterGroups(GroupPredicateFunction predicate) {
    for (int32_t g = 0; g < Grouping.groupCount; ++g) {
        // Only the tail is cleared; the grid and heap still hold the group, hence the rule to
        // filter after the last merge.
        if (IsLive(g) && predicate(Grouping.nodes + g) == 0) {
            Grouping.nodes[g].tail = nullptr;
            Grouping.liveGroups -= 1;
        }
    }
}

int32_t CheckGroupCount() {
    int32_t live = 0;
    for (int32_t g = 0; g < Grouping.groupCount; ++g)
        live += IsLive(g) ? 1 : 0;
    EngineCheck(live == Grouping.liveGroups);
    return live;
}

void ForEachLiveGroup(void (*callback)(GroupNode* group)) {
    for (int32_t g = 0; g < Grouping.groupCount; ++g)
        if (IsLive(g))
            callback(Grouping.nodes + g);
}

int32_t CountGroupMembers(const GroupNode* node) {
    int32_t count = 0;
    for (; node != nullptr; node = node->next)
        ++count;
    return count;
}

void FreeGroupHeap() {
    // Runs to groupCount inclusive so that the sentinel's record is covered.
    if (Grouping.neighbours != nullptr)
        for (int32_t g = 0; g <= Grouping.groupCount; ++g)
            ArenaFreeArray(Grouping.neighbours[g].reverse);
    ArenaFreeArray(Grouping.neighbours);
    ArenaFreeArray(Grouping.heap);
    ArenaFreeArray(Grouping.mergeScratch);
    Grouping.mergeScratchCapacity = 0;
    Grouping.heapSize = 0;
}

void EndGrouping() {
    FreeGroupHeap();
    // Every node, live or dead, holds one item, so each owned block is freed once through the
    // nodes. Items still listed are those never turned into nodes.
    if (Grouping.ownedItems) {
        for (int32_t g = 0; Grouping.nodes != nullptr && g < Grouping.groupCount; ++g) {
            void* block = reinterpret_cast<void*>(Grouping.nodes[g].item);
            ArenaFree(&block);
        }
        for (int32_t i = 0; Grouping.items != nullptr && i < Grouping.itemCount; ++i) {
            void* block = reinterpret_cast<void*>(Grouping.items[i]);
            ArenaFree(&block);
        }
    }
    ArenaFreeArray(Grouping.nodes);
    ArenaFreeArray(Grouping.query);
    ArenaFreeArray(Grouping.items);
    BucketGridFree(&Grouping.grid);
    // The reset leaves items null, so the next BeginGrouping passes its check.
    Grouping = {};
}
