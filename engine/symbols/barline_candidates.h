#pragma once
// Barline candidates (EngineObjectKind 6): vertical strokes crossing the whole height of a stave,
// scored by how sharp their edges are and how few gaps they have, and linked to the matching
// stroke on the next stave of the same system where the page shows a line between them.
//
// Reads: PageBits, EngineStaves, PageStaveSpace, PageSkew, PageLineThickness.
// Writes: BarlineCandidates, ObjectIndex (kinds 8 and 9).

#include <cstdint>

#include "engine/core/engine_records.h"

struct BarlineCandidate {
    int32_t stave;
    int32_t left;  // first column of the stroke
    int32_t right; // first column after the stroke
    int32_t linkedFromAbove;
    int32_t linkedBelow;
    int32_t below; // the candidate chosen on the stave below, -1 when none
    int32_t cost;  // 0..2047, lower is better; halved once when linked
    int32_t removed;
};

inline constexpr int32_t kBarlineStep = 1000;
inline constexpr int32_t kBarlineGapSlots = 5; // a stave has at most six lines
inline constexpr int32_t kBarlineMaxCost = 2047;
inline constexpr int32_t kBarlinePruneCost = 1024;

// One page column of the build: black counts of each gap between lines, the coverage in percent
// of the average gap height, and the column difference of the counts.
struct BarlineColumnProfile {
    int32_t gaps[kBarlineGapSlots];
    int32_t coverage;
    int32_t difference;
};

struct BarlineCandidateState {
    BarlineCandidate* candidates;
    int32_t count;
    int32_t capacity;
    // During the build only.
    BarlineColumnProfile* profile; // one per page column
    int32_t averageInnerHeight;    // of the current stave
};
extern BarlineCandidateState BarlineCandidates;

// The whole stage as the pipeline runs it: build, link and prune until stable, halve the costs of
// linked candidates, enter every candidate into the object index.
void FindBarlineCandidates();
void BuildBarlineCandidates();
void LinkBarlineCandidates();
// 1 when it marked any candidate removed.
int32_t PruneBarlineCandidates();
// By stave, then left, then right.
int32_t CompareBarlineCandidates(const BarlineCandidate& a, const BarlineCandidate& b);
void CompactBarlineCandidates();
void HalveLinkedBarlineCosts();
void IndexBarlineCandidates();
void RemoveBarlineFromIndex(int32_t i);
// Releases the candidate array (ResetEngine).
void FreeBarlineCandidates();
// The module's clean-up that ResetEngine calls: a table of entries this system never fills.
void FreeEntryTables();

// Steps of the build, for one stave and its column profile.
void MeasureStaveGaps(int32_t stave, int32_t xs, int32_t xe);
void ComputeColumnDifferences(int32_t xs, int32_t xe, int32_t gaps);
void ComputeColumnCoverage(int32_t gaps, int32_t xs, int32_t xe);
int32_t IsColumnDifferenceMinimum(int32_t c, int32_t width);
int32_t IsColumnDifferenceMaximum(int32_t c, int32_t width);
// The stroke around a coverage peak: its first column and its end column.
void FindBarlineEdges(int32_t stave, int32_t peak, int32_t* left, int32_t* right);
int32_t BarlineEdgeCost(int32_t left, int32_t right);
int32_t BarlineGapCost(int32_t stave, int32_t left, int32_t right);
int32_t BarlineCandidateCost(int32_t left, int32_t right, int32_t stave);
void AppendBarlineCandidate(int32_t stave, int32_t left, int32_t right, int32_t cost);
// Whether k may be linked below j; the centre distance of the pair into *distance.
int32_t TestBarlineLink(int32_t j, int32_t k, int32_t* distance);
int32_t TestBarlineRemoval(int32_t i);

// Accessors; an index outside the list is an engine fault.
EnginePoint GetBarlineTop(int32_t i);
EnginePoint GetBarlineBottom(int32_t i);
int32_t GetBarlineWidth(int32_t i); // x1024
int32_t IsBarlineLinked(int32_t i);
int32_t GetBarlineCost(int32_t i);
int32_t IsBarlineRemoved(int32_t i);
int32_t IsBarlineNarrow(int32_t i);
int32_t IsFirstStaveOfSystem(int32_t stave);
