#pragma once
// Stave column candidates: in every page column, n evenly spaced thin black runs (the
// cross-section of a stave of n lines). CollectStaveLines finds them, joins the candidates of
// neighbouring columns and then the resulting fragments across gaps (engine/symbols/
// stave_fragments.h), leaving a grouping pass open whose groups are the staves' fragments for
// AssembleStaves.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/symbols/stave_search_state.h"

void CollectStaveLines(int32_t n);

// Steps of CollectStaveLines: the candidates of every column (with the spacing histogram from
// every tenth column first), and their grouping into runs of neighbouring columns.
void CollectColumnCandidates(int32_t n);
void GroupStaveCandidates();

// One column: its thin runs (heights lo..hi), then the candidates at every useful spacing. When
// counting only the spacing histogram is filled; otherwise the column's candidates, cleared of
// overlaps, join the pass's candidates (which CollectColumnCandidates makes grouping items).
void ScanColumnForCandidates(int32_t column, int32_t height, int32_t lo, int32_t hi, int32_t n,
                             bool counting);
void FindColumnCandidates(int32_t column, int32_t n, bool counting);
// Releases the pass's candidates once nothing points into them.
void FreePassCandidates();
void FindCandidatesAtSpacing(int32_t column, int32_t spacing, int32_t n, bool counting);
// The run after `after` whose doubled centre is nearest target (the first of equal ones),
// looking no further than the first run beyond target + 10; -1 when none follows.
int32_t FindNextRunAtSpacing(int32_t after, int32_t target);
// Whether the runs (indices into the column's run list) make an acceptable candidate at the
// doubled spacing d.
bool ValidateCandidate(const int32_t* runs, int32_t column, int32_t n, int32_t d);
// Whether a line of fewer than five lies on a line of a stave already found (from the marks of
// MarkRunsOnStaves).
bool CandidateTouchesStave(const int32_t* runs, int32_t column, int32_t n);
// Marks the column's runs that lie within a stave space of a line of a stave found before.
void MarkRunsOnStaves(int32_t column);

struct StaveLinePlace {
    int32_t stave;
    int32_t line;
};
// The first stave whose lines at the column span y (x1024) within half a space, stave 0 when
// none; and within it the first line reaching y within half a space, the last when none.
StaveLinePlace FindStaveLineAt(int32_t y1024, int32_t column);
// The same in two steps for many lookups in one column: the staves' spans at the column, then
// each lookup against them.
void PrepareStaveSpans(int32_t column);
StaveLinePlace FindStaveLineAtPrepared(int32_t y1024);

// Candidates of one column.
bool CompareCandidates(const StaveCandidate& a, const StaveCandidate& b);
bool CandidatesOverlap(const StaveCandidate& earlier, const StaveCandidate& later);
bool DropOverlappingCandidates();
void DedupeCandidates();
void AppendCandidate(const StaveCandidate& candidate);
void ReserveCandidates();
// 20 pixels for one line, else the mean distance of the line centres, pixels.
double CandidateSpacing(const StaveCandidate& candidate);
int32_t CandidateDroppedFlag(const StaveCandidate& candidate);
bool CandidateHasMarkedLine(const StaveCandidate& candidate);

// Grouping callbacks over groups of StaveCandidate blocks, left to right.
GridPoint CandidateKey(const GroupNode* group);
const GroupSearchBox* CandidateSearchBox(GroupSearchBox* out, const GroupNode* group);
int32_t CandidateDistance(const GroupNode* group, const GroupNode* other);
void KeepCandidateData(GroupNode* survivor, GroupNode* absorbed);
