// The text readers and writers of the binary file layer: narrow and UTF-16 strings and lines.

#include "platform/binary_file.h"

#include "platform/binary_file_slots.h"

#include <bit>

// UTF-16 text goes to the file as it lies in memory: low byte first.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int32_t kTextLineBytes = 256;
constexpr char16_t kCarriageReturn = 13;

bool ReadUnit(FILE* stream, char& unit) {
    return ReadFileBytes(stream, &unit, 1, false) == 1;
}

bool ReadUnit(FILE* stream, char16_t& unit) {
    uint8_t bytes[2];
    if (ReadFileBytes(stream, bytes, 2, false) != 2)
        return false;
    unit = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

// Consumes the unit after a CR (the LF of the pair). A CR at the very end of the file still
// ended its line properly, so the skip alone does not count as a short read.
template <typename Unit> void SkipLineFeed(FILE* stream) {
    FileBufferSlot* slot = FindFileSlot(stream);
    bool wasShort = slot != nullptr ? slot->shortRead : false;
    Unit unit;
    if (ReadUnit(stream, unit))
        return;
    if (slot != nullptr)
        slot->shortRead = wasShort;
    else if (std::ferror(stream) == 0)
        std::clearerr(stream);
}

// Stores at most count-1 units, always terminated; the rest of a longer text is consumed.
template <typename Unit> void ReadUntil(FILE* stream, Unit* dest, int32_t count, Unit terminator) {
    int32_t stored = 0;
    Unit unit;
    while (ReadUnit(stream, unit)) {
        if (unit == terminator) {
            if (static_cast<char16_t>(terminator) == kCarriageReturn)
                SkipLineFeed<Unit>(stream);
            break;
        }
        if (stored < count - 1)
            dest[stored++] = unit;
    }
    if (count > 0)
        dest[stored] = 0;
}

int32_t UnitCount(const char16_t* text) {
    int32_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

ErrorBlock* FirstFailure(ErrorBlock* a, ErrorBlock* b) {
    return a != nullptr ? a : b;
}

} // namespace

ErrorBlock* File_ReadLine(FILE* stream, char* dest, int32_t len, uint8_t terminator) {
    if (FindFileSlot(stream) == nullptr) {
        FileErrorBlock.number = 0;
        return &FileErrorBlock;
    }
    ReadUntil<char>(stream, dest, len, static_cast<char>(terminator));
    return nullptr;
}

ErrorBlock* File_ReadWideUntil(FILE* stream, char16_t* dest, int32_t count, char16_t terminator) {
    if (FindFileSlot(stream) == nullptr) {
        FileErrorBlock.number = 0;
        return &FileErrorBlock;
    }
    ReadUntil<char16_t>(stream, dest, count, terminator);
    return nullptr;
}

void File_ReadString(FILE* stream, char* dest, int32_t len) {
    ReadUntil<char>(stream, dest, len, 0);
}

void File_ReadTextLine(FILE* stream, char* dest) {
    ReadUntil<char>(stream, dest, kTextLineBytes, static_cast<char>(kCarriageReturn));
}

void File_ReadWideString(FILE* stream, char16_t* dest, int32_t count) {
    ReadUntil<char16_t>(stream, dest, count, 0);
}

void File_ReadWideLine(FILE* stream, char16_t* dest, int32_t count) {
    ReadUntil<char16_t>(stream, dest, count, kCarriageReturn);
}

ErrorBlock* File_WriteWideString(FILE* stream, const char16_t* text) {
    static const uint8_t kZeroUnit[2] = {0, 0};
    ErrorBlock* units = WriteFileBytes(stream, text, 2 * UnitCount(text), false);
    return FirstFailure(units, WriteFileBytes(stream, kZeroUnit, 2, false));
}

ErrorBlock* File_WriteWideLine(FILE* stream, const char16_t* text) {
    static const uint8_t kLineEnd[4] = {0x0D, 0x00, 0x0A, 0x00};
    ErrorBlock* units = WriteFileBytes(stream, text, 2 * UnitCount(text), false);
    return FirstFailure(units, WriteFileBytes(stream, kLineEnd, 4, false));
}

ErrorBlock* WriteHandwritingVersionLine(FILE* stream) {
    static const char kVersionLine[] = "4.1.1.0\r\n";
    return WriteFileBytes(stream, kVersionLine, sizeof kVersionLine - 1, false);
}
