// The value readers and writers of the binary file layer. Each value goes to or from its slot
// as one block, so a field costs one memory copy on a buffered stream.

#include "platform/binary_file.h"

#include "platform/binary_file_slots.h"

#include <bit>

namespace {

// Missing bytes at the end of the file stay 0.
template <int N> uint64_t ReadLittleEndian(FILE* stream) {
    uint8_t bytes[N] = {};
    ReadFileBytes(stream, bytes, N, false);
    uint64_t value = 0;
    // Built from the last byte down, so bytes[0] ends up lowest: bytes 34 12 give 0x1234.
    for (int i = N - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// The file's first byte is the most significant: read reversed, it lands last.
template <int N> uint64_t ReadBigEndian(FILE* stream) {
    uint8_t bytes[N] = {};
    // With reversed set, the file's first byte lands in bytes[N-1] and the same loop makes it the
    // most significant: file bytes 12 34 become {34, 12}, then 0x1234.
    ReadFileBytes(stream, bytes, N, true);
    uint64_t value = 0;
    for (int i = N - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

template <int N> ErrorBlock* WriteLittleEndian(FILE* stream, uint64_t value) {
    uint8_t bytes[N];
    for (int i = 0; i < N; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    return WriteFileBytes(stream, bytes, N, false);
}

// Offered low byte first and taken from the end backwards, so the most significant byte goes
// first.
template <int N> ErrorBlock* WriteBigEndian(FILE* stream, uint64_t value) {
    uint8_t bytes[N];
    for (int i = 0; i < N; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    return WriteFileBytes(stream, bytes, N, true);
}

// The direct forms: the C library only, whatever slot the stream has.
template <int N> uint64_t GetLittleEndian(FILE* stream) {
    uint64_t value = 0;
    for (int i = 0; i < N; ++i) {
        // At the end of the file the loop stops and the higher bytes stay 0. fgetc reads the
        // stream itself, so bytes a read slot already took are not seen here.
        int c = std::fgetc(stream);
        if (c == EOF)
            break;
        value |= static_cast<uint64_t>(c) << (8 * i);
    }
    return value;
}

ErrorBlock* PutBytes(FILE* stream, uint64_t value, int n, bool bigEndian) {
    // The number is set before any byte is written, so a failure returns the block with number 0,
    // as elsewhere in this layer.
    FileErrorBlock.number = 0;
    for (int i = 0; i < n; ++i) {
        // Big-endian shifts count down from the top: n = 4 gives 24, 16, 8, 0.
        int shift = 8 * (bigEndian ? n - 1 - i : i);
        // The first byte fputc refuses ends the value; the bytes before it have already gone to
        // the C library.
        if (std::fputc(static_cast<uint8_t>(value >> shift), stream) == EOF)
            return LoadErrorMessage(&FileErrorBlock, kMsgFileBytesNotStored);
    }
    return nullptr;
}

} // namespace

int32_t File_ReadUInt16(FILE* stream) {
    // The result is 0 to 65535 and never negative: a stored -1 reads back as 65535.
    return static_cast<int32_t>(ReadLittleEndian<2>(stream));
}

int32_t File_ReadUInt16BE(FILE* stream) {
    return static_cast<int32_t>(ReadBigEndian<2>(stream));
}

int32_t File_ReadUInt24(FILE* stream) {
    return static_cast<int32_t>(ReadLittleEndian<3>(stream));
}

int32_t File_ReadInt32(FILE* stream) {
    // Narrowed through uint32_t so the top bit becomes the sign: FF FF FF FF reads as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(ReadLittleEndian<4>(stream)));
}

float File_ReadFloat(FILE* stream) {
    // The four bytes are the float's bit pattern, not a converted number: 00 00 80 3F reads as
    // 1.0.
    return std::bit_cast<float>(static_cast<uint32_t>(ReadLittleEndian<4>(stream)));
}

double File_ReadDouble(FILE* stream) {
    return std::bit_cast<double>(ReadLittleEndian<8>(stream));
}

void File_ReadPoint(FILE* stream, Point32* point) {
    // A point takes 8 bytes, x before y; a rect takes 16, in the order left, top, right, bottom.
    point->x = File_ReadInt32(stream);
    point->y = File_ReadInt32(stream);
}

void File_ReadRect(FILE* stream, Rect32* rect) {
    rect->left = File_ReadInt32(stream);
    rect->top = File_ReadInt32(stream);
    rect->right = File_ReadInt32(stream);
    rect->bottom = File_ReadInt32(stream);
}

int32_t File_GetUInt16(FILE* stream) {
    return static_cast<int32_t>(GetLittleEndian<2>(stream));
}

int32_t File_GetInt32(FILE* stream) {
    return static_cast<int32_t>(static_cast<uint32_t>(GetLittleEndian<4>(stream)));
}

uint64_t File_GetUInt64(FILE* stream) {
    return GetLittleEndian<8>(stream);
}

ErrorBlock* File_WriteUInt16(FILE* stream, int32_t v) {
    // Only the low two bytes of v are stored, so -1 writes FF FF.
    return WriteLittleEndian<2>(stream, static_cast<uint32_t>(v));
}

ErrorBlock* File_WriteUInt16BE(FILE* stream, int32_t v) {
    return WriteBigEndian<2>(stream, static_cast<uint32_t>(v));
}

ErrorBlock* File_WriteUInt24(FILE* stream, int32_t v) {
    return WriteLittleEndian<3>(stream, static_cast<uint32_t>(v));
}

ErrorBlock* File_WriteUInt24BE(FILE* stream, int32_t v) {
    return WriteBigEndian<3>(stream, static_cast<uint32_t>(v));
}

ErrorBlock* File_WriteInt32(FILE* stream, int32_t v) {
    return WriteLittleEndian<4>(stream, static_cast<uint32_t>(v));
}

ErrorBlock* File_WriteUInt32BE(FILE* stream, uint32_t v) {
    return WriteBigEndian<4>(stream, v);
}

ErrorBlock* File_WriteFloat(FILE* stream, float f) {
    return WriteLittleEndian<4>(stream, std::bit_cast<uint32_t>(f));
}

ErrorBlock* File_WriteDouble(FILE* stream, double d) {
    return WriteLittleEndian<8>(stream, std::bit_cast<uint64_t>(d));
}

ErrorBlock* File_WritePoint(FILE* stream, const Point32* point) {
    // y is written whatever x's result, and x's failure wins over y's.
    ErrorBlock* x = File_WriteInt32(stream, point->x);
    ErrorBlock* y = File_WriteInt32(stream, point->y);
    return x != nullptr ? x : y;
}

ErrorBlock* File_WriteRect(FILE* stream, const Rect32* rect) {
    const int32_t sides[4] = {rect->left, rect->top, rect->right, rect->bottom};
    // Every side is written even after a failure; each failure is &FileErrorBlock, so keeping the
    // last one loses nothing.
    ErrorBlock* failed = nullptr;
    for (int32_t v : sides) {
        if (ErrorBlock* e = File_WriteInt32(stream, v))
            failed = e;
    }
    return failed;
}

ErrorBlock* File_PutUInt16(FILE* stream, int32_t v) {
    return PutBytes(stream, static_cast<uint32_t>(v), 2, false);
}

ErrorBlock* File_PutInt32(FILE* stream, int32_t v) {
    return PutBytes(stream, static_cast<uint32_t>(v), 4, false);
}

ErrorBlock* File_PutUInt32BE(FILE* stream, uint32_t v) {
    // 0x01020304 goes to the file as 01 02 03 04.
    return PutBytes(stream, v, 4, true);
}

ErrorBlock* File_PutUInt64(FILE* stream, uint64_t v) {
    return PutBytes(stream, v, 8, false);
}
