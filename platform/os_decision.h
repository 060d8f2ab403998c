#pragma once
// The one wide-or-ANSI decision of the process and the operating-system version code.

#include <cstdint>

bool IsWinNT();
bool IsWin9x();
int32_t GetOsVersionCode();
void DecideUnicodeMode();
