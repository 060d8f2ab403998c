#pragma once
// Formatted wide text: the program's one printf-style formatter over UTF-16.
// %s and %ls take a char16_t text, %hs and %S a narrow (char) text, as the Windows wide
// formatting does. The destination is always terminated and never overrun.

#include <cstdarg>
#include <cstdint>

// Returns the number of units written without the terminator, or -1 on error (including a
// text that does not fit, in which case dest holds what fitted, terminated).
int32_t FormatText(char16_t* dest, int32_t count, const char16_t* format, ...);
int32_t FormatTextV(char16_t* dest, int32_t count, const char16_t* format, va_list args);
