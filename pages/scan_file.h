#pragma once
// Scan files: the page image of a page of the working folder, stored run-length coded when that
// is shorter, otherwise as a BMP file of the page sprite.
//
// Coded form: the 8-bit text "Compressed", a zero byte, the int32 uncompressed length U, then the
// run-length codes of the first U bytes of the sprite area (its headers and pixel rows). A code
// is two bytes (a, b): b not 0 is a run of b copies of byte a; b = 0 is a literal of the next a
// bytes (a is 1..255).

#include <cstdint>

#include "platform/error_block.h"
#include "platform/sprite_area.h"

// Bytes before the codes: "Compressed", 0, U.
constexpr int32_t kScanFileHeaderBytes = 15;

// Codes count bytes into out, which holds *capacity bytes. True with the coded length in
// *capacity; false when the codes would fill the capacity (coding does not pay).
bool EncodeScanRuns(const uint8_t* bytes, int32_t count, uint8_t* out, int32_t* capacity);
// Expands codedCount bytes of codes into exactly outCount bytes of out. False for damaged codes:
// output beyond outCount, a literal cut short, an empty code, or codes ending before outCount
// bytes are made.
bool DecodeScanRuns(const uint8_t* coded, int32_t codedCount, uint8_t* out, int32_t outCount);

// The uncompressed length of an area: its headers and the sprite's pixel rows.
int64_t ScanAreaLength(SpriteArea* area);

// Writes the area's page sprite as the scan file at path.
ErrorBlock* WriteScanFile(SpriteArea* area, const char16_t* path);
// Reads the scan file at path into a new area (*area; free with FreeSpriteArea).
ErrorBlock* ReadScanFile(const char16_t* path, SpriteArea** area);
