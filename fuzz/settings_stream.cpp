/*
 * Reads settings values out of a fuzz input's bytes, and the recorder writes that same byte layout
 * from values stored by name. A recorded stream read back by the store therefore gives each read
 * the same answer in the same order. Both sides keep one rule per value: a presence byte comes
 * first, and the payload follows only when the value is present.
 */
#include "fuzz/settings_stream.h"

#include <cstring>

bool SettingsStreamStore::Take(size_t n, const uint8_t** at) {
    // Compared as n against what is left, so used_ + n cannot overflow; a failed take consumes
    // nothing.
    if (n > size_ - used_)
        return false;
    *at = data_ + used_;
    used_ += n;
    return true;
}

bool SettingsStreamStore::Present() {
    const uint8_t* flag = nullptr;
    return Take(1, &flag) && (*flag & 1) != 0;
}

bool SettingsStreamStore::ReadText(const char16_t*, char16_t* buffer, int32_t capacity) {
    const uint8_t* count = nullptr;
    if (!Present() || !Take(1, &count))
        return false;
    const uint8_t* units = nullptr;
    // The units are taken before the capacity check, so a text too long for the buffer still moves
    // the stream past its units. Requiring the count below capacity leaves room for the
    // terminator: count 3 with capacity 4 fills units 0 to 2 and ends at index 3.
    if (!Take(size_t{*count} * 2, &units) || *count >= capacity)
        return false;
    for (int32_t i = 0; i < *count; ++i)
        buffer[i] = static_cast<char16_t>(units[2 * i] | units[2 * i + 1] << 8);
    buffer[*count] = 0;
    return true;
}

bool SettingsStreamStore::ReadNumber(const char16_t*, uint32_t& value) {
    const uint8_t* bytes = nullptr;
    if (!Present() || !Take(4, &bytes))
        return false;
    value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
            uint32_t{bytes[3]} << 24;
    return true;
}

bool SettingsStreamStore::ReadBinary(const char16_t*, void* buffer, uint32_t size) {
    const uint8_t* bytes = nullptr;
    if (!Present() || !Take(size, &bytes))
        return false;
    std::memcpy(buffer, bytes, size);
    return true;
}

bool SettingsStreamRecorder::ReadText(const char16_t* name, char16_t* buffer, int32_t capacity) {
    const auto found = texts_.find(name);
    // Texts over 255 units cannot fit the one-byte count, and texts that would not fit the
    // caller's buffer would be refused by the store, so both are recorded as absent.
    if (found == texts_.end() || found->second.size() > 255 ||
        static_cast<int32_t>(found->second.size()) >= capacity) {
        stream.push_back(0);
        return false;
    }
    stream.push_back(1);
    stream.push_back(static_cast<uint8_t>(found->second.size()));
    for (char16_t unit : found->second) {
        stream.push_back(static_cast<uint8_t>(unit));
        stream.push_back(static_cast<uint8_t>(unit >> 8));
    }
    std::memcpy(buffer, found->second.c_str(), (found->second.size() + 1) * sizeof(char16_t));
    return true;
}

bool SettingsStreamRecorder::ReadNumber(const char16_t* name, uint32_t& value) {
    const auto found = numbers_.find(name);
    if (found == numbers_.end()) {
        stream.push_back(0);
        return false;
    }
    value = found->second;
    stream.push_back(1);
    for (int32_t shift = 0; shift < 32; shift += 8)
        stream.push_back(static_cast<uint8_t>(value >> shift));
    return true;
}

bool SettingsStreamRecorder::ReadBinary(const char16_t* name, void* buffer, uint32_t size) {
    const auto found = binaries_.find(name);
    // A stored value of another size is recorded as absent, since the store takes exactly size
    // bytes.
    if (found == binaries_.end() || found->second.size() != size) {
        stream.push_back(0);
        return false;
    }
    stream.push_back(1);
    stream.insert(stream.end(), found->second.begin(), found->second.end());
    std::memcpy(buffer, found->second.data(), size);
    return true;
}

bool SettingsStreamRecorder::WriteText(const char16_t* name, const char16_t* text) {
    texts_[name] = text;
    return true;
}

bool SettingsStreamRecorder::WriteNumber(const char16_t* name, uint32_t value) {
    numbers_[name] = value;
    return true;
}

bool SettingsStreamRecorder::WriteBinary(const char16_t* name, const void* bytes, uint32_t size) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    binaries_[name].assign(first, first + size);
    return true;
}
