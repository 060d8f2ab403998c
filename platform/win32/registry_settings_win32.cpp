#include "platform/win32/registry_settings_win32.h"

#include "platform/error_messages.h"
#include "platform/format_text.h"
#include "platform/program_folders.h"
#include "platform/settings_groups.h"
#include "platform/ui_services.h"
#include "platform/os_decision.h"
#include "platform/folder_queries.h"
#include "platform/uni_file.h"
#include "platform/win32/notation_program_win32.h"
#include "platform/win32/uni_wrappers.h"
#include "platform/win32/window_globals.h"

#include <cstring>
#include <memory>

namespace {

constexpr WCHAR kMakerKey[] = L"Velmorane";
constexpr WCHAR kProductKey[] = L"Staveglass";
constexpr WCHAR kGeneralKey[] = L"General settings";
constexpr WCHAR kGlobalKey[] = L"Global settings";
constexpr WCHAR kDataPathKey[] = L"DataPath";
constexpr WCHAR kResourcePathValue[] = L"ResourcePath";

constexpr int32_t kRegistryCannotOpen = 25002;
constexpr int32_t kRegistryCannotAccess = 25001;
constexpr int32_t kResourcePathUnreadable = 25000;
constexpr int32_t kScannedMusicFolder = 10464;

// Reads go through one buffer of 1024 bytes; a longer value counts as missing.
constexpr DWORD kTextBufferBytes = kSettingTextUnits * sizeof(WCHAR);
// The resource path holds at most 256 wide characters.
constexpr DWORD kResourcePathBytes = 512;

// The open key chain: SOFTWARE, the maker's key, the product key and the settings key.
struct KeyChain {
    HKEY software = nullptr;
    HKEY maker = nullptr;
    HKEY product = nullptr;
    HKEY settings = nullptr;
};
KeyChain openChain;

WCHAR sharedText[kSettingTextUnits];

const WCHAR* W(const char16_t* text) {
    return reinterpret_cast<const WCHAR*>(text);
}
const char16_t* U(const WCHAR* text) {
    return reinterpret_cast<const char16_t*>(text);
}

void CloseKey(HKEY& key) {
    if (key != nullptr)
        RegCloseKey(key);
    key = nullptr;
}

void CloseChain(KeyChain& chain) {
    CloseKey(chain.settings);
    CloseKey(chain.product);
    CloseKey(chain.maker);
    CloseKey(chain.software);
}

// The message of a registry failure with the system's error code.
void ShowRegistryError(int32_t stringId, LONG error) {
    char16_t format[256];
    UiLoadString(stringId, format, 256);
    char16_t text[512];
    FormatText(text, 512, u"%s - Err %d", format, static_cast<int>(error));
    ShowErrorMessage(text);
}

// Opens or creates name below parent; the intermediate keys are asked for query and creating
// subkeys only. The whole tree lies in the 32-bit view.
LONG OpenOrCreate(HKEY parent, const WCHAR* name, REGSAM access, HKEY* key, DWORD* disposition) {
    return RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           access | KEY_WOW64_32KEY, nullptr, key, disposition);
}

constexpr REGSAM kPathAccess = KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY;

// Opens the chain down to subkey; on failure shows the message, closes what was opened and
// gives null. created tells whether the subkey was made just now.
HKEY OpenChain(KeyChain& chain, const WCHAR* subkey, HKEY root, bool* created) {
    // SOFTWARE is taken in the 32-bit view too, so the keys below it are found in that view
    // however the system applies the view to keys opened through a handle.
    LONG error =
        RegOpenKeyExW(root, L"SOFTWARE", 0, kPathAccess | KEY_WOW64_32KEY, &chain.software);
    if (error != ERROR_SUCCESS) {
        chain.software = nullptr;
        ShowRegistryError(kRegistryCannotOpen, error);
        return nullptr;
    }
    error = OpenOrCreate(chain.software, kMakerKey, kPathAccess, &chain.maker, nullptr);
    if (error != ERROR_SUCCESS) {
        chain.maker = nullptr;
        ShowRegistryError(kRegistryCannotAccess, error);
        CloseChain(chain);
        return nullptr;
    }
    DWORD disposition = 0;
    if (OpenOrCreate(chain.maker, kProductKey, kPathAccess, &chain.product, nullptr) !=
            ERROR_SUCCESS ||
        (OpenOrCreate(chain.product, subkey, KEY_READ | KEY_WRITE | KEY_CREATE_SUB_KEY,
                      &chain.settings, &disposition) != ERROR_SUCCESS &&
         RegOpenKeyExW(chain.product, subkey, 0, KEY_READ | KEY_WOW64_32KEY, &chain.settings) !=
             ERROR_SUCCESS)) {
        chain.settings = nullptr;
        ShowResMessage(0, kRegistryCannotAccess);
        CloseChain(chain);
        return nullptr;
    }
    if (created != nullptr)
        *created = disposition == REG_CREATED_NEW_KEY;
    return chain.settings;
}

// Reads a text value into buffer (capacity units): false when it is absent, not a text, or too
// long for the buffer with its terminator. Texts stored by older versions without a
// terminator are terminated here.
bool ReadTextValue(HKEY key, const WCHAR* name, WCHAR* buffer, int32_t capacity) {
    if (capacity <= 0)
        return false;
    DWORD type = 0;
    if (IsWinNT()) {
        DWORD bytes = static_cast<DWORD>(capacity) * sizeof(WCHAR);
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            return false;
        DWORD units = bytes / sizeof(WCHAR);
        if (units > 0 && buffer[units - 1] == 0)
            return true;
        if (units >= static_cast<DWORD>(capacity))
            return false; // no room for the terminator
        buffer[units] = 0;
        return true;
    }
    NarrowArg narrowName(name);
    std::unique_ptr<char[]> narrow(new char[capacity + 1]());
    DWORD bytes = static_cast<DWORD>(capacity);
    if (RegQueryValueExA(key, narrowName.Get(), nullptr, &type,
                         reinterpret_cast<BYTE*>(narrow.get()), &bytes) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    narrow[bytes < static_cast<DWORD>(capacity) ? bytes : capacity] = 0;
    WidenInto(narrow.get(), buffer, capacity);
    return true;
}

bool WriteTextValue(HKEY key, const WCHAR* name, const WCHAR* text) {
    if (IsWinNT()) {
        const DWORD bytes = static_cast<DWORD>((lstrlenW(text) + 1) * sizeof(WCHAR));
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) ==
               ERROR_SUCCESS;
    }
    NarrowArg narrowName(name);
    NarrowArg narrowText(text);
    return RegSetValueExA(key, narrowName.Get(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(narrowText.Get()),
                          static_cast<DWORD>(lstrlenA(narrowText.Get()) + 1)) == ERROR_SUCCESS;
}

// The scanned-music folder in the user's documents, created when missing.
bool ScannedMusicFolder(char16_t* out, int32_t capacity) {
    char16_t documents[kPathUnits];
    if (!GetSpecialFolder(documents, kFolderPersonal))
        return false;
    char16_t name[kPathUnits];
    UiLoadString(kScannedMusicFolder, name, kPathUnits);
    if (FormatText(out, capacity, u"%s\\%s", documents, name) < 0)
        return false;
    if (!UniPathExists(out))
        UniMkdir(out);
    return true;
}

// True when folder (ending in a backslash) holds the resource folder.
bool HoldsResourceFolder(const WCHAR* folder) {
    char16_t resources[kPathUnits];
    if (FormatText(resources, kPathUnits, u"%sResources", U(folder)) < 0)
        return false;
    return UniPathExists(resources);
}

bool NotationProgramInstalled() {
    return FindNotationProgram() != 0;
}
bool WiaScannerPresent() {
    return FillScannerCombo(nullptr);
}

const SettingsEnvironment kEnvironment = {NotationProgramInstalled, WiaScannerPresent,
                                          ScannedMusicFolder};

// Runs a group pass on its key; a key that cannot be opened ends the program after the message.
template <typename Pass> void WithGroupKey(const WCHAR* name, Pass pass) {
    HKEY key = OpenSettingsKey(name, kSettingsUser);
    if (key == nullptr) {
        QuitRequested = true;
        return;
    }
    RegistrySettingsStore store(key);
    pass(store);
    OpenSettingsKey(nullptr, kSettingsUser);
}

} // namespace

HKEY OpenSettingsKey(const WCHAR* subkey, int32_t root) {
    CloseChain(openChain);
    if (subkey == nullptr)
        return nullptr;
    return OpenChain(openChain, subkey,
                     root == kSettingsMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, nullptr);
}

const WCHAR* GetSettingString(HKEY key, const WCHAR* name, const WCHAR* defaultText) {
    RegistrySettingsStore store(key);
    ReadSettingText(store, U(name), U(defaultText), reinterpret_cast<char16_t*>(sharedText),
                    kSettingTextUnits);
    return sharedText;
}

void SetSettingString(HKEY key, const WCHAR* name, const WCHAR* text) {
    WriteTextValue(key, name, text);
}

DWORD GetSettingDword(HKEY key, const WCHAR* name, DWORD defaultValue) {
    RegistrySettingsStore store(key);
    return ReadSettingNumber(store, U(name), defaultValue);
}

void SetSettingDword(HKEY key, const WCHAR* name, DWORD value) {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

int32_t GetSettingBinary(HKEY key, const WCHAR* name, void* buffer, DWORD* size,
                         const void* defaultBytes, DWORD defaultSize) {
    DWORD type = 0;
    DWORD bytes = buffer != nullptr ? *size : 0;
    LONG error = RegQueryValueExW(key, name, nullptr, &type, static_cast<BYTE*>(buffer), &bytes);
    if (error == ERROR_SUCCESS && type == REG_BINARY && buffer != nullptr) {
        *size = bytes;
        return 0;
    }
    if (error == ERROR_MORE_DATA || buffer == nullptr)
        return 2;
    if (defaultSize == 0)
        return 1;
    std::memcpy(buffer, defaultBytes, defaultSize);
    *size = defaultSize;
    SetSettingBinary(key, name, defaultBytes, defaultSize);
    return error == ERROR_FILE_NOT_FOUND ? 0 : 1;
}

void SetSettingBinary(HKEY key, const WCHAR* name, const void* bytes, DWORD size) {
    RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(bytes), size);
}

bool RegistrySettingsStore::ReadText(const char16_t* name, char16_t* buffer, int32_t capacity) {
    return ReadTextValue(key_, W(name), reinterpret_cast<WCHAR*>(buffer), capacity);
}

bool RegistrySettingsStore::ReadNumber(const char16_t* name, uint32_t& value) {
    DWORD type = 0;
    DWORD stored = 0;
    DWORD bytes = sizeof(stored);
    if (RegQueryValueExW(key_, W(name), nullptr, &type, reinterpret_cast<BYTE*>(&stored), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || bytes != sizeof(stored))
        return false;
    value = stored;
    return true;
}

bool RegistrySettingsStore::ReadBinary(const char16_t* name, void* buffer, uint32_t size) {
    DWORD type = 0;
    DWORD bytes = size;
    return RegQueryValueExW(key_, W(name), nullptr, &type, static_cast<BYTE*>(buffer), &bytes) ==
               ERROR_SUCCESS &&
           type == REG_BINARY && bytes == size;
}

bool RegistrySettingsStore::WriteText(const char16_t* name, const char16_t* text) {
    return WriteTextValue(key_, W(name), W(text));
}

bool RegistrySettingsStore::WriteNumber(const char16_t* name, uint32_t value) {
    const DWORD stored = value;
    return RegSetValueExW(key_, W(name), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored),
                          sizeof(stored)) == ERROR_SUCCESS;
}

bool RegistrySettingsStore::WriteBinary(const char16_t* name, const void* bytes, uint32_t size) {
    return RegSetValueExW(key_, W(name), 0, REG_BINARY, static_cast<const BYTE*>(bytes), size) ==
           ERROR_SUCCESS;
}

void ReadGeneralSettings() {
    WithGroupKey(kGeneralKey,
                 [](SettingsStore& store) { ReadGeneralSettingsFrom(store, kEnvironment); });
}

void WriteGeneralSettings() {
    WithGroupKey(kGeneralKey, [](SettingsStore& store) { WriteGeneralSettingsTo(store); });
}

void ReadGlobalSettings() {
    WithGroupKey(kGlobalKey,
                 [](SettingsStore& store) { ReadGlobalSettingsFrom(store, kEnvironment); });
}

void WriteGlobalSettings() {
    WithGroupKey(kGlobalKey, [](SettingsStore& store) { WriteGlobalSettingsTo(store); });
}

void ReadResourcePath() {
    KeyChain chain;
    HKEY software = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_QUERY_VALUE, &software) !=
        ERROR_SUCCESS) {
        ShowResMessage(0, kRegistryCannotOpen);
        return;
    }
    RegCloseKey(software);
    bool created = false;
    HKEY key = OpenChain(chain, kDataPathKey, HKEY_LOCAL_MACHINE, &created);
    if (key == nullptr)
        return;
    WCHAR* folder = reinterpret_cast<WCHAR*>(ProgramFolder);
    if (created) {
        WriteTextValue(key, kResourcePathValue, folder);
    } else {
        WCHAR stored[kResourcePathBytes / sizeof(WCHAR)];
        if (!ReadTextValue(key, kResourcePathValue, stored, kResourcePathBytes / sizeof(WCHAR))) {
            ShowResMessage(0, kResourcePathUnreadable);
        } else if (stored[0] == 0) {
            // An empty value is mended with the folder the program runs from.
            WriteTextValue(key, kResourcePathValue, folder);
        } else if (HoldsResourceFolder(stored)) {
            lstrcpynW(folder, stored, kProgramFolderUnits);
        }
        // A stored folder without the program's resources (one since moved or removed, or
        // another copy's) would leave every data file missing: the program's own folder stays.
    }
    CloseChain(chain);
}
