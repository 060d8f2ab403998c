/*
 * Appends one path and its type hint to the shared open queue, with every bound checked here.
 */
#include "shell/portable/open_requests.h"

#include "document/open_queue.h"

#include <algorithm>
#include <string>

bool OpenQueueSeveralFiles;

bool QueueFileToOpen(const char16_t* path, const char16_t* typeHint) {
    const size_t length = path != nullptr ? std::char_traits<char16_t>::length(path) : 0;
    // The path needs room for its zero, and a negative or full count refuses rather than writing
    // outside the queue.
    if (length == 0 || length >= static_cast<size_t>(kOpenQueueEntryUnits) || OpenQueueCount < 0 ||
        OpenQueueCount >= kOpenQueueCapacity)
        return false;
    std::copy(path, path + length + 1, OpenQueue[OpenQueueCount]);
    char16_t* hint = OpenQueueTypeHints[OpenQueueCount];
    size_t hintLength = typeHint != nullptr ? std::char_traits<char16_t>::length(typeHint) : 0;
    hintLength = std::min<size_t>(hintLength, kOpenQueueEntryUnits - 1);
    std::copy(typeHint, typeHint + hintLength, hint);
    hint[hintLength] = 0;
    // The count rises only after both slots are written.
    ++OpenQueueCount;
    return true;
}
