#include "platform/message_text.h"

#include "platform/ui_services.h"

std::u16string LoadMessageText(int32_t stringId) {
    // Strings of the table are at most 512 units; the Win32 loader cuts longer ones.
    char16_t buffer[1024];
    int32_t n = UiLoadString(stringId, buffer, 1024);
    return std::u16string(buffer, static_cast<size_t>(n > 0 ? n : 0));
}
