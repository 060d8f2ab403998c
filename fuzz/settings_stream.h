#pragma once
// Settings values as one stream of bytes, so that a fuzz input can answer every read of the
// settings passes. Each read takes, in the order the passes read: a byte whose low bit says
// whether the value exists, then for a text a unit count and that many UTF-16 little-endian
// units, for a number four little-endian bytes, for a binary value the bytes asked for. A
// stream that ends answers "absent". Writes (defaults stored back) are accepted and dropped.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/settings_store.h"

class SettingsStreamStore : public SettingsStore {
public:
    SettingsStreamStore(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool ReadText(const char16_t* name, char16_t* buffer, int32_t capacity) override;
    bool ReadNumber(const char16_t* name, uint32_t& value) override;
    bool ReadBinary(const char16_t* name, void* buffer, uint32_t size) override;
    bool WriteText(const char16_t*, const char16_t*) override { return true; }
    bool WriteNumber(const char16_t*, uint32_t) override { return true; }
    bool WriteBinary(const char16_t*, const void*, uint32_t) override { return true; }

private:
    bool Take(size_t n, const uint8_t** at);
    bool Present();

    const uint8_t* data_;
    size_t size_;
    size_t used_ = 0;
};

// The writer of such streams: values written to it are kept by name, and every read answers
// from them and appends its answer to the stream (a seed is made by writing the settings, then
// reading them back).
class SettingsStreamRecorder : public SettingsStore {
public:
    std::vector<uint8_t> stream;

    bool ReadText(const char16_t* name, char16_t* buffer, int32_t capacity) override;
    bool ReadNumber(const char16_t* name, uint32_t& value) override;
    bool ReadBinary(const char16_t* name, void* buffer, uint32_t size) override;
    bool WriteText(const char16_t* name, const char16_t* text) override;
    bool WriteNumber(const char16_t* name, uint32_t value) override;
    bool WriteBinary(const char16_t* name, const void* bytes, uint32_t size) override;

private:
    std::map<std::u16string, std::u16string> texts_;
    std::map<std::u16string, uint32_t> numbers_;
    std::map<std::u16string, std::vector<uint8_t>> binaries_;
};
