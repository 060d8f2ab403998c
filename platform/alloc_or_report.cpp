/*
 * Allocates with malloc and, on failure, builds one error text. That text gives the caller's
 * message, the missing amount, and optionally an exit notice.
 */
#include "platform/alloc_or_report.h"

#include "platform/decimal_text.h"
#include "platform/error_messages.h"
#include "platform/message_text.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kMsgNeed = 10056;
constexpr int32_t kMsgBytesMore = 10057;
constexpr int32_t kMsgKilobytesMore = 10058;
constexpr int32_t kMsgWillExit = 10059;
constexpr int32_t kMsgSeparator = 10182;
constexpr int32_t kMsgSpace = 10183;

} // namespace

bool AllocOrReport(void** out, size_t size, int32_t messageId, bool exitNotice) {
    // malloc(0) may answer null; a zero-byte block is not a failure.
    *out = std::malloc(size != 0 ? size : 1);
    if (*out != nullptr)
        return true;

    // Amounts below 1 KB are shown in bytes; larger ones in whole kilobytes, rounded down, so 5000
    // bytes shows as 4.
    bool inBytes = size < 1024;
    size_t amount = inBytes ? size : size / 1024;
    char16_t digits[kDecimalTextUnits];
    // Amounts beyond int32 range are shown as INT32_MAX.
    FormatDecimalW(digits, amount > INT32_MAX ? INT32_MAX : static_cast<int32_t>(amount));

    // The parts follow in order: the message, a separator, "need", a space, the number, then the
    // bytes-or-kilobytes text.
    std::u16string text = LoadMessageText(messageId);
    text += LoadMessageText(kMsgSeparator);
    text += LoadMessageText(kMsgNeed);
    text += LoadMessageText(kMsgSpace);
    text += digits;
    text += LoadMessageText(inBytes ? kMsgBytesMore : kMsgKilobytesMore);
    if (exitNotice) {
        text += LoadMessageText(kMsgSeparator);
        text += LoadMessageText(kMsgWillExit);
    }
    ShowErrorMessage(text.c_str());
    return false;
}
