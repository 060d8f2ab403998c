#pragma once
// Assembling and adjusting staves: each fragment group left by CollectStaveLines becomes an
// EngineStave of n lines, and the staves of n lines are then refitted three times with
// tightening tolerances to the vertical segments that cover their lines.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/symbols/stave_search_state.h"

void AssembleStaves(int32_t n);
void AdjustStaves(int32_t n);
// One adjustment pass: match segments within p percent of the space, re-derive the spreads,
// rebuild the lines from the segments, recompute the spaces and refine the staves.
void AdjustStavePass(int32_t percentage, int32_t mode, double tolerance, int32_t n);

void BuildStavesFromGroups();
void BuildStaveFromGroup(const GroupNode* group, EngineStave* stave);
// The x1024 line positions of a candidate: (top + end) x 512 per line.
void CandidateLineRows(const StaveCandidate& candidate, int32_t n, int32_t* rows);
void ComputeStaveSpaces(int32_t n);
void ComputeOneStaveSpace(EngineStave* stave);
// Files, per line and column, the vertical segment that covers the line within p percent of
// the space; sets the weak flag when a line has fewer than 10 such columns.
void MatchStaveSegments(EngineStave* stave, int32_t percentage);
void UpdateStaveSpread(EngineStave* stave);
void RebuildStaveFromSegments(EngineStave* stave);
// Fits a smooth centre curve with the lines at fixed offsets from it; settles the skew and,
// unless too many line values stray from the fit, remodels the lines and trims the ends.
void RefineStave(EngineStave* stave, int32_t mode, double tolerance);
void TrimStaveEnds(EngineStave* stave, int32_t from, int32_t to);
// The rounded mean of the stave's line values at a column, in pixels.
int32_t GetStaveCentreAt(const EngineStave* stave, int32_t column);
void ClearStaveLines(EngineStave* stave);
