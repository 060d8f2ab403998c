#pragma once
// The engine's global state. The engine is procedural code on module state: every module keeps
// its arrays and counts here, under the names the stages use, with the capacities beside them.
// One caller uses the engine at a time (the recognition thread or the stave location); nothing
// here is locked. ResetEngine (engine/core/engine_reset.h) releases all of it.

#include <cstdint>

#include "engine/core/engine_records.h"

// ---------------------------------------------------------------------------------------------
// Arena (engine/core/engine_arena.h)

inline constexpr int32_t kArenaBytes = 33554432;    // one zeroed block of 32 MB
inline constexpr int32_t kArenaMaxBlocks = 1048576; // entries of the block tables
inline constexpr int32_t kArenaLargestBlock = 512;  // larger requests go to the C heap
// Each block is preceded by its number and starts on an 8-byte boundary, so records with
// pointers and doubles can live in the arena.
inline constexpr int32_t kArenaBlockHeader = 8;
inline constexpr int32_t kArenaGranule = 8;

struct EngineArenaState {
    uint8_t* start; // null when there is no arena
    uint8_t* end;   // the block's last byte
    void** blockAddress;
    uint16_t* roundedSize;
    uint16_t* requestedSize;
    int32_t blockCount;
    int32_t usedBytes;
};
extern EngineArenaState EngineArena;

// ---------------------------------------------------------------------------------------------
// Bucket grid (engine/core/bucket_grid.h)

inline constexpr int32_t kGridGrowthEntries = 10000; // entries a grid is made and grows with
inline constexpr int32_t kGridHeaderPairs = 5;
inline constexpr int32_t kGridCellHeadKey = INT32_MIN;

// ---------------------------------------------------------------------------------------------
// Page bitmap (engine/core/page_bitmap.h)

inline constexpr int32_t kPageSpriteHeaderBytes = 76;
extern uint8_t* PageSprite;      // the installed page as a one-sprite area, or null
extern uint8_t* SavedPageSprite; // the copy SavePageBitmap keeps, or null
extern PageBitsInfo PageBits;

// ---------------------------------------------------------------------------------------------
// Vertical segments (engine/core/vertical_segments.h)

inline constexpr int32_t kVerticalSegmentFirstCapacity = 262144;
extern VerticalSegment* VerticalSegments;
extern int32_t VerticalSegmentCount;

// ---------------------------------------------------------------------------------------------
// Blobs (engine/core/blobs.h)

inline constexpr int32_t kBlobLive = -1;
inline constexpr int32_t kBlobRemoved = -2;
inline constexpr int32_t kBlobArrayStep = 1000;
inline constexpr int32_t kRunQueueCapacity = 2000; // also the largest run budget
inline constexpr int32_t kMergeQueryCapacity = 100;

struct BlobListState {
    Blob* blobs;
    int32_t count;
    int32_t capacity;
    // Extents of every blob added since ClearBlobs; removal does not shrink them.
    int32_t smallestTop;
    int32_t smallestLeft;
    int32_t largestBottom;
    int32_t largestRight;
};
extern BlobListState BlobList;

struct RunQueueState {
    BlobRun* runs;
    int32_t capacity; // kRunQueueCapacity; more only while an over-budget component is erased
    int32_t readPosition;
    int32_t count;
    bool overflow;
    int32_t maxWidth;
    int32_t maxHeight;
    int32_t maxRuns;
};
extern RunQueueState RunQueue;

// The grid and query buffer of MergeEnclosedBlobs, alive only during one call.
extern BucketGrid* BlobMergeGrid;
extern int32_t* BlobMergeQuery;

// ---------------------------------------------------------------------------------------------
// Object index (engine/core/object_index.h)

inline constexpr int32_t kObjectIndexStep = 2000;
inline constexpr int32_t kObjectIndexCell = 32;
inline constexpr int32_t kObjectIndexRemoved = INT32_MIN;

struct ObjectIndexState {
    ObjectIndexEntry* entries;
    int32_t count;
    int32_t capacity;
    BucketGrid* grid;
    int32_t* sortedView; // entry positions by (kind, object index); null after any add
};
extern ObjectIndexState ObjectIndex;

// ---------------------------------------------------------------------------------------------
// Grouping engine (engine/core/grouping.h)

inline constexpr int32_t kGroupingItemStep = 5000;
inline constexpr int32_t kGroupingQueryCapacity = 3000;

// A group in the nearest-pair heap, with a copy of its distance: sifting then reads the heap
// alone, not a neighbour record per step.
struct GroupHeapEntry {
    int32_t distance;
    int32_t group;
};

struct GroupingState {
    intptr_t* items; // the item list before BuildGroups
    int32_t itemCount;
    int32_t itemCapacity;
    bool ownedItems; // items are engine blocks that EndGrouping frees
    GroupNode* nodes;
    int32_t groupCount;
    int32_t liveGroups;
    BucketGrid* grid; // live group numbers by their key points
    GroupKeyFunction key;
    int32_t* query;             // kGroupingQueryCapacity group numbers
    GroupNeighbour* neighbours; // groupCount + 1 records; the last is the heap's sentinel
    GroupHeapEntry* heap;       // 1-based; position 0 holds the sentinel group
    int32_t heapSize;
    int32_t* mergeScratch; // the joined reverse lists of one merge
    int32_t mergeScratchCapacity;
};
extern GroupingState Grouping;

// ---------------------------------------------------------------------------------------------
// Fixed-point tables (engine/core/fixed_point.h)

inline constexpr int32_t kLnTableSize = 257;
inline constexpr int32_t kPowerOfTwoTableSize = 513;
inline constexpr int32_t kAtanTableSize = 1025;
extern int32_t LnTable[kLnTableSize];                  // ln(1 + i/256) x 2^22
extern uint32_t PowerOfTwoTable[kPowerOfTwoTableSize]; // 2^(-i/512) x 2^22
extern int32_t AtanTable[kAtanTableSize];              // atan(i/1024) x 2048
extern int32_t AtanDegreeTable[kAtanTableSize];        // atan(i/1024) in hundredths of a degree

// ---------------------------------------------------------------------------------------------
// Directional features (engine/core/directional_features.h)

inline constexpr int32_t kFeatureGridSize = 32;
inline constexpr int32_t kFeatureSmoothedRows = 30;
inline constexpr int32_t kDirectionTableSide = 226;
inline constexpr int32_t kDirectionTableStride = 256;
inline constexpr int32_t kFeatureCompressSize = 4096;
inline constexpr int32_t kGlyphImageLimit = 500; // glyph widths and heights stay below it

struct DirectionShare {
    uint8_t axis;
    uint8_t diagonal;
};
// T1, T2 and T3 of the feature module, built by InitFeatureTables.
extern DirectionShare DirectionSplitTable[kDirectionTableSide * kDirectionTableStride];
extern uint8_t FeaturePenaltyTable[256][256];
extern uint8_t FeatureCompressTable[kFeatureCompressSize];

// The feature module's work state: the resampled glyph grid, its smoothing and the direction
// sums of the 8 x 8 zones (axis direction in the low half of a word, diagonal in the high half).
extern uint8_t FeatureGrid[kFeatureGridSize][kFeatureGridSize];
extern int32_t FeatureSmoothed[kFeatureSmoothedRows][kFeatureGridSize]; // grid rows 1..30
extern uint32_t DirectionZones[4][64];

// ---------------------------------------------------------------------------------------------
// Data files (engine/core/data_files.h)

inline constexpr int32_t kDataPathBytes = 264;
extern char EngineResourceFolder[kDataPathBytes];

// ---------------------------------------------------------------------------------------------
// Error reporting (engine/core/error_tokens.h)

extern EngineErrorReportingSettings EngineErrorReporting;

// ---------------------------------------------------------------------------------------------
// Page measures set by the stave search or the stave set-up.

extern int32_t PageStaveSpace; // the page's stave space x1024
