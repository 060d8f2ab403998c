#pragma once
// Windows-1252, the program's ANSI code page in every build. Portable code converts between
// UTF-16 and 8-bit text through this table rather than the host's locale, so that engine data,
// registry names and exported files read the same everywhere.

#include <cstddef>
#include <cstdint>

// The byte that stands for a unit this code page cannot represent.
inline constexpr char kCp1252Replacement = '?';

// Every byte has a unit; the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the control unit of the same value, as the Windows conversion does.
char16_t Cp1252ToUnit(uint8_t byte);

// Stores the byte of unit and returns true, or returns false when the code page has none.
bool UnitToCp1252(char16_t unit, uint8_t* byte);

// Encodes length units of text. Each unit without a byte becomes kCp1252Replacement; a
// surrogate pair becomes one replacement byte. Returns the number of bytes produced; out may be
// null to measure only. No terminator is written.
size_t EncodeCp1252(const char16_t* text, size_t length, char* out);

// Decodes length bytes into as many units (out holds at least length units). No terminator is
// written.
void DecodeCp1252(const char* text, size_t length, char16_t* out);
