#pragma once
// The one wide-or-ANSI decision of the process and the operating-system version code.

#include <cstdint>
#include <string>

// Operating-system version codes.
enum : int32_t {
    kOsVersionNT351 = 351,
    kOsVersion95OrNT4 = 400, // Windows 95 or NT 4
    kOsVersion98 = 410,
    kOsVersionLater9x = 490,
    kOsVersion2000 = 500,
    kOsVersionXPOrLater = 510, // Windows XP and every later NT version
};

// The decision state: taken once by DecideUnicodeMode, read by every A/W choice afterwards.
struct UnicodeDecisionState {
    bool decided = false;
    bool wide = false; // the wide (NT) path; the ANSI (9x) path otherwise
    int32_t osVersionCode = kOsVersion95OrNT4;
};
extern UnicodeDecisionState UnicodeDecision;

bool IsWinNT();
bool IsWin9x();
int32_t GetOsVersionCode();
void DecideUnicodeMode();

// The default value of the diagnostics key for setting (only "Version" is asked); empty when
// the key or value is missing or unreadable, which means no override.
std::u16string ReadDiagnosticsSetting(const char16_t* setting);
