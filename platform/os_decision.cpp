/*
 * Decides once per process whether the program uses wide text and which OS version code it
 * reports, and keeps both in UnicodeDecision. A diagnostics machine key can force the answer;
 * otherwise the system version query decides. IsWinNT, IsWin9x and GetOsVersionCode take the
 * decision on first use.
 */
#include "platform/os_decision.h"

#include "platform/system_queries.h"
#include "platform/ui_services.h"

UnicodeDecisionState UnicodeDecision;

namespace {

int32_t VersionCodeOf(const SystemVersionInfo& version) {
    if (version.platformId == kPlatformWin9x) {
        if (version.minor == 0)
            return kOsVersion95OrNT4;
        return version.minor == 1 ? kOsVersion98 : kOsVersionLater9x;
    }
    if (version.major == 3)
        return kOsVersionNT351;
    if (version.major == 4)
        return kOsVersion95OrNT4;
    if (version.major == 5 && version.minor == 0)
        return kOsVersion2000;
    // Any NT major above 5, and 5 with a nonzero minor, ends here: version 10.0 gives the
    // XP-or-later code.
    return kOsVersionXPOrLater;
}

void TakeSystemAnswer() {
    SystemVersionInfo version;
    // A failed query keeps the defaults DecideUnicodeMode set: narrow text and the 95/NT 4 code.
    if (!QuerySystemVersion(&version))
        return;
    if (version.platformId == kPlatformWin9x) {
        UnicodeDecision.osVersionCode = VersionCodeOf(version);
    } else if (version.platformId == kPlatformWinNT) {
        UnicodeDecision.wide = true;
        UnicodeDecision.osVersionCode = VersionCodeOf(version);
    }
}

} // namespace

std::u16string ReadDiagnosticsSetting(const char16_t* setting) {
    std::u16string keyPath = u"Software\\Kantorel Software\\KantorelDiagnostics\\Unicode\\";
    keyPath += setting ? setting : u"";
    return ReadMachineKeyText(keyPath.c_str());
}

// The decision is taken once: later calls (several dialogs force it early) change nothing and
// show no second notice.
void DecideUnicodeMode() {
    if (UnicodeDecision.decided)
        return;
    // Marked decided and given defaults first, so every path below, an unknown override included,
    // ends with narrow text and the 95/NT 4 code unless it sets others.
    UnicodeDecision.decided = true;
    UnicodeDecision.wide = false;
    UnicodeDecision.osVersionCode = kOsVersion95OrNT4;

    // The override compares exactly: another letter case is an unknown value (ANSI path).
    std::u16string forced = ReadDiagnosticsSetting(u"Version");
    if (forced.empty() || forced == u"Default") {
        TakeSystemAnswer();
    } else if (forced == u"Win9X") {
        // Forcing Win9x keeps the narrow defaults and only shows a notice.
        UiMessageBox(u"Running as a Windows 95 (Win9x) Application", u"Message",
                     kBoxOk | kBoxIconInformation | kBoxTaskModal);
    } else if (forced == u"WinNT") {
        UnicodeDecision.wide = true;
        UnicodeDecision.osVersionCode = kOsVersion2000;
    }
}

bool IsWinNT() {
    if (!UnicodeDecision.decided)
        DecideUnicodeMode();
    return UnicodeDecision.wide;
}

bool IsWin9x() {
    return !IsWinNT();
}

int32_t GetOsVersionCode() {
    if (!UnicodeDecision.decided)
        DecideUnicodeMode();
    return UnicodeDecision.osVersionCode;
}
