#pragma once
// Short-lived converted copies of texts between UTF-16 and the program's ANSI code page
// (Windows-1252 in every build). The caller never frees a result: it lives in storage of the
// calling thread until that thread converts into the same slot again. Characters the code page
// cannot hold become '?'.

#include <cstdint>

// Wide copy of text in slot 0 or 1 of the calling thread, so a caller can hold two results at
// once. A null text gives an empty text, never null.
char16_t* NarrowToWide(const char* text, int32_t slot = 0);

// Narrow copy of text in the calling thread's one narrow slot. A null text gives an empty text.
char* WideToNarrow(const char16_t* text);

// The same conversions into one buffer per direction shared by the whole process: a result is
// valid until the next call of the same function from any thread. Null gives null.
char* WideToNarrowShared(const char16_t* text);
char16_t* NarrowToWideShared(const char* text);

// Frees the shared buffers of both directions; start-up calls it at shutdown.
void FreeSharedConversionBuffers();
