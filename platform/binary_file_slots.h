#pragma once
// Byte access shared by the value and text functions of the binary file layer: one road for
// buffered and unbuffered streams, so both give the same bytes.

#include "platform/binary_file.h"

// The stream's slot (first match in table order), or null.
FileBufferSlot* FindFileSlot(FILE* stream);
// Reads up to n bytes through the stream's slot, or with the C library when it has none, and
// returns the count delivered; a count below n marks a short read. reversed stores the first
// byte read at dest[n-1].
int32_t ReadFileBytes(FILE* stream, void* dest, int32_t n, bool reversed);
// Writes n bytes through the stream's slot, or with the C library when it has none; null on
// success, &FileErrorBlock with kMsgFileBytesNotStored otherwise.
ErrorBlock* WriteFileBytes(FILE* stream, const void* src, int32_t n, bool reversed);
