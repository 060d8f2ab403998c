/*
 * Writes a non-negative count as UTF-16 decimal digits, collected lowest digit first and then
 * copied reversed with a terminator.
 */
#include "platform/decimal_text.h"

void FormatDecimalW(char16_t* dest, int32_t value) {
    uint32_t rest = value > 0 ? static_cast<uint32_t>(value) : 0;
    char16_t reversed[kDecimalTextUnits];
    int32_t n = 0;
    do {
        reversed[n++] = static_cast<char16_t>(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    for (int32_t i = 0; i < n; ++i)
        dest[i] = reversed[n - 1 - i];
    dest[n] = 0;
}
