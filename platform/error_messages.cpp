#include "platform/error_messages.h"

#include "platform/format_text.h"
#include "platform/ui_services.h"

#include <cstdarg>

namespace {

// Captions: both name the program as the sender.
constexpr int32_t kMessageCaptionId = 10408;
constexpr int32_t kQuestionCaptionId = 10110;

// Message texts are at most this many units, not counting the terminator.
constexpr int32_t kMessageUnits = 512;
constexpr int32_t kQuestionUnits = 255;

int32_t ShowBox(const char16_t* text, int32_t captionId, uint32_t style) {
    char16_t caption[kMessageUnits + 1];
    UiLoadString(captionId, caption, kMessageUnits + 1);
    return UiMessageBox(text, caption, style);
}

// Formats string id with the arguments into dest (capacity units, terminated). A text that
// does not fit keeps what fitted, so the user still sees the start of the message.
void FormatStringV(char16_t* dest, int32_t capacity, int32_t stringId, va_list args) {
    char16_t format[kMessageUnits + 1];
    UiLoadString(stringId, format, capacity < kMessageUnits + 1 ? capacity : kMessageUnits + 1);
    dest[0] = 0;
    FormatTextV(dest, capacity, format, args);
}

} // namespace

int32_t ShowResMessage(int32_t reserved, int32_t stringId, ...) {
    (void)reserved;
    char16_t text[kMessageUnits + 1];
    va_list args;
    va_start(args, stringId);
    FormatStringV(text, kMessageUnits + 1, stringId, args);
    va_end(args);
    return ShowBox(text, kMessageCaptionId, kBoxOk | kBoxIconInformation);
}

int32_t ShowInfoMessage(const char16_t* text) {
    return ShowBox(text ? text : u"", kMessageCaptionId, kBoxOk | kBoxIconInformation);
}

int32_t ShowErrorMessage(const char16_t* text) {
    return ShowBox(text ? text : u"", kMessageCaptionId, kBoxOk | kBoxIconError);
}

int32_t AskYesNo(const char16_t* text) {
    int32_t answer = ShowBox(text ? text : u"", kQuestionCaptionId, kBoxYesNo | kBoxIconQuestion);
    return answer == kAnswerYes ? 1 : 2;
}

int32_t AskYesNoResource(int32_t stringId, ...) {
    char16_t text[kQuestionUnits + 1];
    va_list args;
    va_start(args, stringId);
    FormatStringV(text, kQuestionUnits + 1, stringId, args);
    va_end(args);
    return AskYesNo(text);
}
