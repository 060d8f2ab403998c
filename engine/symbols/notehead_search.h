#pragma once
// Notehead search: on every pitch position of every stave (and beside every ledger line), where
// the ends of the page's horizontal black runs fit the edge profile of a head, the columns where
// a head's left and right edges are best supported are paired into candidates of four head types
// by width. engine/symbols/notehead_objects.h checks the candidates and makes the objects; both
// together are the page stage FindNoteheads.
//
// Reads: PageBits, EngineStaves, PageStaveSpace, ShortLines. Writes: NoteheadSearch.

#include <cstdint>

#include "engine/core/engine_records.h"

// Head types: 0 normal, 1 second normal class (hollow), 2 wide (semibreve), 4 small (grace).
inline constexpr int32_t kHeadTypeCount = 4;
inline constexpr int32_t kHeadTypes[kHeadTypeCount] = {0, 1, 2, 4};
inline constexpr int32_t kNoteheadRejected = 100000;
inline constexpr int32_t kNoFixedRow = INT32_MIN;
inline constexpr int32_t kProfilePoints = 17;  // at -512, -448 .. 512 of a space x1024
inline constexpr int32_t kTemplateReach = 101; // scores for offsets -101 .. 100
inline constexpr int32_t kTemplateSpan = 2 * kTemplateReach;
inline constexpr int32_t kCandidateStep = 4000;

struct NoteheadPosition {
    int32_t first;
    int32_t last; // exclusive
    int32_t stave;
    int32_t position;
    int32_t fixed;
    int32_t fixedRow; // kNoFixedRow unless fixed
};

struct HorizontalRun {
    int32_t row;
    int32_t first;
    int32_t end; // first white column after the run
};

struct RunEnd {
    int32_t column;
    int32_t length;
    int32_t offset; // row offset from the position's line
};

// One row offset of an edge template: where its scores and its support reach, and its scores.
struct HeadTemplateRow {
    int32_t lo, hi;   // score extent [lo, hi)
    int32_t slo, shi; // support extent [slo, shi)
    int32_t scores[kTemplateSpan];
};

struct HeadEdgeTemplate {
    int32_t stave;         // built for; -1 at first
    int32_t reach;         // d: row offsets -d .. d
    HeadTemplateRow* rows; // 2d + 1 rows
};

struct NoteheadCandidate {
    int32_t stave;
    int32_t position;
    int32_t left;
    int32_t right;
    int32_t row1024;
    int32_t distance; // 0 until checked; kNoteheadRejected when rejected
    int32_t type;     // set in the merged lists only
};

struct CandidateList {
    NoteheadCandidate* items;
    int32_t count;
    int32_t capacity;
    int64_t widthWeights; // the width weights applied to the list
};

enum HeadTemplateIndex : int32_t {
    kNormalLeft,
    kNormalRight,
    kWideLeft,
    kWideRight,
    kSmallLeft,
    kSmallRight,
    kHeadTemplateCount,
};

// The per-column arrays of one edge map: best scores and supports of a row, sums and support
// counts over the rows, and the maxima picked.
struct EdgeColumns {
    int32_t* best;
    uint8_t* support;
    int32_t* sums;
    int32_t* supportCounts;
    int32_t* maxima;
};

struct NoteheadSearchState {
    NoteheadPosition* positions;
    int32_t positionCount;
    int32_t positionCapacity;
    HorizontalRun* runs; // row by row, left to right
    int32_t runCount;
    int32_t runCapacity;
    RunEnd* leftEnds;
    RunEnd* rightEnds;
    int32_t leftCount;
    int32_t rightCount;
    int32_t endCapacity;
    int32_t* lineRows; // the current position's row at every page column
    HeadEdgeTemplate templates[kHeadTemplateCount];
    EdgeColumns left;
    EdgeColumns right;
    CandidateList lists[kHeadTypeCount]; // by type index 0, 1, 2, 3 (types 0, 1, 2, 4)
    CandidateList merged;                // the merge buffer of the width statistics
};
extern NoteheadSearchState NoteheadSearch;

// The index of a head type in the lists; another type is an engine fault.
int32_t HeadTypeIndex(int32_t type);

// Steps 1 and 2 of FindNoteheads: the search over every position.
void PrepareNoteheadSearch();
void SearchNoteheads();
void FreeNoteheadSearch();

void BuildNoteheadPositions();
void CollectHorizontalRuns();
void CollectRunEnds(const NoteheadPosition& position);
void BuildHeadEdgeTemplate(HeadEdgeTemplate* edge, int32_t size, int32_t stave,
                           const int32_t* profile, const int32_t* second);
// Fills the left and right edge maxima of a position from its run ends and two templates.
void ScoreHeadEdgeMaps(const NoteheadPosition& position, const HeadEdgeTemplate& left,
                       const HeadEdgeTemplate& right);
// Keeps a column's value only where it is a clear maximum within n columns.
void PickEdgeMaxima(const NoteheadPosition& position, const int32_t* values, int32_t* maxima,
                    int32_t n);
void PairHeadEdges(const NoteheadPosition& position, int32_t type);
// The line's row of a position at a column (pixels).
int32_t PositionLineRow(const NoteheadPosition& position, int32_t column);
// Appends a candidate to a list that grows by kCandidateStep.
void AppendCandidate(CandidateList* list, const NoteheadCandidate& candidate);
