#pragma once
// The grouping engine: agglomerative nearest-neighbour merging driven by the caller's
// callbacks. A pass puts items in, makes one group per item and merges the closest pair of
// groups until no pair is closer than the caller's limit; the caller then reads the groups'
// member chains and ends the pass. One pass at a time (the state is in Grouping).

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/core/engine_state.h"

// Opens a pass: an item list that exists already is an engine fault.
void BeginGrouping();
// Makes room for one more item at Grouping.items[Grouping.itemCount].
void ReserveGroupingItems();
// Appends a zeroed engine block of size bytes as the next item and returns it; the pass then
// owns its items and EndGrouping frees them.
void* NewGroupingItem(int32_t size);
// Appends a value the caller owns.
void AddGroupingItem(intptr_t value);
// Makes one group per item, files them in a grid with the given cell size and finds every
// group's nearest neighbour. Null callbacks or a cell size of 0 or less are engine faults.
void BuildGroups(GroupDistanceFunction distance, GroupKeyFunction key,
                 GroupSearchBoxFunction searchBox, int32_t cellWidth, int32_t cellHeight);
// Merges the closest pair while its distance is below the limit. With a compare callback the
// member chains are merged in its order.
void MergeGroups(GroupDistanceFunction distance, GroupMergeFunction merge,
                 GroupSearchBoxFunction searchBox, GroupCompareFunction compare, int32_t limit);
// BuildGroups then MergeGroups with one set of callbacks.
void GroupAndMerge(GroupDistanceFunction distance, GroupKeyFunction key,
                   GroupSearchBoxFunction searchBox, GroupMergeFunction merge,
                   GroupCompareFunction compare, int32_t cellWidth, int32_t cellHeight,
                   int32_t limit);
// Every live group the predicate answers 0 for becomes dead. Use after the last merge.
void FilterGroups(GroupPredicateFunction predicate);
// Counts the live groups; a count other than the live counter is an engine fault.
int32_t CheckGroupCount();
// Calls the callback for each live group, in group order.
void ForEachLiveGroup(void (*callback)(GroupNode* group));
// The number of nodes from a node along the next links.
int32_t CountGroupMembers(const GroupNode* node);
// Closes the pass and frees everything of it (owned items included).
void EndGrouping();
// Frees the neighbour records and the heap.
void FreeGroupHeap();

// Building blocks for passes with a second merging phase.
inline GroupNode* GroupAt(int32_t group) {
    return Grouping.nodes + group;
}
// The nearest group in the search box (the first minimum in grid order) and its distance, or
// -1 with INT32_MAX.
int32_t FindNearestGroup(int32_t group, GroupSearchBoxFunction searchBox,
                         GroupDistanceFunction distance, int32_t* nearestDistance);
void AddReverseNeighbour(GroupNeighbour* record, int32_t group);
void GroupHeapSiftUp(int32_t position);
void GroupHeapSiftDown(int32_t position);
// Records a group's nearest and distance, adds the reverse link, pushes it and moves it up.
void SetGroupNeighbourAndPush(int32_t group, int32_t nearest, int32_t distance);
// Finds a group's nearest and pushes the group with it.
void RecomputeNearestAndPush(int32_t group, GroupSearchBoxFunction searchBox,
                             GroupDistanceFunction distance);
// Records a new nearest and distance and restores the heap order.
void UpdateGroupNeighbour(int32_t group, int32_t nearest, int32_t distance);
void RemoveGroupFromHeap(int32_t group);
// The smallest distance in the heap, INT32_MAX when it is empty.
int32_t PeekGroupHeap();
// Files the live groups in a new grid of the given cell size (the grid must not exist).
void RebuildGroupGrid(int32_t cellWidth, int32_t cellHeight);
