#pragma once
// The lookup tables of the shape classifier's samplers: where each sample point of a glyph falls,
// and the set-bit count of every byte. Filled once by the start-up loader (and by the build's
// classifier tool) before any sampler runs; read-only afterwards.

#include <cstdint>

// Scale tables: byte s * 64 + k is floor(k * s / 64) (s 0-255, k 0-63), and from 0x4000 byte
// 0x4000 + s * 32 + j is floor(j * s / 32) (j 0-31). Row s serves a glyph dimension of s pixels.
constexpr int32_t kGridOffsetTableBytes = 0x6000;
constexpr int32_t kGridOffsetHalfTable = 0x4000;
// Glyph dimensions the table has rows for; larger ones compute the same offsets.
constexpr int32_t kGridOffsetRows = 256;
extern uint8_t* GridOffsetTable;
// Entry b: the number of set bits of b.
extern uint8_t BitCountTable[256];

// Fills a block of kGridOffsetTableBytes with the scale tables.
void FillGridOffsetTable(uint8_t* table);
void FillBitCountTable();
