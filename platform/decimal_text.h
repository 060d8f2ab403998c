#pragma once
// Decimal digits of a count without the C library's formatting.

#include <cstdint>

// Units FormatDecimalW may write, terminator included.
constexpr int32_t kDecimalTextUnits = 11;

// Writes the decimal digits of value (no leading zeros; the single digit 0 for 0) and a
// terminator into dest (kDecimalTextUnits). Counts are never negative; a negative value is
// written as 0.
void FormatDecimalW(char16_t* dest, int32_t value);
