#pragma once
// Operations on a Blob's own bitmap: allocation, trimming to its black pixels and splitting at
// a white column.

#include <cstdint>

#include "engine/core/engine_records.h"

// Allocates a zeroed bitmap of (height x width + 31) / 32 words for the blob; memory that cannot
// be had is an engine fault.
void AllocBlobBitmap(Blob* blob);
// Frees the blob's bitmap (heap blocks only) and clears the pointer.
void FreeBlobPixels(Blob* blob);
// The blob's pixel at (row, column) of its box; 0 outside the box.
int32_t GetBlobPixel(int32_t row, const Blob* blob, int32_t column);
// Shrinks the blob to the box of its black pixels; a blob without any becomes top -1, left -1,
// height 0, width 0, without a bitmap.
void TrimBlob(Blob* blob);
// The left blob takes columns 0 .. s - 1 and the right blob columns s + 1 .. width - 1 of the
// source (column s is dropped); both are live and trimmed. A side of zero width is an engine
// fault.
void SplitBlobAtColumn(Blob* left, int32_t s, int32_t top, int32_t leftColumn, int32_t height,
                       int32_t width, const uint32_t* source, Blob* right);
// 1 with two trimmed halves when a white column near the middle separates black pixels on both
// sides; 0 otherwise. The source is left unchanged.
int32_t SplitBlobAtGap(Blob* left, Blob* right, int32_t top, int32_t leftColumn, int32_t height,
                       int32_t width, const uint32_t* source);
