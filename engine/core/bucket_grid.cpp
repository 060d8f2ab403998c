/*
 * Keeps a spatial hash in one arena block: a BucketGrid header followed by pairs, with one head
 * pair per cell at kGridHeaderPairs + cell and entry pairs handed out from nextFree after them.
 * BucketGridBuild sizes the cells and the block. BucketGridInsert prepends an entry to its cell's
 * chain, BucketGridRemove unlinks one, and BucketGridQuery walks the chains of the cells under a
 * rectangle. Every call takes the slot because growth can move the block, and the slot must then
 * hold the new address.
 */
#include "engine/core/bucket_grid.h"

#include <algorithm>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"

namespace {

int64_t GridBlockBytes(int64_t pairs) {
    return static_cast<int64_t>(sizeof(BucketGrid)) +
           pairs * static_cast<int64_t>(sizeof(BucketGridPair));
}

int32_t CellOf(const BucketGrid* grid, GridPoint p) {
    return (p.x >> grid->xShift) + (p.y >> grid->yShift) * grid->columns;
}

} // namespace

// Small sizes are fixed; above 5 the shift is the smallest whose power reaches (11 * size + 8) /
// 16. For example, size 20 gives 228 / 16 = 14, so shift 4 and 16-pixel cells.
int32_t GridCellShift(int32_t size) {
    if (size == 1)
        return 0;
    if (size == 2)
        return 1;
    if (size >= 3 && size <= 5)
        return 2;
    int64_t target = (int64_t{11} * size + 8) / 16;
    int32_t shift = 0;
    while ((int64_t{1} << shift) < target)
        ++shift;
    return shift;
}

void BucketGridBuild(BucketGrid** slot, GridKeyFunction key, int32_t cellWidth, int32_t cellHeight,
                     int32_t width, int32_t height) {
    EngineCheck(*slot == nullptr);
    EngineCheck(width > 0 && height > 0 && cellWidth > 0 && cellHeight > 0);
    EngineCheck(width <= kLargestGridSide && height <= kLargestGridSide);
    // An area smaller than the requested cell asks for half its side, rounded up. For example,
    // width 3 under a cell of 10 asks for 2, giving 2-pixel cells and 2 columns.
    int32_t xShift = GridCellShift(width < cellWidth ? (width + 1) / 2 : cellWidth);
    int32_t yShift = GridCellShift(height < cellHeight ? (height + 1) / 2 : cellHeight);
    // Rounding up covers the last partial cell: width 1000 with shift 4 gives (1000 + 15) >> 4 =
    // 63 columns.
    int32_t columns = static_cast<int32_t>((int64_t{width} + (int64_t{1} << xShift) - 1) >> xShift);
    int32_t rows = static_cast<int32_t>((int64_t{height} + (int64_t{1} << yShift) - 1) >> yShift);
    int64_t cells = int64_t{columns} * rows;
    int64_t capacity = cells + kGridHeaderPairs + kGridGrowthEntries;
    int64_t bytes = GridBlockBytes(capacity);
    void* block = nullptr;
    if (bytes > INT32_MAX || ArenaAlloc(&block, static_cast<int32_t>(bytes)) == 0)
        FailHeap();
    BucketGrid* grid = static_cast<BucketGrid*>(block);
    *grid = {};
    grid->width = width;
    grid->height = height;
    grid->xShift = xShift;
    grid->yShift = yShift;
    grid->columns = columns;
    grid->rows = rows;
    grid->key = key;
    // Each cell head starts with next = -1, an empty chain, and entries begin right after the
    // heads.
    grid->nextFree = static_cast<int32_t>(cells + kGridHeaderPairs);
    grid->capacity = static_cast<int32_t>(capacity);
    BucketGridPair* pairs = grid->Pairs();
    for (int64_t c = 0; c < cells; ++c)
        pairs[kGridHeaderPairs + c] = {kGridCellHeadKey, -1, 0, 0};
    *slot = grid;
}

int32_t BucketGridInsert(BucketGrid** slot, int32_t key) {
    BucketGrid* grid = CheckEnginePointer(*slot);
    if (grid->nextFree == grid->capacity) {
        // Growth that cannot get memory is a fault: the entries must never run past the block.
        int64_t grownPairs = int64_t{grid->capacity} + kGridGrowthEntries;
        int64_t bytes = GridBlockBytes(grownPairs);
        void* block = grid;
        if (bytes > INT32_MAX || ArenaRealloc(&block, static_cast<int32_t>(bytes)) == 0)
            FailHeap();
        grid = static_cast<BucketGrid*>(block);
        grid->capacity = static_cast<int32_t>(grownPairs);
        *slot = grid;
    }
    GridPoint p = grid->key(key);
    EngineCheck(p.x >= 0 && p.x < grid->width && p.y >= 0 && p.y < grid->height);
    // The pairs and the head are taken only after any growth, because ArenaRealloc may move the
    // block and leave earlier pointers stale.
    BucketGridPair* pairs = grid->Pairs();
    BucketGridPair& head = pairs[kGridHeaderPairs + CellOf(grid, p)];
    int32_t e = grid->nextFree;
    // The new entry is prepended, so a cell lists newest first. The 16-bit point stays in range
    // because of the area check and the size limit at build. A duplicate key gets its own entry.
    pairs[e] = {key, head.next, static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y)};
    head.next = e;
    grid->nextFree += 1;
    return e;
}

void BucketGridRemove(BucketGrid** slot, int32_t key) {
    BucketGrid* grid = CheckEnginePointer(*slot);
    // The point is recomputed from the key function, so a key whose point changed since filing is
    // looked for in the wrong cell and stays filed.
    GridPoint p = grid->key(key);
    if (p.x < 0 || p.x >= grid->width || p.y < 0 || p.y >= grid->height)
        return;
    BucketGridPair* pairs = grid->Pairs();
    int32_t previous = kGridHeaderPairs + CellOf(grid, p);
    for (int32_t e = pairs[previous].next; e != -1; previous = e, e = pairs[e].next) {
        if (pairs[e].key == key) {
            // Only the link changes; nextFree never goes back, so a removed entry's pair is never
            // reused.
            pairs[previous].next = pairs[e].next;
            return;
        }
    }
}

int32_t BucketGridQuery(BucketGrid** slot, int32_t* out, int32_t n, int32_t x0, int32_t y0,
                        int32_t x1, int32_t y1) {
    BucketGrid* grid = CheckEnginePointer(*slot);
    CheckEnginePointer(out);
    EngineCheck(n > 0);
    int32_t qx0 = std::min(std::max(x0, 0), grid->width);
    int32_t qy0 = std::min(std::max(y0, 0), grid->height);
    int32_t qx1 = std::max(std::min(x1, grid->width), 0);
    int32_t qy1 = std::max(std::min(y1, grid->height), 0);
    // The rectangle is clamped first; one that ends up empty, such as x0 >= x1, finds nothing.
    if (qx1 <= qx0 || qy1 <= qy0)
        return 0;
    const BucketGridPair* pairs = grid->Pairs();
    int32_t stored = 0;
    // The cells run up to the one holding the last included pixel (x1 - 1). They can reach past
    // the rectangle, so each stored point is checked again below.
    for (int32_t cx = qx0 >> grid->xShift; cx <= (qx1 - 1) >> grid->xShift; ++cx) {
        for (int32_t cy = qy0 >> grid->yShift; cy <= (qy1 - 1) >> grid->yShift; ++cy) {
            int32_t head = kGridHeaderPairs + cx + cy * grid->columns;
            for (int32_t e = pairs[head].next; e != -1; e = pairs[e].next) {
                const int32_t x = pairs[e].x;
                const int32_t y = pairs[e].y;
                if (x < qx0 || x >= qx1 || y < qy0 || y >= qy1)
                    continue;
                // A further match with n already stored ends the scan, so a result of n may mean
                // more keys matched.
                if (stored == n)
                    return n;
                out[stored++] = pairs[e].key;
            }
        }
    }
    return stored;
}

void BucketGridFree(BucketGrid** slot) {
    ArenaFreeArray(*slot);
}
