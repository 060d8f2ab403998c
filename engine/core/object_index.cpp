/*
 * Keeps the page's object ends in a growable entry array. A bucket grid over their points answers
 * rectangle queries, and a view sorted by (kind, index) serves removal. BuildObjectIndex must run
 * before any add. Each add drops the sorted view, and RemoveFromObjectIndex rebuilds it when it is
 * absent. Removed entries stay in the array with their points set to kObjectIndexRemoved, so entry
 * positions never shift and the grid's stored positions stay valid.
 */
#include "engine/core/object_index.h"

#include <algorithm>

#include "engine/core/bucket_grid.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"

ObjectIndexState ObjectIndex = {};

namespace {

// Orders entry positions by kind, then by object index; the position itself breaks no ties.
bool EntryBefore(int32_t a, int32_t b) {
    const ObjectIndexEntry& ea = ObjectIndex.entries[a];
    const ObjectIndexEntry& eb = ObjectIndex.entries[b];
    if (ea.kind != eb.kind)
        return ea.kind < eb.kind;
    return ea.index < eb.index;
}

// Every add calls this, because an entry appended later would be missing from the view.
void DropSortedView() {
    ArenaFreeArray(ObjectIndex.sortedView);
}

} // namespace

GridPoint GetObjectIndexEntryPoint(int32_t entry) {
    CheckEngineIndex(entry, ObjectIndex.count);
    const ObjectIndexEntry& e = ObjectIndex.entries[entry];
    return {e.x, e.y};
}

void BuildObjectIndex() {
    EngineCheck(ObjectIndex.sortedView == nullptr);
    EngineCheck(ObjectIndex.grid == nullptr);
    CheckEnginePointer(PageBits.rows);
    // Releasing the old entries first makes a rebuild start from an empty array.
    ArenaFreeArray(ObjectIndex.entries);
    if (ArenaAllocArray(ObjectIndex.entries, kObjectIndexStep) == 0)
        FailHeap();
    ObjectIndex.capacity = kObjectIndexStep;
    ObjectIndex.count = 0;
    // The grid reads each point through GetObjectIndexEntryPoint, which checks the entry against
    // ObjectIndex.count.
    BucketGridBuild(&ObjectIndex.grid, GetObjectIndexEntryPoint, kObjectIndexCell, kObjectIndexCell,
                    PageBits.width, PageBits.height);
}

void FreeObjectIndex() {
    ArenaFreeArray(ObjectIndex.entries);
    BucketGridFree(&ObjectIndex.grid);
    DropSortedView();
    ObjectIndex = {};
}

void AddToObjectIndex(int32_t kind, int32_t index, int32_t y, int32_t x) {
    EngineCheck(y >= 0 && y < PageBits.height && x >= 0 && x < PageBits.width);
    CheckEnginePointer(ObjectIndex.entries);
    DropSortedView();
    // The array grows by kObjectIndexStep entries at a time; a failed resize fails the heap.
    if (ObjectIndex.count == ObjectIndex.capacity) {
        if (ArenaResizeArrayOf(ObjectIndex.entries, ObjectIndex.capacity,
                               ObjectIndex.capacity + kObjectIndexStep) == 0)
            FailHeap();
        ObjectIndex.capacity += kObjectIndexStep;
    }
    int32_t position = ObjectIndex.count;
    ObjectIndex.entries[position] = {kind, index, y, x};
    // The grid's key function reads the entry, so the count covers it before the insert.
    ObjectIndex.count += 1;
    BucketGridInsert(&ObjectIndex.grid, position);
}

void SortObjectIndexView() {
    DropSortedView();
    // At least one element is allocated, even when the index is empty.
    if (ArenaAllocArray(ObjectIndex.sortedView, ObjectIndex.count > 0 ? ObjectIndex.count : 1,
                        false) == 0)
        FailHeap();
    for (int32_t i = 0; i < ObjectIndex.count; ++i)
        ObjectIndex.sortedView[i] = i;
    std::sort(ObjectIndex.sortedView, ObjectIndex.sortedView + ObjectIndex.count, EntryBefore);
}

void RemoveFromObjectIndex(int32_t kind, int32_t index) {
    if (ObjectIndex.sortedView == nullptr)
        SortObjectIndexView();
    const int32_t* view = ObjectIndex.sortedView;
    // The searched value is unused: the comparator captures kind and index and finds the first
    // position whose entry is not less than them.
    const int32_t* found = std::lower_bound(
        view, view + ObjectIndex.count, 0, [kind, index](int32_t position, int32_t) {
            const ObjectIndexEntry& e = ObjectIndex.entries[position];
            return e.kind < kind || (e.kind == kind && e.index < index);
        });
    if (found == view + ObjectIndex.count)
        return;
    ObjectIndexEntry& entry = ObjectIndex.entries[*found];
    // A second removal finds the entry already marked and returns without touching the grid.
    if (entry.kind != kind || entry.index != index || entry.y == kObjectIndexRemoved)
        return;
    BucketGridRemove(&ObjectIndex.grid, *found);
    entry.y = kObjectIndexRemoved;
    entry.x = kObjectIndexRemoved;
}

int32_t QueryObjectIndex(int32_t kind, int32_t** out, int32_t x0, int32_t y0, int32_t x1,
                         int32_t y1) {
    // The output holds every entry, so the grid query has room for all the positions it can
    // return.
    int32_t room = ObjectIndex.count > 0 ? ObjectIndex.count : 1;
    if (ArenaAllocArray(*out, room, false) == 0)
        FailHeap();
    // An empty index still leaves *out allocated, and the caller must free it.
    if (ObjectIndex.count == 0)
        return 0;
    int32_t* list = *out;
    int32_t found = BucketGridQuery(&ObjectIndex.grid, list, room, x0, y0, x1, y1);
    int32_t written = 0;
    // The list is filtered in place; written never passes i, so no unread position is overwritten.
    for (int32_t i = 0; i < found; ++i) {
        const ObjectIndexEntry& e = ObjectIndex.entries[list[i]];
        // Removed entries are out of the grid, so a query must never return one.
        EngineCheck(e.y != kObjectIndexRemoved);
        if (e.kind == kind)
            list[written++] = e.index;
    }
    return written;
}
