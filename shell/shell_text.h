#pragma once
// The program's UTF-16 text (char16_t) and the Windows interface's WCHAR are the same two-byte
// units under winelib; these casts cross between them.

#include <windows.h>

static_assert(sizeof(WCHAR) == sizeof(char16_t));

inline const WCHAR* Wide(const char16_t* text) {
    return reinterpret_cast<const WCHAR*>(text);
}
inline WCHAR* Wide(char16_t* text) {
    return reinterpret_cast<WCHAR*>(text);
}
inline const char16_t* Utf16(const WCHAR* text) {
    return reinterpret_cast<const char16_t*>(text);
}
inline char16_t* Utf16(WCHAR* text) {
    return reinterpret_cast<char16_t*>(text);
}
