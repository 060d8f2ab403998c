#pragma once
// The native build's answers to the system queries of platform/system_queries.h. By default a
// current NT system with no diagnostics key; tests set other answers (call
// ResetSystemStandIns() first).

#include "platform/system_queries.h"

#include <map>
#include <string>

struct SystemStandIns {
    bool versionQueryFails = false;
    SystemVersionInfo version{kPlatformWinNT, 10, 0, 19045};
    // Default values of machine keys by key path.
    std::map<std::u16string, std::u16string> machineKeyTexts;
};

SystemStandIns& TheSystemStandIns();
void ResetSystemStandIns();
