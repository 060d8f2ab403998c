#pragma once
// The re-pairing of heads and stems before the page's last prune: a stem running between two
// heads side by side is split into an upper and a lower stem, each taking its heads, beams and
// flags; heads claimed by a stem above and a stem below go to one of them, and the two stems
// are shortened to their end heads.

#include <cstdint>

#include "engine/symbols/link_store.h"
#include "engine/symbols/support_rules.h"

// ForEachLinkNode callbacks, run in this order.
void SplitStraddledSegment(LinkNode* node, void* userData);
void ShareNoteheadsBetweenSegments(LinkNode* node, void* userData);

void RedistributeSharedNoteheads(const NoteheadLinkRecord* headsD, int32_t countD,
                                 const NoteheadLinkRecord* headsU, int32_t countU, int32_t kindD,
                                 int32_t d, int32_t kindU, int32_t u);
// Each head both stems claim stays with the stem it is linked to more cheaply.
void KeepCheaperLinks(const NoteheadLinkRecord* headsA, int32_t countA,
                      const NoteheadLinkRecord* headsB, int32_t countB, int32_t kindB, int32_t b,
                      int32_t kindA, int32_t a);
// Relinks the stem's lowest head (lowest 1) or highest head (lowest 0) as an end head and moves
// the stem's end to it.
void RelinkEndNotehead(int32_t lowest, int32_t kind, int32_t segment);
