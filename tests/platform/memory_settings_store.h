/*
 * Keeps each named value as a typed record in a map, so a read succeeds only when the name exists
 * with the type the caller asks for. Every write replaces the whole record, whatever type was
 * there before, and adds one to a counter that tests check to see whether a pass wrote anything.
 * Text and Number read records directly and throw std::out_of_range through map::at when the name
 * is absent.
 */
#pragma once
// A settings store in memory with the registry's value types, for tests that read or write the
// settings the way the program does at start-up and shutdown.

#include "platform/settings_store.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// Settings kept in memory with the registry's value types.
class MemorySettingsStore : public SettingsStore {
public:
    enum class Type { Text, Number, Binary };
    // Only the member that matches type is meaningful; writes leave the other two empty or zero.
    struct Value {
        Type type;
        std::u16string text;
        uint32_t number = 0;
        std::vector<uint8_t> bytes;
    };
    std::map<std::u16string, Value> values;
    // Counts every Write call, including rewrites of an unchanged value; tests reset it by hand.
    int32_t writes = 0;

    // Fails when the text does not fit with its terminator: a 255-unit text needs capacity 256 or
    // more. On failure the buffer is left as it was.
    bool ReadText(const char16_t* name, char16_t* buffer, int32_t capacity) override {
        auto it = values.find(name);
        if (it == values.end() || it->second.type != Type::Text ||
            static_cast<int32_t>(it->second.text.size()) >= capacity)
            return false;
        // Copies the terminator too, at two bytes per char16_t unit.
        std::memcpy(buffer, it->second.text.c_str(), (it->second.text.size() + 1) * 2);
        return true;
    }
    bool ReadNumber(const char16_t* name, uint32_t& value) override {
        auto it = values.find(name);
        if (it == values.end() || it->second.type != Type::Number)
            return false;
        value = it->second.number;
        return true;
    }
    // The stored size must match exactly, so a 48-byte record read into a 44-byte buffer fails
    // rather than being cut.
    bool ReadBinary(const char16_t* name, void* buffer, uint32_t size) override {
        auto it = values.find(name);
        if (it == values.end() || it->second.type != Type::Binary ||
            it->second.bytes.size() != size)
            return false;
        std::memcpy(buffer, it->second.bytes.data(), size);
        return true;
    }
    bool WriteText(const char16_t* name, const char16_t* text) override {
        ++writes;
        // Assignment replaces the record, so a name stored as a Number becomes Text here and
        // ReadNumber then fails on it.
        values[name] = {Type::Text, text, 0, {}};
        return true;
    }
    bool WriteNumber(const char16_t* name, uint32_t value) override {
        ++writes;
        values[name] = {Type::Number, u"", value, {}};
        return true;
    }
    bool WriteBinary(const char16_t* name, const void* bytes, uint32_t size) override {
        ++writes;
        auto* p = static_cast<const uint8_t*>(bytes);
        values[name] = {Type::Binary, u"", 0, std::vector<uint8_t>(p, p + size)};
        return true;
    }

    // Does not check the type: on a Number or Binary record it returns the empty text.
    const std::u16string& Text(const char16_t* name) { return values.at(name).text; }
    uint32_t Number(const char16_t* name) { return values.at(name).number; }
};
