/*
 * Finds the connected groups of black pixels on the page bitmap and turns those within size limits
 * into blobs, each with its own bitmap, in the shared BlobList. Tracing floods outward run by run
 * through RunQueue and clears each run on the page as it is queued, so the search consumes the
 * page. ExtractPageBlobs therefore saves the bitmap before the search and restores it after. Next,
 * blobs chosen by a predicate are ORed into a blob whose box encloses theirs, found through a
 * bucket grid keyed by top-left corner, and are then dropped. CompactBlobs sorts removed blobs to
 * the end and truncates the list, so blob indices change each time it runs.
 */
#include "engine/core/blobs.h"

#include <algorithm>
#include <bit>

#include "engine/core/bit_ranges.h"
#include "engine/core/blob_bitmaps.h"
#include "engine/core/bucket_grid.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/joined_sharps.h"
#include "engine/core/page_bitmap.h"
#include "engine/core/stave_space_scale.h"

BlobListState BlobList = {};
RunQueueState RunQueue = {};
// Built, used and freed within MergeEnclosedBlobs.
BucketGrid* BlobMergeGrid = nullptr;
int32_t* BlobMergeQuery = nullptr;

namespace {

uint32_t* PageRow(int32_t row) {
    return PageBits.rows + int64_t{row} * PageBits.wordsPerRow;
}

// The end of the black run that starts at or contains column x (the first white column after
// it, at most the page width).
int32_t RunEndFrom(const uint32_t* row, int32_t x) {
    int32_t w = x >> 5;
    // Bits below x are masked out, so the first white bit found is at or after x, and a white x
    // returns x. The clamp keeps set bits past the page width from lengthening a run. A run that
    // reaches the last word ends at the width.
    uint32_t white = ~row[w] & (~0u << (x & 31));
    while (white == 0) {
        if (++w >= PageBits.wordsPerRow)
            return PageBits.width;
        white = ~row[w];
    }
    int32_t end = w * 32 + std::countr_zero(white);
    return end < PageBits.width ? end : PageBits.width;
}

// The first column of the black run that contains column x.
int32_t RunStartFrom(const uint32_t* row, int32_t x) {
    // Expects column x to be black. For x 5, in a row whose bits 2..7 are black and bit 1 is
    // white, the mask covers bits 0..5, the highest white bit is 1, and the result is 2.
    int32_t w = x >> 5;
    int32_t bit = x & 31;
    // White bits at or below x; the run starts after the highest of them.
    uint32_t white = ~row[w] & (bit == 31 ? ~0u : ((2u << bit) - 1u));
    while (white == 0) {
        if (--w < 0)
            return 0;
        white = ~row[w];
    }
    return w * 32 + 31 - std::countl_zero(white) + 1;
}

void PushRun(int32_t row, int32_t first, int32_t end) {
    RunQueueState& q = RunQueue;
    // overflow marks a component with more runs than its budget. Its runs are still queued so that
    // every pixel of it is cleared from the page, but TraceComponentAt makes no blob of it.
    if (q.count == q.maxRuns)
        q.overflow = true;
    if (q.count == q.capacity) {
        // Only a component already over its budget gets here: its bounds no longer matter,
        // only that every pixel of it is erased.
        int32_t dropped = q.readPosition;
        if (dropped > 0) {
            // Runs before readPosition have already had their neighbours traced. They can be
            // discarded, and the unread runs move to the front.
            std::copy(q.runs + dropped, q.runs + q.count, q.runs);
            q.readPosition = 0;
            q.count -= dropped;
        } else {
            // Nothing processed yet: grow rather than lose runs whose neighbours are untraced.
            if (ArenaResizeArrayOf(q.runs, q.capacity, q.capacity + kRunQueueCapacity) == 0)
                FailHeap();
            q.capacity += kRunQueueCapacity;
        }
    }
    q.runs[q.count++] = {row, first, end};
}

// Erases and queues every black run of the row that touches columns [from, to).
void TraceNeighbourRow(int32_t row, int32_t from, int32_t to) {
    if (row < 0 || row >= PageBits.height)
        return;
    uint32_t* words = PageRow(row);
    int32_t c = from;
    // from may fall inside a run that starts further left. Walking left from from finds the run's
    // true start. Otherwise FindFirstSetBit would report from itself, and the part of the run left
    // of from would stay uncleared and unqueued.
    if (from >= 0 && from < PageBits.width && ReadBit(words, from)) {
        int32_t start = RunStartFrom(words, from);
        int32_t end = RunEndFrom(words, from);
        ClearBitRange(words, start, end - start);
        PushRun(row, start, end);
        c = end;
    }
    if (c < 0)
        c = 0;
    int32_t stop = to < PageBits.width ? to : PageBits.width;
    // After the first step, c sits on a white bit, so each set bit found starts a run. A run is
    // cleared before it is queued, so no run is ever queued twice.
    while (c < stop) {
        int64_t x = FindFirstSetBit(words, c, stop);
        if (x < 0)
            return;
        int32_t end = RunEndFrom(words, static_cast<int32_t>(x));
        ClearBitRange(words, x, end - x);
        PushRun(row, static_cast<int32_t>(x), end);
        c = end;
    }
}

void AddTracedComponent() {
    const RunQueueState& q = RunQueue;
    int32_t top = INT32_MAX, bottom = INT32_MIN, left = INT32_MAX, right = INT32_MIN;
    // Rows are inclusive and run ends are exclusive, so height adds one and width does not.
    for (int32_t i = 0; i < q.count; ++i) {
        const BlobRun& run = q.runs[i];
        top = std::min(top, run.row);
        bottom = std::max(bottom, run.row);
        left = std::min(left, run.first);
        right = std::max(right, run.end);
    }
    int32_t height = bottom - top + 1;
    int32_t width = right - left;
    // A component over either limit is dropped, and its pixels stay cleared on the page.
    if (height > q.maxHeight || width > q.maxWidth)
        return;
    AddBlobFromRuns(top, left, height, width);
}

Blob& BlobAt(int32_t index) {
    CheckEnginePointer(BlobList.blobs);
    CheckEngineIndex(index, BlobList.count);
    return BlobList.blobs[index];
}

bool BlobBefore(const Blob& a, const Blob& b) {
    bool aRemoved = a.state == kBlobRemoved;
    bool bRemoved = b.state == kBlobRemoved;
    // Removed blobs sort after all live ones, so CompactBlobs can cut the list at the first
    // removed blob.
    if (aRemoved != bRemoved)
        return bRemoved;
    if (a.top != b.top)
        return a.top < b.top;
    if (a.left != b.left)
        return a.left < b.left;
    // Equal corners keep their order of discovery, so a page always compacts the same way.
    return a.serial < b.serial;
}

} // namespace

void ClearBlobs() {
    FreeBlobs();
    if (ArenaAllocArray(BlobList.blobs, kBlobArrayStep) == 0)
        FailHeap();
    BlobList.capacity = kBlobArrayStep;
    BlobList.count = 0;
    // The bounds start so that the first AddBlob sets them. largestRight and largestBottom later
    // size the merge grid.
    BlobList.smallestTop = INT32_MAX;
    BlobList.smallestLeft = INT32_MAX;
    BlobList.largestBottom = 0;
    BlobList.largestRight = 0;
}

uint32_t* AddBlob(int32_t top, int32_t left, int32_t height, int32_t width) {
    CheckEnginePointer(BlobList.blobs);
    if (BlobList.count == BlobList.capacity) {
        if (ArenaResizeArrayOf(BlobList.blobs, BlobList.capacity,
                               BlobList.capacity + kBlobArrayStep) == 0)
            FailHeap();
        BlobList.capacity += kBlobArrayStep;
    }
    // The reference is taken after any resize, because growing may move the array. The serial is
    // the count at insertion, so it follows discovery order.
    Blob& blob = BlobList.blobs[BlobList.count];
    blob = {top, left, height, width, nullptr, kBlobLive, BlobList.count};
    AllocBlobBitmap(&blob);
    BlobList.count += 1;
    BlobList.smallestTop = std::min(BlobList.smallestTop, top);
    BlobList.smallestLeft = std::min(BlobList.smallestLeft, left);
    BlobList.largestBottom = std::max(BlobList.largestBottom, top + height);
    BlobList.largestRight = std::max(BlobList.largestRight, left + width);
    return blob.pixels;
}

void PaintRuns(uint32_t* bits, int32_t top, int32_t left, int32_t width) {
    for (int32_t i = 0; i < RunQueue.count; ++i) {
        const BlobRun& run = RunQueue.runs[i];
        // Run coordinates are page coordinates and are shifted into the box. A run in row 12 from
        // column 40 to 45, in a box with top 10, left 38 and width 20, sets 5 bits starting at bit
        // 2 * 20 + 2 = 42.
        SetBitRange(bits, int64_t{run.row - top} * width + (run.first - left), run.end - run.first);
    }
}

void AddBlobFromRuns(int32_t top, int32_t left, int32_t height, int32_t width) {
    PaintRuns(AddBlob(top, left, height, width), top, left, width);
}

void InsertAllBlobs() {
    CheckEnginePointer(BlobMergeGrid);
    for (int32_t i = 0; i < BlobList.count; ++i)
        BucketGridInsert(&BlobMergeGrid, i);
}

void TraceComponentAt(int32_t row, int32_t column) {
    RunQueueState& q = RunQueue;
    uint32_t* words = PageRow(row);
    // column must start a run. Seeds come from the lowest set bit of a word after all earlier
    // words of the row have turned white. overflow is reset for each component.
    int32_t end = RunEndFrom(words, column);
    ClearBitRange(words, column, end - column);
    q.overflow = false;
    q.runs[0] = {row, column, end};
    q.count = 1;
    q.readPosition = 0;
    // First in, first out; the run is copied out because the queue may move under the pushes.
    while (q.readPosition < q.count) {
        BlobRun run = q.runs[q.readPosition];
        // Each neighbour row is searched from first - 1 up to end + 1 exclusive, so runs that
        // touch only diagonally also join the component.
        TraceNeighbourRow(run.row + 1, run.first - 1, run.end + 1);
        TraceNeighbourRow(run.row - 1, run.first - 1, run.end + 1);
        q.readPosition += 1;
    }
    if (!q.overflow)
        AddTracedComponent();
}

void ExtractBlobs(int32_t maxWidth, int32_t maxHeight, int32_t maxRuns) {
    // Keeping maxRuns within the first queue capacity makes the budget overflow before the queue
    // fills, which PushRun relies on when it discards traced runs.
    EngineCheck(maxRuns <= kRunQueueCapacity);
    CheckEnginePointer(PageBits.rows);
    ArenaFreeArray(RunQueue.runs);
    if (ArenaAllocArray(RunQueue.runs, kRunQueueCapacity, false) == 0)
        FailHeap();
    RunQueue.capacity = kRunQueueCapacity;
    RunQueue.maxWidth = maxWidth;
    RunQueue.maxHeight = maxHeight;
    RunQueue.maxRuns = maxRuns;
    // Seeds from the second-last row up to the second row; white words are passed in one step
    // and a traced component's pixels are white when its word is read again.
    for (int32_t row = PageBits.height - 2; row >= 1; --row) {
        // Rows 0 and height - 1 never seed a trace. Their pixels join a blob only through a
        // component reached from the rows between.
        uint32_t* words = PageRow(row);
        for (int32_t w = 0; w < PageBits.wordsPerRow; ++w) {
            while (words[w] != 0)
                TraceComponentAt(row, w * 32 + std::countr_zero(words[w]));
        }
    }
    ArenaFreeArray(RunQueue.runs);
    RunQueue.capacity = 0;
    RunQueue.count = 0;
    RunQueue.readPosition = 0;
}

GridPoint BlobCornerKey(int32_t index) {
    const Blob& blob = BlobAt(index);
    return {blob.left, blob.top};
}

int32_t MergeBlobInto(int32_t index, int32_t target) {
    Blob& blob = BlobAt(index);
    Blob& into = BlobAt(target);
    // The target's box must contain the blob's box, edges included; otherwise nothing is merged
    // and 0 is returned. An empty blob counts as merged.
    if (into.left > blob.left || into.left + into.width < blob.left + blob.width ||
        into.top > blob.top || into.top + into.height < blob.top + blob.height)
        return 0;
    if (blob.width == 0 || blob.height == 0)
        return 1;
    CheckEnginePointer(blob.pixels);
    CheckEnginePointer(into.pixels);
    int32_t dy = blob.top - into.top;
    int32_t dx = blob.left - into.left;
    // dx and dy place each blob row inside the target. A blob at top 14, left 22, merged into one
    // at top 10, left 20, ORs its row r into target row r + 4 from column 2.
    for (int32_t r = 0; r < blob.height; ++r)
        OrBits(blob.pixels, int64_t{r} * blob.width, into.pixels, int64_t{r + dy} * into.width + dx,
               blob.width);
    return 1;
}

void MergeEnclosedBlobs(BlobPredicate predicate) {
    // Grid cells are 32 by 32 and cover the area from 0 to the largest right and bottom edges.
    BucketGridBuild(&BlobMergeGrid, BlobCornerKey, 32, 32, BlobList.largestRight,
                    BlobList.largestBottom);
    InsertAllBlobs();
    if (ArenaAllocArray(BlobMergeQuery, kMergeQueryCapacity, false) == 0)
        FailHeap();
    // The query window reaches s5 to the left of the blob's corner and s9 above it.
    int32_t s5 = PercentOfPageSpace(500);
    int32_t s9 = PercentOfPageSpace(900);
    for (int32_t i = 0; i < BlobList.count; ++i) {
        if (predicate(BlobList.blobs[i]) == 0)
            continue;
        const Blob& blob = BlobList.blobs[i];
        // Containers have their corner strictly left of and above the blob's.
        int32_t found = BucketGridQuery(&BlobMergeGrid, BlobMergeQuery, kMergeQueryCapacity,
                                        blob.left - s5, blob.top - s9, blob.left, blob.top);
        // The first candidate whose box contains the blob takes it. Every blob the predicate picks
        // is marked removed, whether or not it was merged.
        for (int32_t k = 0; k < found; ++k)
            if (MergeBlobInto(i, BlobMergeQuery[k]) != 0)
                break;
        BlobList.blobs[i].state = kBlobRemoved;
    }
    ArenaFreeArray(BlobMergeQuery);
    BucketGridFree(&BlobMergeGrid);
    // Removed blobs keep their bitmaps until CompactBlobs frees them here.
    CompactBlobs();
}

void MergeEnclosedBlobsIfAny(BlobPredicate predicate) {
    if (BlobList.count > 0)
        MergeEnclosedBlobs(predicate);
}

void CompactBlobs() {
    if (BlobList.count == 0)
        return;
    // Sorting also reorders the live blobs by top, left and serial.
    std::sort(BlobList.blobs, BlobList.blobs + BlobList.count, BlobBefore);
    int32_t firstRemoved = BlobList.count;
    for (int32_t i = 0; i < BlobList.count; ++i) {
        if (BlobList.blobs[i].state == kBlobRemoved) {
            firstRemoved = i;
            break;
        }
    }
    for (int32_t i = firstRemoved; i < BlobList.count; ++i)
        FreeBlobPixels(&BlobList.blobs[i]);
    BlobList.count = firstRemoved;
}

void FreeBlobBitmap(int32_t index) {
    FreeBlobPixels(&BlobAt(index));
}

void FreeBlobs() {
    for (int32_t i = 0; i < BlobList.count; ++i)
        FreeBlobPixels(&BlobList.blobs[i]);
    ArenaFreeArray(BlobList.blobs);
    ArenaFreeArray(RunQueue.runs);
    ArenaFreeArray(BlobMergeQuery);
    BucketGridFree(&BlobMergeGrid);
    // The blob array pointer is cleared here, so ClearBlobs must run again before AddBlob will
    // pass its pointer check.
    BlobList = {};
    RunQueue = {};
    ClearSharpSplitBuffers();
}

EngineBox GetBlobBox(int32_t index) {
    const Blob& blob = BlobAt(index);
    return {blob.left, blob.top, blob.left + blob.width, blob.top + blob.height};
}

Blob GetBlob(int32_t index) {
    return BlobAt(index);
}

int32_t GetBlobCount() {
    return BlobList.count;
}

int32_t IsThinBlob(const Blob& blob) {
    int32_t t = PercentOfPageSpace(10);
    // A blob is thin when either side is at most PercentOfPageSpace(10).
    return blob.height <= t || blob.width <= t ? 1 : 0;
}

void ExtractPageBlobs() {
    SavePageBitmap();
    ClearBlobs();
    // Components wider than 5000, taller than 500 or with more than 500 runs become no blob.
    ExtractBlobs(5000, 500, 500);
    MergeEnclosedBlobsIfAny(IsThinBlob);
    RestorePageBitmap();
}
