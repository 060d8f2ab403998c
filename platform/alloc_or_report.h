#pragma once
// The program's answer to a failed large allocation (recognition buffers, symbol data, page
// arrays): the user is told how much memory was missing.

#include <cstddef>
#include <cstdint>

// Allocates size bytes with the C library into *out (free it with std::free); true on success.
// On failure *out is null and the error box shows string messageId, then how much more memory
// was needed, and, with exitNotice, that the program will now stop; stopping is the caller's
// business.
bool AllocOrReport(void** out, size_t size, int32_t messageId, bool exitNotice);
