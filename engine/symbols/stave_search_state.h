#pragma once
// The state of the engine's staves and of the stave search that fills them: the EngineStaves
// table with the page measures kept beside it, and the work lists of the search's steps (line
// chains, column candidates, fragments). ResetStaveSearch (engine/symbols/engine_staves.h)
// releases all of it. One engine user at a time; nothing here is locked.
//
// Vertical positions are x1024: pixel row r covers r x 1024 up to (r + 1) x 1024, so a line on
// the black rows top..end-1 lies at (top + end) x 512.

#include <cstdint>

inline constexpr int32_t kEngineStaveCapacity = 390;
// The search counts at most 389 staves; a further one is built into the spare last record.
inline constexpr int32_t kStaveSearchStaveLimit = kEngineStaveCapacity - 1;
inline constexpr int32_t kMaxStaveLines = 6;
inline constexpr int32_t kFinishedStaveLimit = 65; // staves left after FinishStaves
inline constexpr int32_t kUnknownLineValue = -1;

// A stave of the page: for every page column it covers, the position of each line, plus the
// measures the later passes scale their thresholds by.
struct EngineStave {
    int32_t lineCount; // 1 to 6
    // Per line, top line first: one x1024 position per page column, -1 where unknown. All six
    // arrays exist for every stave; only the first lineCount are used.
    int32_t* lines[kMaxStaveLines];
    // Per line: two entries per page column, the top row and end row of the vertical segment
    // covering the line there, -1 and -1 where none.
    int32_t* segments[kMaxStaveLines];
    int32_t skew;          // slope of the stave's centre x1024 per column, positive descending
    int32_t lineThickness; // x1024
    int32_t lineSpread;    // spread of the line thickness x1024, at least 512
    int32_t staveSpace;    // distance between adjacent lines x1024
    int32_t firstColumn;
    int32_t endColumn;      // first column after the stave
    int32_t system;         // 0-based; a system's staves are consecutive
    int32_t joinFlag;       // a brace in the left margin joins it to the next stave of its system
    int32_t weakFlag;       // some line had a covering segment in fewer than 10 columns
    int32_t segmentSamples; // (column, line) pairs with a covering segment
    int32_t fewestInked;    // smallest number of inked columns of a line
    int32_t inkedColumns;   // inked columns summed over the lines
    int32_t quality;
    int32_t alignedStaves; // other staves of four or more lines whose ends agree with this one
};

extern EngineStave EngineStaves[kEngineStaveCapacity];
extern int32_t EngineStaveCount;

// Page measures of the staves (x1024); PageStaveSpace is the engine core's.
extern int32_t PageSkew;          // page skew per column; the page pipeline replaces it
extern int32_t MaxStaveSpace;     // largest stave space of the table
extern int32_t StaveSearchSkew;   // the search's own copy of the skew, per column
extern int32_t PageLineThickness; // stave-line thickness
extern int32_t PageLineSpread;    // spread of the line thickness, at least 512
extern int32_t StaveSizeEstimate; // stave size after the five- and six-line passes

// Stave column trend of the page pipeline's first stage: 1 when every stave is wider than the
// one above it on both sides, -1 when every one is narrower, 0 otherwise; and the columns of
// the reference stave.
extern int32_t StaveColumnTrend;
extern int32_t TrendFirstColumn;
extern int32_t TrendEndColumn;

// ---------------------------------------------------------------------------------------------
// Line chains and the page's line thickness and skew

inline constexpr int32_t kThicknessHistogramSize = 16; // run heights 0..15
extern int32_t ThicknessHistogram[kThicknessHistogramSize];
// The last skew estimate's sums over the live chains: rise (doubled rows) and run (columns).
extern double SkewRiseSum;
extern double SkewRunSum;

// ---------------------------------------------------------------------------------------------
// Column candidates

// One line of a candidate: a thin black run of the column.
struct StaveCandidateLine {
    int32_t top;
    int32_t end; // first row below the run
    int32_t reserved;
};

// The cross-section of a possible stave in one column: n evenly spaced thin runs.
struct StaveCandidate {
    int32_t lineCount;
    int32_t dropped;
    int32_t column;
    StaveCandidateLine lines[kMaxStaveLines]; // entries beyond lineCount are 0
};

inline constexpr int32_t kCandidateListStep = 1000;
inline constexpr int32_t kSpacingHistogramSize = 70; // line spacings in whole pixels

// Candidates per line spacing, sampled from every tenth column.
extern int32_t SpacingHistogram[kSpacingHistogramSize];

// The column being scanned: its accepted thin runs (top and end row), and its candidates.
struct ColumnRun {
    int32_t top;
    int32_t end;
};
extern ColumnRun* ColumnRuns;
extern int32_t* ColumnRunValues;  // top + end of each run: twice its centre, ascending
extern uint8_t* ColumnRunOnStave; // 1 where a run lies on a line of a stave found before
extern int32_t ColumnRunCount;
// Per run of the column, one bit for each distance (in doubled rows, below kRunPairReach) from
// it to a run below it; and their union. A spacing whose window of distances holds none of a
// run's bits has no candidate starting at that run, so most runs and spacings are passed over.
inline constexpr int32_t kRunPairReach = 192;
struct RunPairBits {
    uint64_t words[kRunPairReach / 64];
};
extern RunPairBits* ColumnRunPairs;
extern RunPairBits ColumnRunPairsUnion;
extern StaveCandidate* ColumnCandidates;
extern int32_t ColumnCandidateCount;
// Every column's candidates of one pass, in order: the grouping items of the pass point into
// it, so a pass costs one growing array rather than an engine block per candidate. It lives until
// the pass's fragments are built from its groups.
extern StaveCandidate* PassCandidates;
extern int32_t PassCandidateCount;
extern int32_t PassCandidateCapacity;
extern int32_t ColumnCandidateCapacity;

// Where each stave of the table spans at one column (x1024, both ends exclusive): from half a
// space above its top line to half a space below its bottom line. Filled per column by
// PrepareStaveSpans for the many lookups of FindStaveLineAt in one column.
struct StaveSpan {
    int32_t low;
    int32_t high;
};
extern StaveSpan StaveSpans[kEngineStaveCapacity];
extern int32_t StaveSpanColumn;

// ---------------------------------------------------------------------------------------------
// Stave fragments

// A piece of stave between two columns: the first and last candidate of a run of candidates
// in neighbouring columns.
struct StaveFragment {
    StaveCandidate first;
    StaveCandidate last;
    int32_t candidateCount;
    int32_t spare;
};

extern StaveFragment* StaveFragments;
extern int32_t StaveFragmentCount;
// Sums over the candidates of the fragments (doubled line spacings and their weights), and
// their quotient: the mean line spacing in pixels.
extern int32_t FragmentSpacingSum;
extern int32_t FragmentSpacingWeight;
extern double MeanLineSpacing;
// Per line, the row of a gap line drawn between two fragments, per gap column.
extern int32_t* GapLineRows[kMaxStaveLines];

// The pair distances of one fragment grouping, remembered: the merge loop asks for the same
// pairs again and again, and each costs a drawn gap. Open addressing on the pair of fragment
// numbers; key 0 marks a free slot.
struct FragmentPairMemo {
    int64_t key; // (first fragment + 1) << 32 | (second fragment + 1)
    int32_t distance;
    int32_t spare;
};
inline constexpr int32_t kLargestFragmentMemo = 1 << 20;
extern FragmentPairMemo* FragmentPairMemos;
extern int32_t FragmentPairMemoMask; // slots - 1
extern int32_t FragmentPairMemoCount;
