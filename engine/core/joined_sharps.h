#pragma once
// Splitting joined sharps: the sharps of a key signature often touch on a scanned page and form
// one blob. A blob of the right size near a stave whose columns show 2, 3 or 4 sharps, stepping
// by +3 or -4 half spaces as a key signature's sharps do and rising a quarter pixel per column as
// a sharp's bars do, is replaced by one blob per sharp.
//
// Reads: BlobList, EngineStaves. Writes: BlobList (pieces added, the joined blob removed).

#include <cstdint>

#include "engine/core/engine_records.h"

inline constexpr int32_t kSharpSplitArea = 40000;  // pixels of the largest blob examined
inline constexpr int32_t kSharpSplitColumns = 300; // columns of the widest
inline constexpr int32_t kMostJoinedSharps = 4;

// The work buffers of the split, part of the blob module's state (cleared by FreeBlobs).
struct SharpSplitBuffers {
    uint8_t unpacked[kSharpSplitArea]; // the examined blob, a byte per pixel
    uint8_t piece[kSharpSplitArea];    // the piece being cut
    int32_t counts[kSharpSplitColumns];
    double centroids[kSharpSplitColumns];
};
extern SharpSplitBuffers SharpSplit;

// Examines blob index of the BlobList; may append 2 to 4 blobs and mark the blob removed.
void SplitJoinedSharps(int32_t index);
// SplitJoinedSharps for every blob present at the start, then CompactBlobs.
void SplitAllBlobs();
// 2, 3 or 4 when the unpacked blob splits into that many sharps (their stave positions into
// positions), else 0.
int32_t FindSharpCount(const Blob& blob, int32_t stave, int32_t* positions);
// Appends the n pieces and marks blob index removed.
void CutSharpPieces(int32_t index, int32_t n, int32_t stave, const int32_t* positions);
// a when v <= start, b when v >= end, else the linear step between, rounded half away from zero.
int32_t InterpolateClamped(int32_t a, int32_t b, int32_t v, int32_t start, int32_t end);
// The size and place tests of a blob: 1 when it may be joined sharps.
int32_t IsSharpSplitCandidate(int32_t stave, int32_t top, int32_t left, int32_t height,
                              int32_t width);
void ClearSharpSplitBuffers();
