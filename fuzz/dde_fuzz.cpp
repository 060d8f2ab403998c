// DDE execute strings as a client sends them (UTF-16 little-endian): the open, activate and
// print forms, an open request queued as the server queues it.

#include <cstdint>
#include <string>

#include "platform/headless/recorded_ui.h"
#include "document/open_queue.h"
#include "shell/portable/dde_commands.h"
#include "shell/portable/open_requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    std::u16string path;
    if (ParseDdeOpenCommand(text, path))
        QueueFileToOpen(path.c_str(), DdeOpenTypeHint(path).c_str());
    IsDdeActivateCommand(text);
    IsDdePrintCommand(text);
    // The paths name nothing here: the queue is emptied unopened.
    OpenQueueCount = 0;
    return 0;
}
