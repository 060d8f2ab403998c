#include "shell/portable/instrument_tables.h"

#include "platform/codepage1252.h"

namespace {

// The zero-ended 8-bit text at at, widened; at moves past its zero.
std::u16string TakeText(const uint8_t* bytes, int32_t length, int32_t& at) {
    std::u16string text;
    while (at < length && bytes[at] != 0)
        text.push_back(Cp1252ToUnit(bytes[at++]));
    ++at;
    return text;
}

} // namespace

std::vector<InstrumentTableEntry> ReadInstrumentTable(TextTableId id) {
    std::vector<InstrumentTableEntry> entries;
    if (id < 0 || id >= kTextTableCount || TextTables[id].bytes == nullptr)
        return entries;
    const uint8_t* bytes = TextTables[id].bytes;
    int32_t length = TextTables[id].length;
    int32_t at = 0;
    while (at < length && bytes[at] != 0) {
        InstrumentTableEntry entry;
        entry.name = TakeText(bytes, length, at);
        // An abbreviation field that begins with the marker byte 1 means there is none.
        if (at < length && bytes[at] != 1)
            entry.abbreviation = TakeText(bytes, length, at);
        while (at < length && bytes[at] != 1)
            ++at; // settings bytes up to and including the marker 1
        at += 2;  // the marker and the program byte
        if (at < length && (bytes[at] == 2 || bytes[at] == 3))
            at += 2; // a section marker and its byte
        entries.push_back(std::move(entry));
    }
    return entries;
}
