#pragma once
// The evidence each kind of object needs in the link graph to survive: a stem a head at one of
// its ends, a head a stem on the side its link says, a beam stems at both ends, a flag a stem
// anchored at both ends, and so on. CheckObjectSupport applies the rules to one node; walks
// repeat until a whole walk deletes nothing, since each deletion can take a neighbour's support.
// Also the small tests on the graph that the pruning, re-pairing and trial passes share.

#include <cstdint>

#include "engine/symbols/link_store.h"

// Set whenever a rule deletes a node; the walkers clear it before each walk.
extern int32_t SupportChanged;

// A ForEachLinkNode callback; userData points to the removeObjects value for DeleteLinkNode.
void CheckObjectSupport(LinkNode* node, void* userData);
void CheckNoteheadSupport(LinkNode* node, int32_t removeObjects);
void CheckRunSupport(LinkNode* node, int32_t removeObjects);
// Whether a stack of short beams on a stem reaches a long beam within depth steps.
int32_t FollowRunChain(const LinkNode* run, const LinkNode* segment, int32_t value, int32_t back,
                       int32_t depth);

inline constexpr int32_t kMaxLinkedNoteheads = 30;

struct NoteheadLinkRecord {
    int32_t kind;
    int32_t index;
    LinkNode* node;
    int32_t value;     // on the querying node's entry
    int32_t backValue; // on the notehead's side
    int32_t cost;
};
// The noteheads linked with cost above 0, by centre row, top first; at most 30.
int32_t CollectLinkedNoteheads(const LinkNode* node, NoteheadLinkRecord* out);
int32_t NoteheadRow(int32_t notehead);
int32_t NoteheadPitchPosition(int32_t notehead);
// Head 1 left of the stem's middle column, head 2 right of it, head 2 at the same pitch
// position or one below.
int32_t NoteheadPairStraddles(int32_t segment, int32_t head1, int32_t head2);
// Two heads side by side on either side of a stem that has no head at its ends.
int32_t HasStraddlingNoteheadPair(const LinkNode* segment);
// Whether the stem stands above a head at `row`, by its best end heads or else its middle.
int32_t IsSegmentAboveNotehead(int32_t row, const LinkNode* segment);
int32_t HasSegmentsAboveAndBelow(const LinkNode* notehead);
// 1 unless the stem has something attached at both ends.
int32_t SegmentHasFreeEnd(const LinkNode* node);
int32_t HasLongRunLink(const LinkNode* node);
