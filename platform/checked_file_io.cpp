/*
 * Implements the checked reader and writer over the buffered file layer. The reader's constructor
 * records the file length as a byte budget. Every read first passes through Take, which charges
 * that budget before the stream is touched, so a request longer than the file fails without
 * reading. Once failed_ is set, every later read fails and returns 0. The writer skips all writes
 * after its first failed block, and Finish reports that failure together with the result of
 * closing the file. SaveFileReplacing uses TemporarySavePath and ReplaceWithTemporary to write
 * beside the target and then swap the new file in.
 */
#include "platform/checked_file_io.h"

#include "platform/binary_file.h"
#include "platform/uni_file.h"

#include <algorithm>

namespace {

// Large enough that a score's streams cost memory copies, small enough to open many at once.
constexpr int32_t kReadBufferBytes = 256 * 1024;
constexpr int32_t kWriteBufferBytes = 256 * 1024;

} // namespace

CheckedFileInput::CheckedFileInput(const char16_t* path) {
    stream_ = File_Open(path, kFileRead, false, kReadBufferBytes);
    if (stream_ == nullptr)
        return;
    int32_t length = File_GetLength(stream_);
    // A negative length marks the input failed and leaves a zero budget, so every later read
    // fails.
    if (length < 0)
        failed_ = true;
    remaining_ = std::max(length, 0);
}

CheckedFileInput::~CheckedFileInput() {
    if (stream_ != nullptr)
        File_Close(stream_);
}

bool CheckedFileInput::Take(int64_t n) {
    // A request of 0 bytes passes. With 10 bytes left, Take(12) fails, sets failed_ and leaves
    // remaining_ at 10.
    if (failed_ || stream_ == nullptr || n < 0 || n > remaining_) {
        failed_ = true;
        return false;
    }
    remaining_ -= n;
    return true;
}

bool CheckedFileInput::Bytes(void* dest, int64_t n) {
    if (!Take(n))
        return false;
    auto* out = static_cast<uint8_t*>(dest);
    while (n > 0) {
        // File_ReadBlock takes an int32 count, so huge requests go in chunks of at most INT32_MAX
        // bytes. A nonzero result or a short read fails the input.
        int32_t chunk = static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
        if (File_ReadBlock(stream_, out, chunk) != 0 || File_ShortRead(stream_)) {
            failed_ = true;
            return false;
        }
        out += chunk;
        n -= chunk;
    }
    return true;
}

bool CheckedFileInput::Skip(int64_t n) {
    uint8_t scratch[4096];
    while (n > 0) {
        // Skip reads through a 4 KB buffer: Skip(10000) reads 4096, 4096, then 1808 bytes. Skip(0)
        // still returns false after an earlier failure.
        int64_t chunk = std::min<int64_t>(n, sizeof scratch);
        if (!Bytes(scratch, chunk))
            return false;
        n -= chunk;
    }
    return !failed_;
}

uint8_t CheckedFileInput::U8() {
    uint8_t b[1] = {0};
    return Bytes(b, 1) ? b[0] : 0;
}

uint16_t CheckedFileInput::U16() {
    uint8_t b[2] = {0, 0};
    // Little-endian: the bytes 0x34 0x12 give 0x1234, while U16BE reads 0x12 0x34 as 0x1234.
    return Bytes(b, 2) ? static_cast<uint16_t>(b[0] | b[1] << 8) : 0;
}

uint16_t CheckedFileInput::U16BE() {
    uint8_t b[2] = {0, 0};
    return Bytes(b, 2) ? static_cast<uint16_t>(b[0] << 8 | b[1]) : 0;
}

uint32_t CheckedFileInput::U24() {
    uint8_t b[3] = {0, 0, 0};
    return Bytes(b, 3) ? static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16) : 0;
}

int32_t CheckedFileInput::I32() {
    uint8_t b[4] = {0, 0, 0, 0};
    if (!Bytes(b, 4))
        return 0;
    // Each byte is widened to uint32_t before shifting, so b[3] << 24 stays unsigned. The bytes FF
    // FF FF FF give -1.
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 |
                                static_cast<uint32_t>(b[3]) << 24);
}

float CheckedFileInput::F32() {
    float v = 0.0f;
    // The four bytes are copied straight into the float, so the value follows the host's float
    // layout and byte order.
    return Bytes(&v, 4) ? v : 0.0f;
}

double CheckedFileInput::F64() {
    double v = 0.0;
    return Bytes(&v, 8) ? v : 0.0;
}

// Reads units until a zero unit, keeping at most capacity - 1 of them.
template <typename Unit, typename ReadUnit>
bool ReadTerminated(Unit* dest, int32_t capacity, ReadUnit readUnit, const bool& failed) {
    int32_t kept = 0;
    for (;;) {
        Unit c = static_cast<Unit>(readUnit());
        // failed refers to failed_, so a read that just hit the end stops the loop even though it
        // returned 0.
        if (failed || c == 0)
            break;
        // Units past capacity - 1 are read and dropped, so the stream ends past the terminator:
        // capacity 4 and "hello" keep "hel".
        if (kept < capacity - 1)
            dest[kept++] = c;
    }
    dest[kept] = 0;
    return !failed;
}

bool CheckedFileInput::NarrowString(char* dest, int32_t capacity) {
    return ReadTerminated(
        dest, capacity, [this] { return U8(); }, failed_);
}

bool CheckedFileInput::WideString(char16_t* dest, int32_t capacity) {
    return ReadTerminated(
        dest, capacity, [this] { return U16(); }, failed_);
}

CheckedFileOutput::CheckedFileOutput(const char16_t* path) {
    // If the open fails, stream_ stays null; every write is skipped, and Ok and Finish return
    // false.
    stream_ = File_Open(path, kFileWrite, false, kWriteBufferBytes);
}

CheckedFileOutput::~CheckedFileOutput() {
    if (stream_ != nullptr)
        File_Close(stream_);
}

void CheckedFileOutput::Bytes(const void* src, int64_t n) {
    auto* in = static_cast<const uint8_t*>(src);
    while (!failed_ && stream_ != nullptr && n > 0) {
        int32_t chunk = static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
        if (File_WriteBlock(stream_, in, chunk) != nullptr)
            failed_ = true;
        in += chunk;
        n -= chunk;
    }
}

void CheckedFileOutput::U8(uint8_t v) {
    Bytes(&v, 1);
}

void CheckedFileOutput::U16(uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    Bytes(b, 2);
}

void CheckedFileOutput::U16BE(uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    Bytes(b, 2);
}

void CheckedFileOutput::U24(uint32_t v) {
    uint8_t b[3] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16)};
    Bytes(b, 3);
}

void CheckedFileOutput::I32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                    static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
    Bytes(b, 4);
}

void CheckedFileOutput::F32(float v) {
    Bytes(&v, 4);
}

void CheckedFileOutput::F64(double v) {
    Bytes(&v, 8);
}

// units counts only the text, and the zero unit is added: 3 units write 8 bytes.
void CheckedFileOutput::WideString(const char16_t* text, int32_t units) {
    for (int32_t i = 0; i < units; ++i)
        U16(text[i]);
    U16(0);
}

bool CheckedFileOutput::Finish() {
    if (stream_ == nullptr)
        return false;
    bool closed = File_Close(stream_) == nullptr;
    // stream_ is cleared even when the close fails, so the destructor never closes the file twice.
    stream_ = nullptr;
    return closed && !failed_;
}

std::u16string TemporarySavePath(const char16_t* path) {
    // "score.dat" becomes "score.dat.tmp".
    return std::u16string(path) + u".tmp";
}

bool ReplaceWithTemporary(const char16_t* temporary, const char16_t* path, bool written) {
    if (written && UniReplaceFile(temporary, path))
        return true;
    // Removal of the temporary is attempted whenever the write was incomplete or the replace
    // failed.
    UniRemove(temporary);
    return false;
}
