#pragma once
// Scoring a glyph's GridSample (grid_features.h) against the stored grid templates of
// "Xxxdata" (symbol_data.h). A template record is its 8-byte header and its cells, row r of 8
// cells the little-endian word at 8 + 4r; a GridSample's row r is at 2 + 4r. So a template
// pointer plus 6 and a sample pointer line up when both are read from offset 2 on.
//
// Header byte 6 is the match mask: bits 0-2 the number of rightmost cell columns to ignore,
// bit 3 ignores the leftmost column, bits 4-7 lower the template's weight (100 minus them).

#include <cstdint>

// Bytes of an 8x16 template record; a training sample's group holds eight.
constexpr int32_t kTemplate16Bytes = 72;
constexpr int32_t kTemplate8Bytes = 40;
// Offset of the mask in a template record.
constexpr int32_t kTemplateMaskByte = 6;

// Score 0 (no match) up to the template's weight: rows 1-6 and 9-14 are compared, and the
// comparison stops at 0 once the penalty reaches 288.
int32_t ScoreGridPrototype16(const uint8_t* sample, const uint8_t* templateAt6);
// All 8 rows compared, no cells ignored; full agreement gives the weight plus 4, and a penalty
// of 268 stops at 0.
int32_t ScoreGridPrototype8(const uint8_t* sample, const uint8_t* templateAt6);

// The best score of the first one to three 8x16 records of a training sample's group (record is
// its first): the unshifted sample and its two copies shifted by a sixteenth of the glyph are
// consulted only for a first score of 70 to 95, and never when the first record's header has
// NDST (byte 3 bit 3).
int32_t BestPrototypeScore(const uint8_t* sample, const uint8_t* record);
