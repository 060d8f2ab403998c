// Least stand-ins for services that later work builds. Each is weak: the subsystem's own
// definition takes its place when it is linked in.

#include "shell/portable/pending_services.h"

#include "platform/error_messages.h"
#include "shell/portable/open_requests.h"

// Stands in for the score model's open queue (its data, filled by the shell's fillers).
__attribute__((weak)) char16_t OpenQueue[kOpenQueueCapacity][kOpenQueueEntryUnits];
__attribute__((weak)) char16_t OpenQueueTypeHints[kOpenQueueCapacity][kOpenQueueEntryUnits];
__attribute__((weak)) int32_t OpenQueueCount;

// Stands in for the openers of images, PDF files, scores and projects, which come with the page
// store: the user is told which file could not be opened, and the queue is emptied so that
// nothing waits for an opener that does not exist.
__attribute__((weak)) void OpenQueuedFiles() {
    if (OpenQueueCount == 1)
        ShowResMessage(0, kMsgOpeningNotAvailable, OpenQueue[0]);
    else if (OpenQueueCount > 1)
        ShowResMessage(0, kMsgOpeningNotAvailableSeveral, OpenQueueCount, OpenQueue[0]);
    OpenQueueCount = 0;
}

// Stands in for the file typing by first bytes: no type is recognised, so a dropped file
// without an extension is not queued.
__attribute__((weak)) void SniffFileType(const char16_t*, char16_t* extension) {
    extension[0] = 0;
}
