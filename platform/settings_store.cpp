/*
 * Implements the shared read and write helpers over SettingsStore. Each read helper tries the
 * store first; when the value cannot be read, it writes the default back and returns that default,
 * so the next run finds the value present. Booleans are stored as text and pass through
 * ReadSettingText, then SettingBoolFromText.
 */
#include "platform/settings_store.h"

#include <cstring>

namespace {

// Lowers only the ASCII letters A to Z; every other unit comes back unchanged.
char16_t Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

// Copies at most capacity - 1 units and always terminates. A null text gives an empty string, and
// a capacity of 0 or less writes nothing.
void CopyCut(char16_t* out, int32_t capacity, const char16_t* text) {
    if (capacity <= 0)
        return;
    int32_t n = 0;
    while (text != nullptr && text[n] != 0 && n < capacity - 1) {
        out[n] = text[n];
        ++n;
    }
    out[n] = 0;
}

} // namespace

const char16_t* SettingBoolText(bool value) {
    return value ? u"True" : u"False";
}

bool SettingBoolFromText(const char16_t* text) {
    static const char16_t kTrue[] = u"true";
    if (text == nullptr)
        return false;
    // Stops at the first mismatch, so a text shorter than four units fails on its terminator
    // before anything past it is read. "TRUE" gives true; "Truer" fails at text[4].
    for (int32_t i = 0; i < 4; ++i)
        if (Lower(text[i]) != kTrue[i])
            return false;
    return text[4] == 0;
}

void ReadSettingText(SettingsStore& store, const char16_t* name, const char16_t* defaultText,
                     char16_t* out, int32_t capacity) {
    char16_t buffer[kSettingTextUnits];
    // Reading into a full 512-unit buffer first lets a stored value longer than capacity still
    // count as read and be cut to fit, rather than replaced by the default.
    if (!store.ReadText(name, buffer, kSettingTextUnits)) {
        store.WriteText(name, defaultText);
        CopyCut(buffer, kSettingTextUnits, defaultText);
    }
    CopyCut(out, capacity, buffer);
}

bool ReadSettingBool(SettingsStore& store, const char16_t* name, bool defaultValue) {
    char16_t text[8];
    ReadSettingText(store, name, SettingBoolText(defaultValue), text, 8);
    return SettingBoolFromText(text);
}

uint32_t ReadSettingNumber(SettingsStore& store, const char16_t* name, uint32_t defaultValue) {
    uint32_t value = 0;
    if (store.ReadNumber(name, value))
        return value;
    store.WriteNumber(name, defaultValue);
    return defaultValue;
}

void ReadSettingBinary(SettingsStore& store, const char16_t* name, void* buffer, uint32_t size,
                       const void* defaultBytes) {
    if (store.ReadBinary(name, buffer, size))
        return;
    // The buffer receives the defaults before the write, so the caller has them even if storing
    // fails.
    std::memcpy(buffer, defaultBytes, size);
    store.WriteBinary(name, defaultBytes, size);
}

void WriteSettingBool(SettingsStore& store, const char16_t* name, bool value) {
    store.WriteText(name, SettingBoolText(value));
}
