#pragma once
// Reading and writing the program's own files (score and page data, the page index, page
// packages) field by field over the buffered file layer, with every failure caught. A reader
// never reads past what the file holds: each field is checked against the bytes left, so
// lengths and counts taken from a file can be bounded by its size before anything is allocated.
// A writer remembers the first failed write; the file is complete only when Finish succeeds.

#include <cstdint>
#include <cstdio>
#include <string>

class CheckedFileInput {
public:
    // Opens path for reading; Ok() is false when it cannot be opened.
    explicit CheckedFileInput(const char16_t* path);
    ~CheckedFileInput();
    CheckedFileInput(const CheckedFileInput&) = delete;
    CheckedFileInput& operator=(const CheckedFileInput&) = delete;

    bool Opened() const { return stream_ != nullptr; }
    // False once a read asked for more than the file holds (or failed).
    bool Ok() const { return stream_ != nullptr && !failed_; }
    int64_t Remaining() const { return remaining_; }
    // Bytes a count of items of size bytes would take, checked against Remaining().
    bool Holds(int64_t count, int64_t size) const {
        return count >= 0 && size >= 0 && (size == 0 || count <= remaining_ / size);
    }

    // Each returns 0 (and sets the failure) when the file ends first.
    uint8_t U8();
    uint16_t U16();
    uint16_t U16BE();
    uint32_t U24();
    int32_t I32();
    float F32();
    double F64();
    bool Bytes(void* dest, int64_t n);
    bool Skip(int64_t n);
    // A zero-terminated 8-bit text: at most capacity - 1 bytes kept, the rest consumed. False
    // when the file ends before the terminator.
    bool NarrowString(char* dest, int32_t capacity);
    // The same for UTF-16 little-endian units.
    bool WideString(char16_t* dest, int32_t capacity);

    // Marks the input as failed (a field holds an impossible value).
    void Fail() { failed_ = true; }

private:
    bool Take(int64_t n);

    FILE* stream_ = nullptr;
    int64_t remaining_ = 0;
    bool failed_ = false;
};

class CheckedFileOutput {
public:
    // Creates (or truncates) path for writing.
    explicit CheckedFileOutput(const char16_t* path);
    // Closes the file if Finish was not called; the file is then incomplete.
    ~CheckedFileOutput();
    CheckedFileOutput(const CheckedFileOutput&) = delete;
    CheckedFileOutput& operator=(const CheckedFileOutput&) = delete;

    bool Opened() const { return stream_ != nullptr; }
    bool Ok() const { return stream_ != nullptr && !failed_; }

    void U8(uint8_t v);
    void U16(uint16_t v);
    void U16BE(uint16_t v);
    void U24(uint32_t v);
    void I32(int32_t v);
    void F32(float v);
    void F64(double v);
    void Bytes(const void* src, int64_t n);
    // Units then a zero unit, UTF-16 little-endian.
    void WideString(const char16_t* text, int32_t units);

    // Flushes and closes; true only when every byte reached the file.
    bool Finish();

private:
    FILE* stream_ = nullptr;
    bool failed_ = false;
};

// Saves by writing a temporary file beside path and replacing path with it only when it was
// written completely, so a failed save leaves the old file as it was. write fills the output
// and returns false to abandon the save. True when path now holds the new file.
template <typename Write> bool SaveFileReplacing(const char16_t* path, Write&& write);

// The temporary name beside path that SaveFileReplacing writes first (path and ".tmp").
std::u16string TemporarySavePath(const char16_t* path);
bool ReplaceWithTemporary(const char16_t* temporary, const char16_t* path, bool written);

template <typename Write> bool SaveFileReplacing(const char16_t* path, Write&& write) {
    std::u16string temporary = TemporarySavePath(path);
    bool written = false;
    {
        CheckedFileOutput out(temporary.c_str());
        if (!out.Opened())
            return false;
        written = write(out) && out.Finish();
    }
    return ReplaceWithTemporary(temporary.c_str(), path, written);
}
