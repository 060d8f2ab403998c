#pragma once
// Link pruning: objects that compete for the same evidence (two stems claiming a head, two
// heads of different outlines on one stem, a head and a beam meeting a stem at one height, two
// objects joined by an exclusion link) are listed as conflicts with a weight, the clearest ones
// resolved by cutting a link or deleting the weaker object, the support rules re-applied, until
// no conflict is left. Also the page's last prune and the weak-object walk.

#include <cstdint>

#include "engine/symbols/link_store.h"

struct ConflictRecord {
    int32_t isCut; // 1: cut nodeA-nodeB; 0: delete nodeA
    LinkNode* nodeA;
    LinkNode* nodeB;
    double weight;
};

inline constexpr int32_t kConflictStep = 1000;

struct LinkPassState {
    ConflictRecord* conflicts;
    int32_t conflictCount;
    int32_t conflictCapacity;
    int32_t finalMode; // set by FinalPruneLinkGraph for the rest of the page
    // The scores of one collection, by node number: nothing changes while conflicts are
    // collected, and a node takes part in many of them.
    double* scores;
    uint32_t* scoreStamps;
    int32_t scoreCapacity;
    uint32_t stamp;
    int32_t collecting; // the table holds the current collection's scores
};
extern LinkPassState LinkPasses;

// The pruning loop; removeObjects is handed to every DeleteLinkNode.
void PruneLinkGraph(int32_t removeObjects);
// The re-pairing of heads and stems, then the prune in final mode.
void FinalPruneLinkGraph();
// A ForEachLinkNode callback: deletes, with its object, a node scoring below one half.
void DropWeakObject(LinkNode* node, void* userData);
// CheckObjectSupport walks until one deletes nothing.
void CheckSupportUntilStable(int32_t removeObjects);
// A DropWeakObject walk, then the support walks.
void DropWeakAndCheckSupport();
// Frees the conflict list and the trial pass's pairs (ResetEngine).
void FreeLinkPassState();

// ln(1/p - 1): the log-odds with the sign turned.
double NegativeLogOdds(double p);
void AddDropConflict(LinkNode* a, LinkNode* b);
// x a head, y and z two of its stems: cut the least plausible link, or drop the weaker stem.
void AddCutOrDropConflict(LinkNode* x, LinkNode* y, LinkNode* z);
void CollectExclusionConflicts(LinkNode* node, void* userData);
void CollectKindConflicts(LinkNode* node, void* userData);
void CollectNoteheadConflicts(LinkNode* node);
void CollectSegmentConflicts(LinkNode* node);
void SortConflicts();
// 0.9 x the largest weight - 0.1.
double ConflictThreshold();
void MarkNeighbours(LinkNode* node);
// Applies the sorted conflicts down to the threshold, one per neighbourhood.
void ApplyConflicts(int32_t removeObjects, double threshold);
