#pragma once
// The page's blobs: its 8-connected components of black pixels, each with its box and its own
// copy of its pixels. Extraction erases what it traces, so the pipeline saves the page bitmap
// before and restores it after.

#include <cstdint>

#include "engine/core/engine_records.h"

using BlobPredicate = int32_t (*)(const Blob& blob);

// Starts an empty list with room for 1,000 blobs.
void ClearBlobs();
// Adds every component of the page bitmap no wider than maxWidth, no taller than maxHeight and
// of at most maxRuns runs; erases every component it traces, kept or not. A run budget above
// 2,000 is an engine fault.
void ExtractBlobs(int32_t maxWidth, int32_t maxHeight, int32_t maxRuns);
// The per-seed step of ExtractBlobs: traces the component whose run starts at (row, column).
void TraceComponentAt(int32_t row, int32_t column);
// Paints the queued runs of the traced component into a bit array of that origin and row width.
void PaintRuns(uint32_t* bits, int32_t top, int32_t left, int32_t width);
// AddBlob, then paints the queued runs into it.
void AddBlobFromRuns(int32_t top, int32_t left, int32_t height, int32_t width);
// Files every blob in the merge grid; a missing grid is an engine fault.
void InsertAllBlobs();
// Appends a live blob with a zeroed bitmap and returns the bitmap. No list is an engine fault.
uint32_t* AddBlob(int32_t top, int32_t left, int32_t height, int32_t width);
// Merges each blob the predicate accepts into the first blob found above-left of it that holds
// its box, removes it either way, then compacts the list.
void MergeEnclosedBlobs(BlobPredicate predicate);
void MergeEnclosedBlobsIfAny(BlobPredicate predicate);
// The containment test and pixel merge for one pair: 1 when merged.
int32_t MergeBlobInto(int32_t index, int32_t target);
// Sorts live blobs first, by top then left, and drops the removed ones.
void CompactBlobs();
// Frees every bitmap, the list, the tracing queue and the merge grid.
void FreeBlobs();
void FreeBlobBitmap(int32_t index);
// The merge grid's key: the blob's (left, top).
GridPoint BlobCornerKey(int32_t index);
EngineBox GetBlobBox(int32_t index);
Blob GetBlob(int32_t index);
int32_t GetBlobCount();
// The thin-blob test: height or width at most 10 % of the page stave space (at least 1 pixel).
int32_t IsThinBlob(const Blob& blob);
// The pipeline's first blob stage: save the page, extract (5000, 500, 500), merge thin blobs
// when there are any, restore the page.
void ExtractPageBlobs();
