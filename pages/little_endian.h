#pragma once
// Little-endian fields of the page store's records, read from and appended to byte buffers, so
// that a record is read or written with one call of the file layer.

#include <cstdint>
#include <vector>

inline int16_t LoadLe16(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | p[1] << 8);
}
inline int32_t LoadLe32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}
inline int64_t LoadLe64(const uint8_t* p) {
    return static_cast<int64_t>(static_cast<uint32_t>(LoadLe32(p)) |
                                static_cast<uint64_t>(static_cast<uint32_t>(LoadLe32(p + 4)))
                                    << 32);
}
// units UTF-16 units from 2 x units bytes, then a terminator; dest holds units + 1 units. The
// text ends at its first zero unit.
inline void LoadLeText(char16_t* dest, const uint8_t* p, int32_t units) {
    int32_t i = 0;
    for (; i < units; ++i) {
        dest[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
        if (dest[i] == 0)
            break;
    }
    dest[i < units ? i : units] = 0;
}

inline void AppendLe16(std::vector<uint8_t>& out, int32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void AppendLe32(std::vector<uint8_t>& out, int32_t v) {
    AppendLe16(out, v);
    AppendLe16(out, v >> 16);
}
inline void AppendLe64(std::vector<uint8_t>& out, int64_t v) {
    AppendLe32(out, static_cast<int32_t>(v));
    AppendLe32(out, static_cast<int32_t>(v >> 32));
}
// The text's units up to its terminator, then zero units up to the field's units.
inline void AppendLeText(std::vector<uint8_t>& out, const char16_t* text, int32_t units) {
    int32_t i = 0;
    for (; i < units && text[i] != 0; ++i)
        AppendLe16(out, text[i]);
    for (; i < units; ++i)
        AppendLe16(out, 0);
}
