#pragma once
// The registry side of the settings: the keys below SOFTWARE\Velmorane\Staveglass (in the
// 32-bit view), the value accessors with their stored defaults, the read and write passes of
// "General settings" and "Global settings" (per user), and the resource path ("DataPath",
// per machine). All of it runs on the user-interface thread.

#include <windows.h>

#include "platform/settings_store.h"

#include <cstdint>

enum : int32_t {
    kSettingsMachine = 0, // HKEY_LOCAL_MACHINE
    kSettingsUser = 1,    // HKEY_CURRENT_USER
};

// Opens or creates subkey below SOFTWARE\Velmorane\Staveglass of root; null on failure (after a
// message). A null subkey closes the key opened last and all its intermediate keys. One
// settings key is open at a time.
HKEY OpenSettingsKey(const WCHAR* subkey, int32_t root);

// The text of a value in the shared 1024-byte buffer (valid until the next call); on a failed
// read the default is stored and given.
const WCHAR* GetSettingString(HKEY key, const WCHAR* name, const WCHAR* defaultText);
void SetSettingString(HKEY key, const WCHAR* name, const WCHAR* text);
DWORD GetSettingDword(HKEY key, const WCHAR* name, DWORD defaultValue);
void SetSettingDword(HKEY key, const WCHAR* name, DWORD value);
// 0 when the value was read; 2 when it is larger than the buffer or there is no buffer;
// otherwise, with a default size given, the default is copied, stored and 0 returned when the
// value did not exist, 1 for any other failure.
int32_t GetSettingBinary(HKEY key, const WCHAR* name, void* buffer, DWORD* size,
                         const void* defaultBytes, DWORD defaultSize);
void SetSettingBinary(HKEY key, const WCHAR* name, const void* bytes, DWORD size);

// The settings store over an open key.
class RegistrySettingsStore : public SettingsStore {
public:
    explicit RegistrySettingsStore(HKEY key) : key_(key) {}
    bool ReadText(const char16_t* name, char16_t* buffer, int32_t capacity) override;
    bool ReadNumber(const char16_t* name, uint32_t& value) override;
    bool ReadBinary(const char16_t* name, void* buffer, uint32_t size) override;
    bool WriteText(const char16_t* name, const char16_t* text) override;
    bool WriteNumber(const char16_t* name, uint32_t value) override;
    bool WriteBinary(const char16_t* name, const void* bytes, uint32_t size) override;

private:
    HKEY key_;
};

// The group passes; a group key that cannot be opened sets QuitRequested.
void ReadGeneralSettings();
void WriteGeneralSettings();
void ReadGlobalSettings();
void WriteGlobalSettings();
// ReadResourcePath (declared with the program folders) reads "ResourcePath" of "DataPath" into
// ProgramFolder when that folder holds the resource folder, and stores the current folder when
// the value is missing or empty.
