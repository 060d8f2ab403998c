/*
 * Records the native build's user-interface requests into the one RecordedUi under recordLock
 * instead of showing anything. Message boxes take their answers from the queued answers, progress
 * calls add to the progress list, and string loads read the compiled-in message table. Tests read
 * the record and clear it with ResetRecordedUi.
 */
#include "platform/headless/recorded_ui.h"
#include "platform/ui_services.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

struct MessageText {
    int32_t id;
    const char16_t* text;
};

// Filled with id and text pairs from message_table.inc; a lookup scans it in order and takes the
// first matching id.
const MessageText kMessages[] = {
#include "message_table.inc"
};

std::mutex recordLock;

bool Verbose() {
    // Read once, on the first box shown, so later changes to the environment have no effect.
    static const bool verbose = std::getenv("SG_HEADLESS_VERBOSE") != nullptr;
    return verbose;
}

std::string ToUtf8ForLog(const std::u16string& text) {
    std::string out;
    // Only ASCII survives; any other unit, including each half of a surrogate pair, prints as '?'.
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

} // namespace

RecordedUi& TheRecordedUi() {
    static RecordedUi ui;
    return ui;
}

void ResetRecordedUi() {
    std::lock_guard<std::mutex> hold(recordLock);
    TheRecordedUi() = RecordedUi{};
}

int32_t UiLoadString(int32_t stringId, char16_t* buffer, int32_t capacity) {
    if (buffer == nullptr || capacity <= 0)
        return 0;
    // An unknown id leaves the buffer empty and returns 0.
    buffer[0] = 0;
    for (const MessageText& entry : kMessages) {
        if (entry.id != stringId)
            continue;
        int32_t n = 0;
        // Longer texts are cut to capacity - 1 units so the terminator fits: capacity 4 with the
        // text Hello yields Hel and returns 3.
        while (entry.text[n] != 0 && n < capacity - 1) {
            buffer[n] = entry.text[n];
            ++n;
        }
        buffer[n] = 0;
        return n;
    }
    return 0;
}

int32_t UiMessageBox(const char16_t* text, const char16_t* caption, uint32_t style) {
    std::lock_guard<std::mutex> hold(recordLock);
    RecordedUi& ui = TheRecordedUi();
    RecordedMessageBox box;
    box.text = text ? text : u"";
    box.caption = caption ? caption : u"";
    box.style = style;
    if (Verbose())
        std::fprintf(stderr, "[message box] %s: %s\n", ToUtf8ForLog(box.caption).c_str(),
                     ToUtf8ForLog(box.text).c_str());
    ui.boxes.push_back(std::move(box));
    // A queued answer wins over the style and is consumed oldest first.
    if (!ui.answers.empty()) {
        int32_t answer = ui.answers.front();
        ui.answers.erase(ui.answers.begin());
        return answer;
    }
    // The low four bits of the style hold the button set.
    uint32_t buttons = style & 0xF;
    return (buttons == kBoxYesNo || buttons == kBoxYesNoCancel) ? kAnswerYes : kAnswerOk;
}

void UiShowProgress(const char16_t* text, const char16_t* imagePath, bool) {
    std::lock_guard<std::mutex> hold(recordLock);
    TheRecordedUi().progressText = text ? text : u"";
    // A null image path keeps the last path named.
    if (imagePath != nullptr)
        TheRecordedUi().progressImagePath = imagePath;
    TheRecordedUi().progressVisible = true;
}

void UiSetProgress(int32_t percent) {
    std::lock_guard<std::mutex> hold(recordLock);
    // Positions set while no progress is shown are not recorded.
    if (TheRecordedUi().progressVisible)
        TheRecordedUi().progress.push_back(percent);
}

void UiHideProgress() {
    std::lock_guard<std::mutex> hold(recordLock);
    TheRecordedUi().progressVisible = false;
    // A hide is recorded as -1 even when no progress was shown.
    TheRecordedUi().progress.push_back(-1);
}

bool UiPostFrameMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard<std::mutex> hold(recordLock);
    TheRecordedUi().posts.push_back({message, wParam, lParam});
    return true;
}

bool UiEscapeHeld() {
    std::lock_guard<std::mutex> hold(recordLock);
    ++TheRecordedUi().escapeQueries;
    return TheRecordedUi().escapeHeld;
}

void UiInvalidateWindow(uintptr_t window) {
    std::lock_guard<std::mutex> hold(recordLock);
    TheRecordedUi().invalidated.push_back(window);
}

void UiDebugOutput(const char16_t* text) {
    std::lock_guard<std::mutex> hold(recordLock);
    TheRecordedUi().debugLines.push_back(text != nullptr ? text : u"");
}

uint32_t UiMilliseconds() {
    using namespace std::chrono;
    // A fixed time of 0 or more answers instead of the steady clock, whose count is cut to 32 bits
    // and so wraps.
    if (TheRecordedUi().fixedMilliseconds >= 0)
        return static_cast<uint32_t>(TheRecordedUi().fixedMilliseconds);
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
