#pragma once
// Operations on packed bit arrays: bit i is bit (i & 31) of word i >> 5, bit 0 the least
// significant, 1 black. Page rows, blob bitmaps, object masks and feature grids share them.
// Ranges work on whole words with masks for the partial words at their ends.

#include <cstdint>

// The number of 1 bits in [a, b); a null array or a >= b is an engine fault.
int32_t CountSetBitsInRange(const uint32_t* bits, int64_t a, int64_t b);
// Clears bits a .. a + n - 1; a null array or n = 0 is an engine fault.
void ClearBitRange(uint32_t* bits, int64_t a, int64_t n);
// Sets bits a .. a + n - 1 (nothing for n <= 0).
void SetBitRange(uint32_t* bits, int64_t a, int64_t n);
// Bits a .. a + n - 1 as a value, bit a in bit 0; 0 for n = 0. A null array or n > 32 is an
// engine fault.
uint32_t ReadBits(const uint32_t* bits, int64_t a, int32_t n);
// ORs n source bits from a into the destination from b; destination 1 bits stay 1. A null array
// or n = 0 is an engine fault.
void OrBits(const uint32_t* source, int64_t a, uint32_t* destination, int64_t b, int64_t n);
// Writes rows x bitsPerRow bits as bytes 0 or 1, in bit order.
void UnpackBits(uint8_t* bytes, int32_t rows, int32_t bitsPerRow, const uint32_t* bits);
// Writes count bits from bit a as bytes 0 or 1.
void UnpackBitRange(uint8_t* bytes, const uint32_t* bits, int64_t a, int64_t count);
// The first (last) 1 bit in [a, b), or -1 when there is none.
int64_t FindFirstSetBit(const uint32_t* bits, int64_t a, int64_t b);
int64_t FindLastSetBit(const uint32_t* bits, int64_t a, int64_t b);
// 1 when the bits first, first + stride, ... (rows of them) are all 0.
int32_t IsBitColumnClear(int32_t stride, const uint32_t* bits, int32_t rows, int64_t first);
// 1 when the bits of that row of rowLength bits are all 0.
int32_t IsBitRowClear(int32_t rowLength, const uint32_t* bits, int32_t row);

inline int32_t ReadBit(const uint32_t* bits, int64_t i) {
    return static_cast<int32_t>((bits[i >> 5] >> (i & 31)) & 1u);
}
