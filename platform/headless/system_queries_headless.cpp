/*
 * Serves the system version and machine-key queries from the one SystemStandIns of the process,
 * which tests change directly and restore with ResetSystemStandIns.
 */
#include "platform/headless/system_stand_ins.h"

SystemStandIns& TheSystemStandIns() {
    static SystemStandIns standIns;
    return standIns;
}

void ResetSystemStandIns() {
    TheSystemStandIns() = SystemStandIns{};
}

bool QuerySystemVersion(SystemVersionInfo* info) {
    const SystemStandIns& standIns = TheSystemStandIns();
    if (standIns.versionQueryFails)
        return false;
    *info = standIns.version;
    return true;
}

std::u16string ReadMachineKeyText(const char16_t* keyPath) {
    const SystemStandIns& standIns = TheSystemStandIns();
    // A null key path looks up the empty key, and an unknown key reads as an empty text.
    auto found = standIns.machineKeyTexts.find(keyPath ? keyPath : u"");
    return found == standIns.machineKeyTexts.end() ? std::u16string() : found->second;
}
