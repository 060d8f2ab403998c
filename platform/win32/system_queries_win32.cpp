/*
 * Two read-only system queries. The first copies the version numbers that GetVersionExA reports
 * into the caller's record. The second reads the default value of a key under HKEY_LOCAL_MACHINE
 * and returns it as UTF-16 text. The key path goes in as Windows-1252 and the value comes back
 * through the ANSI code page. Each failure along the way gives false or an empty string.
 */
#include "platform/system_queries.h"

#include <windows.h>

namespace {

// Registry key names are 8-bit in Windows-1252 on every system the program runs on.
constexpr UINT kKeyNameCodePage = 1252;
constexpr DWORD kValueBytes = 260;

} // namespace

// info must not be null, and it is left untouched when GetVersionExA fails.
bool QuerySystemVersion(SystemVersionInfo* info) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version))
        return false;
    info->platformId = static_cast<int32_t>(version.dwPlatformId);
    info->major = static_cast<int32_t>(version.dwMajorVersion);
    info->minor = static_cast<int32_t>(version.dwMinorVersion);
    info->build = static_cast<int32_t>(version.dwBuildNumber);
    return true;
}

// Every failure (conversion, open, read, wrong type, close) gives an empty string, and so does a
// value with no characters, so an empty result cannot tell these cases apart.
std::u16string ReadMachineKeyText(const char16_t* keyPath) {
    const WCHAR* wideKey = reinterpret_cast<const WCHAR*>(keyPath);
    int keyBytes =
        WideCharToMultiByte(kKeyNameCodePage, 0, wideKey, -1, nullptr, 0, nullptr, nullptr);
    if (keyBytes <= 0)
        return {};
    std::string narrowKey(static_cast<size_t>(keyBytes), '\0');
    WideCharToMultiByte(kKeyNameCodePage, 0, wideKey, -1, narrowKey.data(), keyBytes, nullptr,
                        nullptr);

    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, narrowKey.data(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return {};
    // One spare byte: a stored text need not carry its terminator.
    char value[kValueBytes + 1] = {};
    DWORD type = 0;
    // size is in and out: the buffer's capacity goes in, and the number of bytes stored comes out,
    // counting the terminator when one was stored.
    DWORD size = kValueBytes;
    LONG read =
        RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    if (RegCloseKey(key) != ERROR_SUCCESS || read != ERROR_SUCCESS || type != REG_SZ)
        return {};
    // For example, "abc" stored without a terminator gives size 3, so value[3] becomes 0. A value
    // larger than the buffer already failed the read above.
    value[size < kValueBytes ? size : kValueBytes] = 0;

    int units = MultiByteToWideChar(CP_ACP, 0, value, -1, nullptr, 0);
    // units counts the terminator, so 1 means an empty value.
    if (units <= 1)
        return {};
    std::u16string text(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(CP_ACP, 0, value, -1, reinterpret_cast<WCHAR*>(text.data()), units);
    // Drops the terminator that the conversion wrote into the string.
    text.resize(static_cast<size_t>(units - 1));
    return text;
}
