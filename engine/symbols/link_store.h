#pragma once
// The link graph: one node per page object that takes part (a segment, notehead, run, band,
// barline candidate, short line, text-line word or recognised symbol), addressed by its object
// kind and its index in its own list. Two nodes are joined by a pair of entries, one on each
// side, each with its own value (what the link means for that side) and both with the same cost
// (x1024; 1024 neutral, lower supports, 0 or below ignored by every query). The association
// stages build it; the link passes score, cut and delete; bar assembly queries it.
//
// Node numbers (positions in the node array) stay valid for the page; node pointers only until
// the next AddLinkNode or RestoreLinkSnapshot, which may move the array.

#include <cstdint>

#include "engine/core/engine_records.h"

struct LinkEntry {
    int32_t other; // node number at the other end
    int32_t value; // -1 on both sides: an exclusion link
    int32_t cost;  // x1024, the same on both sides; exclusion links carry -1
};

struct LinkNode {
    int32_t kind;
    int32_t index; // kinds 29 and 30: line x 1000 + item
    LinkEntry* links;
    int32_t linkCount;
    uint8_t candidate; // mark of the trial pass
    uint8_t visited;   // mark of the pruning loop
    int32_t deleted;
};

inline constexpr int32_t kLinkNodeStep = 1000;
inline constexpr int32_t kExclusionValue = -1;
inline constexpr int32_t kNeutralLinkCost = 1024;
// FindCheapestLinkedOfKind takes any value on the entry.
inline constexpr int32_t kAnyLinkValue = 999;

struct LinkStoreState {
    LinkNode* nodes; // count nodes and always one free slot after them
    int32_t count;
    int32_t capacity;
    int32_t* sortIndex; // node numbers by (kind, index)
    int32_t sortCurrent;
    int32_t sortedCount; // nodes 0 .. sortedCount - 1 are in order in the index
    LinkNode* snapshot;
    int32_t snapshotCount;
};
extern LinkStoreState LinkStore;

using LinkNodeCallback = void (*)(LinkNode* node, void* userData);

// ---------------------------------------------------------------------------------------------
// Building and lookup

// Appends a node for the object and returns the index it was given; a negative kind is an
// engine fault.
int32_t AddLinkNode(int32_t kind, int32_t index);
// Grows the node array and sort index by one step when count + 2 exceeds the capacity.
void ReserveLinkNodes();
// The node of an object; a missing node is an engine fault.
LinkNode* FindLinkNode(int32_t kind, int32_t index);
int32_t NodeNumber(const LinkNode* node);
LinkNode* NodeAt(int32_t number);
// Order of the sort index: kind, then index.
int32_t CompareLinkNodes(const LinkNode* a, const LinkNode* b);
int32_t CompareObjectKeys(int32_t kindA, int32_t indexA, int32_t kindB, int32_t indexB);
void SortLinkIndex();
// Appends an entry unless the node has one to `other` already.
void AddLinkEntry(LinkNode* node, int32_t value, int32_t other, int32_t cost);
void LinkObjects(int32_t valueA, int32_t valueB, int32_t cost, int32_t kindA, int32_t indexA,
                 int32_t kindB, int32_t indexB);
void UnlinkNodes(LinkNode* a, LinkNode* b);
void UnlinkObjects(int32_t kindA, int32_t indexA, int32_t kindB, int32_t indexB);
// Removes the node from its neighbours' entries (its own stay) and marks it deleted; with
// removeObject the object also leaves its own list.
void DeleteLinkNode(LinkNode* node, int32_t removeObject);
void DeleteLinkedObject(int32_t removeObject, int32_t kind, int32_t index);
// Calls the callback for every live node in (kind, index) order. Nodes a callback adds are not
// visited; nodes a callback deletes are skipped.
void ForEachLinkNode(LinkNodeCallback callback, void* userData);
int32_t CountLiveLinkNodes();
void ClearVisitMarks();

// ---------------------------------------------------------------------------------------------
// Entries of one node (an entry number outside the node's entries is an engine fault)

LinkNode* GetLinkTarget(const LinkNode* node, int32_t i);
int32_t GetLinkCost(const LinkNode* node, int32_t i);
int32_t GetLinkValue(const LinkNode* node, int32_t i);
// The value stored on the other side; none is an engine fault.
int32_t GetBackLinkValue(const LinkNode* node, int32_t i);
// The cost of the last entry pointing to `other`, -1 when none.
int32_t FindLinkCostTo(const LinkNode* node, const LinkNode* other);
// Entry removal on one side only.
void RemoveLinkEntryTo(int32_t other, LinkNode* node);
void RemoveLinkEntryAt(LinkNode* node, int32_t i);
void FreeEntryArray(LinkNode* node);

// ---------------------------------------------------------------------------------------------
// Queries of an object's links (entries of cost above 0 only)

struct LinkedObject {
    int32_t kind;
    int32_t index;
};
using LinkPredicate = int32_t (*)(int32_t kind, int32_t index, int32_t value);
// The cheapest linked object the predicate accepts, (-1, -1) when none.
LinkedObject FindCheapestLink(LinkPredicate predicate, int32_t kind, int32_t index);
// The index of the cheapest linked object of a kind with the given value on this side (any value
// for kAnyLinkValue); -1 when none.
int32_t FindCheapestLinkedOfKind(int32_t kind, int32_t value, int32_t objectKind,
                                 int32_t objectIndex);
// The node of the cheapest linked object of a kind with the given value on this side (any value
// for kAnyLinkValue); null when none.
LinkNode* CheapestLinkOfKind(const LinkNode* node, int32_t kind, int32_t value);
// Up to max linked objects of a kind, in entry order.
int32_t GetLinkedOfKind(int32_t kind, int32_t* out, int32_t max, int32_t objectKind,
                        int32_t objectIndex);
int32_t GetLinkedNoteheadsOfSegment(int32_t segment, int32_t* out); // up to 10
int32_t GetLinkedRunsOfSegment(int32_t segment, int32_t* out);      // up to 10
int32_t GetLinkedSegmentsOfRun(int32_t run, int32_t* out);          // up to 40
// The segment below the notehead (upper 0) or above it (upper 1).
int32_t FindSegmentOfNotehead(int32_t notehead, int32_t upper);
// The flags on a segment, 0 to 4.
int32_t CountSegmentFlags(int32_t segment);
LinkedObject FindCheapestHeadOrClefLink(int32_t kind, int32_t index);

// ---------------------------------------------------------------------------------------------
// Snapshot

// Copies every node and entry; a snapshot that exists already is an engine fault.
void TakeLinkSnapshot();
// Puts the copy back at the same node numbers and frees it.
void RestoreLinkSnapshot();
void FreeLinkSnapshot();
void FreeLinkNodes();
// Empties the store (ResetEngine).
void ClearLinkStore();

// ---------------------------------------------------------------------------------------------
// Geometry of objects of every kind

// The centre (row, column) of an object; a kind without a list is an engine fault.
EnginePoint GetObjectCentre(int32_t kind, int32_t index);
struct SymbolStavePosition {
    int32_t stave; // -1 when there is no stave
    int32_t position;
    int32_t remainder;
};
SymbolStavePosition GetSymbolStavePosition(int32_t index);
// The stave and the line of a clef shape (codes 80-82); another code is an engine fault.
SymbolStavePosition GetFixedSymbolPosition(int32_t index);

// ---------------------------------------------------------------------------------------------
// Symbol-code predicates: 1 or 0

int32_t IsFlagSymbolKind(int32_t kind);
int32_t IsFlagSeriesAKind(int32_t kind);
int32_t IsFlagSeriesBKind(int32_t kind);
// Noteheads and codes 40-47 (the rests' codes: kept as the engine has them).
int32_t IsNoteheadOrClefKind(int32_t kind);
int32_t IsClefFamilyKind(int32_t kind);
int32_t IsFixedPositionKind(int32_t kind);
int32_t IsCode90Kind(int32_t kind);
int32_t IsCode100Kind(int32_t kind);
int32_t IsCode140Kind(int32_t kind);
int32_t IsCode490OrHighKind(int32_t kind);
int32_t IsCodeSeries500Kind(int32_t kind);
int32_t IsCodeSeries510Kind(int32_t kind);
int32_t IsCodeSeries500Or510Kind(int32_t kind);
// 61 and 71 give 1 ... 64 and 74 give 4; another code is an engine fault.
int32_t FlagCountOfCode(int32_t code);
// 1 for the slanted outlines 0, 1 and 4.
int32_t HasUprightNoteheadOutline(int32_t notehead);
