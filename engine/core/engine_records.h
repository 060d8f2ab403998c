#pragma once
// The records of the engine's core modules. Their field order is the one the engine stages
// read; where the engine once kept a pointer in a 32-bit field the field is pointer-wide here.
// The globals that hold them are declared together in engine/core/engine_state.h.

#include <cstdint>

// An engine error: a short fixed text beginning with "X"; null means success. Compared by
// content, never by address.
using ErrorToken = const char*;

// A rational number packed in 32 bits: denominator (1..32767) in the high half, numerator
// (0..32767) in the low half, always reduced. A whole note is 1/1.
using Fraction = int32_t;

// The kinds of the engine's page objects, as the object index, the shapes and the link graph
// name them; 32 to 1999 are recognised-symbol codes.
enum EngineObjectKind : int32_t {
    kObjectSegment = 1,
    kObjectNotehead = 2,
    kObjectRun = 3,
    kObjectBand = 5,
    kObjectBarline = 6,
    kObjectShortLine = 7,
    kObjectTextWord = 29,
    kObjectLyricWord = 30,
};

// A point handed to and from the spatial index: column first, as the key functions give it.
struct GridPoint {
    int32_t x;
    int32_t y;
};

// A point handed out by the engine's helpers: row first.
struct EnginePoint {
    int32_t y;
    int32_t x;
};

// A box with exclusive right and bottom edges.
struct EngineBox {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// ---------------------------------------------------------------------------------------------
// Arena and bucket grid

// The spatial hash's key function: the point of a key (an object number).
using GridKeyFunction = GridPoint (*)(int32_t key);

// One entry of a bucket grid: its key, the key's point when it was filed (queries compare
// that, without calling the key function for every entry they pass), and the next entry of its
// cell. Cell heads carry kGridCellHeadKey as their key.
struct BucketGridPair {
    int32_t key;
    int32_t next; // pair number of the next entry of the cell, -1 at the end
    uint16_t x;   // grids are at most 65536 wide and high
    uint16_t y;
};

// A spatial hash of integer keys over a width x height area, one block: this header followed
// by `capacity` pairs. Pairs 0..4 stand for the header and are never used, so pair numbers
// match the engine's numbering: the head of cell c is pair 5 + c, entries follow the heads.
struct BucketGrid {
    int32_t width;   // x range 0..width-1
    int32_t height;  // y range 0..height-1
    int32_t xShift;  // cell width = 2^xShift
    int32_t yShift;  // cell height = 2^yShift
    int32_t columns; // cell columns
    int32_t rows;    // cell rows
    GridKeyFunction key;
    int32_t nextFree; // next unused pair number
    int32_t capacity; // pairs in the block, header pairs included
    int32_t spare;
    BucketGridPair* Pairs() { return reinterpret_cast<BucketGridPair*>(this + 1); }
    const BucketGridPair* Pairs() const {
        return reinterpret_cast<const BucketGridPair*>(this + 1);
    }
};

// ---------------------------------------------------------------------------------------------
// Page bitmap

// The PageBits globals: what every pass reads of the installed 1-bpp page. Row r starts at
// rows + r x wordsPerRow; pixel x is bit (x & 31) of word x >> 5, 1 black.
struct PageBitsInfo {
    uint32_t* rows; // first image row, null when no page is installed
    int32_t width;  // pixels
    int32_t wordsPerRow;
    int32_t height; // rows
};

// A byte-per-pixel copy of a rectangle of the page: 0 white, 1 black, 0 off the page.
struct ByteMap {
    int32_t firstRow;
    int32_t firstColumn;
    int32_t rowCount;
    int32_t rowWidth; // bytes per row
    uint8_t** rowTable;
    uint8_t* bytes;
};

// ---------------------------------------------------------------------------------------------
// Vertical segments

// One maximal vertical black run of a pixel column.
struct VerticalSegment {
    int32_t column;
    int32_t top; // first black row
    int32_t end; // first white row below the run
    uint8_t firstFlag;
    uint8_t secondFlag;
    uint8_t thirdFlag;
};

// ---------------------------------------------------------------------------------------------
// Blobs

// One 8-connected component of the page with its own copy of its pixels: height x width bits
// row after row without padding, pixel (r, c) of the box at bit r x width + c.
struct Blob {
    int32_t top;
    int32_t left;
    int32_t height;
    int32_t width;
    uint32_t* pixels;
    int32_t state;  // kBlobLive, kBlobRemoved, or an object kind for a cut-out object
    int32_t serial; // position when added (-1 none); an object index for a cut-out object
};

// A horizontal run queued while a component is traced.
struct BlobRun {
    int32_t row;
    int32_t first;
    int32_t end; // first white column after the run
};

// ---------------------------------------------------------------------------------------------
// Object shapes

struct ShapeRun {
    int32_t column;
    int32_t firstRow;
    int32_t endRow; // exclusive
};

struct ShapeCorner {
    int32_t row;
    int32_t column;
};

struct ShapeTriangle {
    ShapeCorner corners[3];
};

// An object's outline: filled triangles and vertical pixel runs.
struct ObjectShape {
    int32_t runCount;
    ShapeRun* runs;
    int32_t triangleCount;
    ShapeTriangle* triangles;
};

enum : int32_t {
    kShapeErase = 0,
    kShapeBox = 1,
    kShapeCopyAndErase = 2,
    kShapeMeasure = 3,
};

// What a walk over the pixels of a shape does with them.
struct ShapeOperation {
    int32_t mode;
    // The box: found by kShapeBox, the copy's frame for kShapeCopyAndErase.
    int32_t top;
    int32_t endRow;
    int32_t left;
    int32_t endColumn;
    uint32_t* copyBits; // kShapeCopyAndErase: box height x box width bits, Blob layout
    // kShapeMeasure: one byte per pixel of the mask rectangle, row after row.
    const uint8_t* mask;
    int32_t maskFirstColumn;
    int32_t maskFirstRow;
    int32_t maskEndColumn;
    int32_t maskEndRow;
    int32_t area;    // pixels visited
    int32_t overlap; // visited pixels under a non-zero mask byte
};

// ---------------------------------------------------------------------------------------------
// Object index

struct ObjectIndexEntry {
    int32_t kind;  // which object array and which end
    int32_t index; // position of the object in its module's array
    int32_t y;     // page row of the end; kObjectIndexRemoved once removed
    int32_t x;     // page column of the end
};

// ---------------------------------------------------------------------------------------------
// Grouping engine

// One member of a group. A node heads a live group while its tail is set; the members are the
// node itself followed by the chain of next links.
struct GroupNode {
    intptr_t item; // the caller's value: a record pointer or a number
    GroupNode* next;
    GroupNode* tail; // last node of the member chain, in the head of a live group only
};

// The nearest-neighbour record of one group.
struct GroupNeighbour {
    int32_t nearest;      // group number, -1 for none
    int32_t distance;     // INT32_MAX for none
    int32_t heapPosition; // -1 when not in the heap
    int32_t reverseCount; // groups whose nearest this group became (may be stale or repeated)
    int32_t reverseCapacity;
    int32_t* reverse;
};

struct GroupSearchBox {
    int32_t x0;
    int32_t y0;
    int32_t x1; // exclusive
    int32_t y1; // exclusive
};

// The caller's callbacks of a grouping pass. All take head nodes of live groups.
using GroupKeyFunction = GridPoint (*)(const GroupNode* group);
using GroupSearchBoxFunction = const GroupSearchBox* (*)(GroupSearchBox* out,
                                                         const GroupNode* group);
using GroupDistanceFunction = int32_t (*)(const GroupNode* group, const GroupNode* other);
using GroupMergeFunction = void (*)(GroupNode* survivor, GroupNode* absorbed);
using GroupCompareFunction = int32_t (*)(intptr_t item, intptr_t other);
using GroupPredicateFunction = int32_t (*)(const GroupNode* group);

// ---------------------------------------------------------------------------------------------
// Fixed-point maths

// The least-squares line y = slope x + intercept.
struct FittedLine {
    double residual;
    double slope;
    double intercept;
    int32_t pointCount;
};

// ---------------------------------------------------------------------------------------------
// Error reporting

// The diagnostics outputs of ReportEngineError; all off unless a caller turns them on.
struct EngineErrorReportingSettings {
    int32_t postSwitch;
    int32_t windowRegistered;
    uint32_t messageNumber; // posted to the frame with wParam 2 and the code as lParam
    int32_t messageBoxSwitch;
    char errorLogPath[260]; // narrow; empty for no log
};
