#pragma once
// Character classes, case and comparison of UTF-16 text, written here because the C library's
// wide functions work on its own wide character type, whose width differs between the builds.
// Letters are those of the scripts the program meets (Latin, Greek, Cyrillic, Armenian, Hebrew,
// Arabic, the Indic and Thai basics, and the East Asian scripts); case covers the cased ones.
// Comparisons return below zero, zero or above zero, as strcmp does.

#include <cstddef>
#include <cstdint>

bool IsWideLetter(char16_t unit);
bool IsWideLetterOrDigit(char16_t unit);
bool IsWideUpper(char16_t unit);
bool IsWideLower(char16_t unit);

// Simple one-to-one case mapping; units without a case come back unchanged.
char16_t ToWideLower(char16_t unit);
char16_t ToWideUpper(char16_t unit);

int32_t CompareWide(const char16_t* a, const char16_t* b);
int32_t CompareWideN(const char16_t* a, const char16_t* b, size_t count);
int32_t CompareWideNoCase(const char16_t* a, const char16_t* b);
int32_t CompareWideNoCaseN(const char16_t* a, const char16_t* b, size_t count);
// Collation order of the program's default ("C") locale, which is the order of the units.
int32_t CollateWide(const char16_t* a, const char16_t* b);
