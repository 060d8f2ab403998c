#pragma once
// The native build's answers to the system queries of platform/system_queries.h and to the free
// space of a drive. By default a current NT system with no diagnostics key and the file system's
// own free space; tests set other answers (call ResetSystemStandIns() first).

#include "platform/system_queries.h"

#include <cstdint>
#include <map>
#include <string>

struct SystemStandIns {
    bool versionQueryFails = false;
    SystemVersionInfo version{kPlatformWinNT, 10, 0, 19045};
    // Default values of machine keys by key path.
    std::map<std::u16string, std::u16string> machineKeyTexts;
    // Free bytes every drive reports; -1 asks the file system.
    int64_t freeDiskBytes = -1;
};

SystemStandIns& TheSystemStandIns();
void ResetSystemStandIns();
