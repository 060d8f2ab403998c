#include "platform/codepage1252.h"

namespace {

// Units of bytes 0x80-0x9F; the other bytes are their own unit (ISO 8859-1 positions).
// Undefined bytes keep their control unit.
constexpr char16_t kHighControlUnits[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

char16_t Cp1252ToUnit(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControlUnits[byte - 0x80];
    }
    return byte;
}

bool UnitToCp1252(char16_t unit, uint8_t* byte) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        *byte = static_cast<uint8_t>(unit);
        return true;
    }
    // Units 0x80-0x9F are representable only where the table keeps them (undefined bytes);
    // everything else is one of the table's 27 typographic units or nothing.
    for (int32_t i = 0; i < 32; ++i) {
        if (kHighControlUnits[i] == unit) {
            *byte = static_cast<uint8_t>(0x80 + i);
            return true;
        }
    }
    return false;
}

size_t EncodeCp1252(const char16_t* text, size_t length, char* out) {
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte;
        if (!UnitToCp1252(text[i], &byte)) {
            byte = static_cast<uint8_t>(kCp1252Replacement);
            if (IsHighSurrogate(text[i]) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
                ++i; // one character, one replacement
            }
        }
        if (out != nullptr) {
            out[written] = static_cast<char>(byte);
        }
        ++written;
    }
    return written;
}

void DecodeCp1252(const char* text, size_t length, char16_t* out) {
    for (size_t i = 0; i < length; ++i) {
        out[i] = Cp1252ToUnit(static_cast<uint8_t>(text[i]));
    }
}
