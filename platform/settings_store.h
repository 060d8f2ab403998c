#pragma once
// Where settings are kept, and the rules every value follows there: booleans are the texts
// "True" and "False" (read without regard to case; any other text is false), numbers are 32-bit
// values, texts are bounded and always terminated, and a value that cannot be read (absent, of
// the wrong type or size, too long) is stored back with its default at once, so after one run
// every value the program reads exists. The registry implements the store under Win32
// (platform/win32/registry_settings_win32.h); tests use a store in memory.

#include <cstdint>

// The longest text a setting holds, in units with the terminator: the registry reads go
// through one 1024-byte buffer, and a longer stored value counts as missing.
constexpr int32_t kSettingTextUnits = 512;

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Reads a text value into buffer (capacity units with the terminator; always terminated).
    // False when the value is absent, not a text, or does not fit.
    virtual bool ReadText(const char16_t* name, char16_t* buffer, int32_t capacity) = 0;
    // False when the value is absent or not a 32-bit number.
    virtual bool ReadNumber(const char16_t* name, uint32_t& value) = 0;
    // Reads a binary value of exactly size bytes; false when it is absent, not binary, or of
    // another size.
    virtual bool ReadBinary(const char16_t* name, void* buffer, uint32_t size) = 0;
    virtual bool WriteText(const char16_t* name, const char16_t* text) = 0;
    virtual bool WriteNumber(const char16_t* name, uint32_t value) = 0;
    virtual bool WriteBinary(const char16_t* name, const void* bytes, uint32_t size) = 0;
};

// The stored form of a boolean.
const char16_t* SettingBoolText(bool value);
// True exactly when text is "True" without regard to case.
bool SettingBoolFromText(const char16_t* text);

// Reads a text into out (capacity units, cut to fit and terminated); on a failed read stores
// the default and gives it.
void ReadSettingText(SettingsStore& store, const char16_t* name, const char16_t* defaultText,
                     char16_t* out, int32_t capacity);
bool ReadSettingBool(SettingsStore& store, const char16_t* name, bool defaultValue);
uint32_t ReadSettingNumber(SettingsStore& store, const char16_t* name, uint32_t defaultValue);
// Reads a binary value of exactly size bytes into buffer; otherwise stores defaultBytes and
// copies them into buffer.
void ReadSettingBinary(SettingsStore& store, const char16_t* name, void* buffer, uint32_t size,
                       const void* defaultBytes);
void WriteSettingBool(SettingsStore& store, const char16_t* name, bool value);
