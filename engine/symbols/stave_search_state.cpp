// The storage of the stave search's state (declared in engine/symbols/stave_search_state.h).

#include "engine/symbols/stave_search_state.h"

// As globals these start zeroed, so the table is empty (EngineStaveCount 0) until a search fills
// it.
EngineStave EngineStaves[kEngineStaveCapacity];
int32_t EngineStaveCount;

int32_t PageSkew;
int32_t MaxStaveSpace;
int32_t StaveSearchSkew;
int32_t PageLineThickness;
int32_t PageLineSpread;
int32_t StaveSizeEstimate;

int32_t StaveColumnTrend;
int32_t TrendFirstColumn;
int32_t TrendEndColumn;

int32_t ThicknessHistogram[kThicknessHistogramSize];
double SkewRiseSum;
double SkewRunSum;

int32_t SpacingHistogram[kSpacingHistogramSize];
// The work-list pointers start null; ResetStaveSearch releases whatever they hold.
ColumnRun* ColumnRuns;
int32_t* ColumnRunValues;
uint8_t* ColumnRunOnStave;
int32_t ColumnRunCount;
RunPairBits* ColumnRunPairs;
RunPairBits ColumnRunPairsUnion;
StaveCandidate* ColumnCandidates;
int32_t ColumnCandidateCount;
int32_t ColumnCandidateCapacity;
StaveCandidate* PassCandidates;
int32_t PassCandidateCount;
int32_t PassCandidateCapacity;
StaveSpan StaveSpans[kEngineStaveCapacity];
// -1 means no column's spans are prepared, so the first lookup in a column must call
// PrepareStaveSpans; MarkSegmentsOnStaveLines sets it back to -1 before and after its loop.
int32_t StaveSpanColumn = -1;

StaveFragment* StaveFragments;
int32_t StaveFragmentCount;
int32_t FragmentSpacingSum;
int32_t FragmentSpacingWeight;
double MeanLineSpacing;
int32_t* GapLineRows[kMaxStaveLines];
FragmentPairMemo* FragmentPairMemos;
int32_t FragmentPairMemoMask;
int32_t FragmentPairMemoCount;
