/*
 * Fills the samplers' lookup tables once: the two scale tables of point offsets and the set-bit
 * count of each byte.
 */
#include "recognition/driver/grid_offset_table.h"

uint8_t* GridOffsetTable;
uint8_t BitCountTable[256];

void FillGridOffsetTable(uint8_t* table) {
    for (int32_t s = 0; s < kGridOffsetRows; ++s) {
        for (int32_t k = 0; k < 64; ++k)
            table[s * 64 + k] = static_cast<uint8_t>(k * s / 64);
        for (int32_t j = 0; j < 32; ++j)
            table[kGridOffsetHalfTable + s * 32 + j] = static_cast<uint8_t>(j * s / 32);
    }
}

void FillBitCountTable() {
    for (int32_t b = 0; b < 256; ++b) {
        int32_t bits = 0;
        for (int32_t v = b; v != 0; v >>= 1)
            bits += v & 1;
        BitCountTable[b] = static_cast<uint8_t>(bits);
    }
}
