#pragma once
// Stave fragments: runs of stave candidates in neighbouring columns, grouped again across the
// gaps where notes, text or breaks interrupt the lines. Two fragments join when their spacings
// agree, their lines continue each other along the page skew and the gap columns still show
// the lines. Each resulting group is one stave for AssembleStaves.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/symbols/stave_search_state.h"

// Turns the candidate groups of two or more candidates into fragments, adds their spacings to
// the spacing sums, and opens the fragment grouping pass with them.
void BuildStaveFragments();
void AddStaveFragment(const GroupNode* group);
// Steps 8 to 12 of CollectStaveLines: the fragment grouping with a second, wider merge.
void GroupStaveFragments();

// Grouping callbacks over groups of StaveFragment pointers, in column order.
GridPoint FragmentKey(const GroupNode* group);
const GroupSearchBox* FragmentSearchBox(GroupSearchBox* out, const GroupNode* group);
const GroupSearchBox* FragmentSearchBoxWide(GroupSearchBox* out, const GroupNode* group);
int32_t FragmentDistance(const GroupNode* group, const GroupNode* other);
void KeepFragmentData(GroupNode* survivor, GroupNode* absorbed);
int32_t CompareFragmentsByColumn(intptr_t a, intptr_t b);
int32_t IsStaveGroupLongEnough(const GroupNode* group);

// The cost of joining fragment a to the fragment b on its right; t scales row differences.
int32_t FragmentPairDistance(const StaveFragment* a, const StaveFragment* b, int32_t t);
// The same for fragments of StaveFragments, remembered in FragmentPairMemos while it exists.
int32_t RememberedPairDistance(const StaveFragment* a, const StaveFragment* b, int32_t t);
// The gap score between two columns: straight lines are drawn from the doubled rows yP at c0
// to yQ at c1 and every column from c0 up to c1 - 1 is scored with ScoreGapColumn.
int32_t ScoreLineGap(const int32_t* yP, int32_t c0, const int32_t* yQ, int32_t c1, int32_t n);
// Draws one gap line into GapLineRows[line].
void FillLineSteps(int32_t line, int32_t yP, int32_t c0, int32_t yQ, int32_t c1);
// How badly the lines are missing in a column: 15 when all n lines (4 rows from each row) show
// ink, rising with the number of empty ones.
int32_t ScoreGapColumn(const int32_t* rows, int32_t n, int32_t column);
