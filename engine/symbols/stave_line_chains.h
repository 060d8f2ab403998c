#pragma once
// The first step of the stave search: the page's vertical runs are chained column by column
// into line pieces, the chains that look like stave lines are kept, and from them the page's
// stave-line thickness with its spread and the page skew are measured.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/core/vertical_segments.h"

// Chains the vertical segments and sets PageLineThickness, PageLineSpread, StaveSearchSkew and
// PageSkew; empties the stave table. 0 when done, 1 when the poll (called with 1) answered 0.
int32_t PrepareStaveSearch(EngineCancelFunction poll);

// Steps 2 and 3 of the preparation: opens a grouping pass over the segments and merges
// neighbouring runs of nearly the same rows into chains.
void ChainVerticalSegments();

// Sets PageLineThickness and PageLineSpread from the run heights of the live chains; returns
// the spread.
int32_t EstimateLineThickness();
// Sets StaveSearchSkew and PageSkew from the rise of the live chains; returns the slope x1024.
int32_t EstimateSkewSlope();
void AddChainSlope(const GroupNode* chain);
void AddChainHeights(const GroupNode* chain);

// Grouping callbacks over chains of VerticalSegment pointers, left to right.
GridPoint SegmentKey(const GroupNode* chain);
const GroupSearchBox* SegmentSearchBox(GroupSearchBox* out, const GroupNode* chain);
int32_t SegmentDistance(const GroupNode* chain, const GroupNode* other);
void KeepSegmentData(GroupNode* survivor, GroupNode* absorbed);
// Chain predicates: a chain is kept when they answer non-zero.
int32_t IsLongFlatChain(const GroupNode* chain);
int32_t HasFewThickRuns(const GroupNode* chain);
int32_t FollowsSkew(const GroupNode* chain);
