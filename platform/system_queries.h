#pragma once
// What the operating-system decision asks of the system. The winelib build answers from the
// registry and GetVersionExA (platform/win32/system_queries_win32.cpp); the native build answers
// with stand-in values that tests set (platform/headless/system_stand_ins.h).

#include <cstdint>
#include <string>

enum : int32_t {
    kPlatformWin9x = 1,
    kPlatformWinNT = 2,
};

struct SystemVersionInfo {
    int32_t platformId = 0;
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
};

// The system's version; false when the query fails.
bool QuerySystemVersion(SystemVersionInfo* info);

// The default value of the key keyPath under HKEY_LOCAL_MACHINE when it is a text (REG_SZ, at
// most 260 bytes); empty when the key cannot be opened or closed, or the value is missing or
// not a text.
std::u16string ReadMachineKeyText(const char16_t* keyPath);
