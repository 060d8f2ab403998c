// Stand-ins for what the page store asks of the recognition driver, which is not built yet. A
// file of their own, so that a test can stand in for the driver as a whole (defining both) and
// this file stays out of its link. Each is a plain definition: the driver deletes them in the
// commit that brings its own.

#include "pages/page_store_services.h"

// Stands in for the recognition thread: no page is read; the mark stays for when it exists.
bool StartRecognitionThread(int32_t) {
    return true;
}
// Stands in for the stave-size check: nothing to report.
bool ComposeStaveSizeMessage(char16_t* text, int32_t capacity) {
    if (capacity > 0)
        text[0] = 0;
    return true;
}
