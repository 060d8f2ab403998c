#pragma once
// Run objects (EngineObjectKind 3), the page's beam candidates: thick straight bands assembled
// from the short vertical black runs of the page, with sharp parallel borders and sharp ends.
// Runs in neighbouring columns chain first; chains then join into bands along a straight line;
// each band is fitted, extended to its ends, scored and stored in its length class (a band may
// be stored in both).
//
// Reads: PageBits, VerticalSegments (with their stave-line marks), PageStaveSpace,
// PageLineThickness. Writes: RunObjects, ObjectIndex (kinds 0 and 1).

#include <cstdint>

#include "engine/core/engine_records.h"

struct RunObject {
    int32_t x0;        // first column
    int32_t x1;        // column after the band
    int32_t y0;        // row of the fitted centre line one column left of x0
    int32_t y1;        // row of the centre line at x1
    int32_t thickness; // mean run length x1024
    int32_t distance;  // score, lower is better
    int32_t flag;      // 1 short class (at most 3 spaces), 0 long class (at least 1.25 spaces)
};

// The item of the first grouping pass: a run, or a piece of a long one. The first piece of a
// group accumulates the group's count and total length.
struct RunPiece {
    int32_t column;
    int32_t top;
    int32_t end; // exclusive
    int32_t count;
    int32_t total;
};

struct ChainRun {
    int32_t column;
    int32_t top;
    int32_t end;
};

// A chain of runs in consecutive columns: the item of the second pass. count and total are
// accumulated over the second pass's merges when the chain heads a group.
struct RunChain {
    int32_t count;
    int32_t total;
    int32_t ownCount;
    ChainRun* runs;
};

inline constexpr int32_t kRunShortLimit = 1200; // scores below it make a short-class band
inline constexpr int32_t kRunLongLimit = 1400;

struct RunObjectState {
    RunObject* objects;
    int32_t count;
    int32_t capacity;
    RunChain* chains;
    int32_t chainCount;
    // The second pass's search margins.
    int32_t acrossMargin; // 4 spaces
    int32_t upDownMargin; // 2 spaces
};
extern RunObjectState RunObjects;

// The page stage.
void FindRunObjects();
// What ResetEngine does for the module.
void ResetRunObjects();
void IndexRunObjects();
void RemoveRunFromIndex(int32_t i);
// Clears the object's pixels from the page bitmap.
void EraseRunObject(int32_t i);

// The smallest and largest run length of a band, pixels.
int32_t MinimumRunLength();
int32_t MaximumRunLength();
// The distance between two groups of chains of the second pass.
int32_t RunChainDistance(const GroupNode* a, const GroupNode* b);
// The cost of joining chain r to the chain q to its right, with the two groups' totals.
int32_t RunChainGapCost(const RunChain& r, const RunChain& q, int64_t totalA, int64_t countA,
                        int64_t totalB, int64_t countB);
// Fits, extends, scores and stores the band of one group of chains.
void FitRunObject(const GroupNode* group);

// The fitted band the score reads.
struct RunFit {
    double slope;  // of the centre line, rows per column
    double spread; // residual variance of the centre rows
    int32_t runs;
    int32_t x0, x1, y0, y1;
    int32_t thickness; // x1024
};
int32_t ScoreRunObject(const RunFit& fit);
int32_t RunBorderCost(const RunFit& fit);
int32_t RunEndCost(const RunFit& fit);
// Columns of [x0, x1) where the line from row i at x0 to row j at x1 is a border: white 5 % of
// a space above and black a row below (upper), or the other way round.
int32_t CountBorderColumns(int32_t i, int32_t x0, int32_t j, int32_t x1, bool upper);

// Accessors; an index outside the list is an engine fault.
int32_t GetRunObjectFlag(int32_t i);
EnginePoint GetRunObjectFirstEnd(int32_t i);
EnginePoint GetRunObjectSecondEnd(int32_t i);
int32_t GetRunObjectThickness(int32_t i);
int32_t GetRunObjectDistance(int32_t i);
