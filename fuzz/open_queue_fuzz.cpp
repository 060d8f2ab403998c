// The open queue: a file queued as the Open dialog, a drop or a DDE request queues it, under a
// name and type hint the first input byte picks, then opened by whichever opener its name, hint
// or first bytes choose (score file, page image, page package, ...) into an empty working
// folder.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/headless/recorded_ui.h"
#include "document/open_queue.h"
#include "shell/portable/open_requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    if (size == 0)
        return 0;
    static const char16_t* const kNames[] = {u"input",     u"input.opt", u"input.tif",
                                             u"input.jpg", u"input.bmp", u"input.sgx",
                                             u"input.pdf", u"input.OPT"};
    static const char16_t* const kHints[] = {u"", u".opt", u".tif", u".jpg"};
    UseFuzzWorkingFolder();
    EmptyFuzzPageTable();
    const std::u16string path = WriteFuzzInput(kNames[data[0] & 7], data + 1, size - 1);
    OpenQueueCount = 0;
    QueueFileToOpen(path.c_str(), kHints[(data[0] >> 3) & 3]);
    OpenQueuedFiles();
    return 0;
}
