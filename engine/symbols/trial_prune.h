#pragma once
// The trial prune: on a copy of the link graph, prune without deleting objects, mark what looks
// doubtful (a head without a stem, a short band, an unlinked barline candidate, a stem whose
// head link is weak), erase every confirmed object's pixels from the page, and hand the doubtful
// ink to the curve stage as curve candidates; then put the graph back as it was. The pipeline
// saves the page bitmap before and restores it after.

#include <cstdint>

#include "engine/symbols/link_store.h"

// A stem and one of its heads, offered together; node numbers.
struct TrialPair {
    int32_t segmentNode;
    int32_t noteheadNode;
};

struct TrialPairState {
    TrialPair* pairs;
    int32_t count;
    int32_t capacity;
};
extern TrialPairState TrialPairs;

void TrialPruneLinkGraph();
// An empty pair list with room for every pair the stems may offer.
void SizeTrialPairs();
void FreeTrialPairs();

// ForEachLinkNode callbacks. CollectTrialPairs counts, into the int32_t its user data points to,
// the pairs the stems may offer when the list is not allocated yet.
void MarkTrialCandidate(LinkNode* node, void* userData);
void CollectTrialPairs(LinkNode* node, void* userData);
void EraseConfirmedObject(LinkNode* node, void* userData);
void AddCandidateCurves(LinkNode* node, void* userData);
void CollectSegmentTrialPairs(LinkNode* segment);
void AddPairCurves();

int32_t IsConfirmedSegment(const LinkNode* segment);
// The outline code of the stem's best head (an end head when it has one); -1 when none.
int32_t BestNoteheadShape(const LinkNode* segment);
int32_t CountNoteheadsOfShape(const LinkNode* segment, int32_t shape);
// Whether another stem holds the head with a mutual raise above 0.9.
int32_t IsNoteheadHeldElsewhere(const LinkNode* notehead, int32_t segmentKind, int32_t segment);
int32_t IsUnlinkedBarlineCandidate(int32_t index);
int32_t IsShortBand(int32_t index);
// Position of the node's first entry to a head of the outline code; -1 when none.
int32_t FindNoteheadEntryOfShape(const LinkNode* node, int32_t shape);
int32_t HasExclusionLinkTo(const LinkNode* node, const LinkNode* other);
