#include "platform/binary_file.h"

#include "platform/binary_file_slots.h"
#include "platform/error_messages.h"
#include "platform/format_text.h"
#include "platform/message_text.h"
#include "platform/uni_file.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

FileBufferSlotTable FileBufferTable;
ErrorBlock FileErrorBlock;

namespace {

// Returned by File_BufferedRead / File_BufferedWrite for a stream without a slot: not an error,
// the caller does the access itself.
ErrorBlock readMarker;
ErrorBlock writeMarker;

// Copies per chunk of File_CopyData.
constexpr int32_t kCopyChunkBytes = 1 << 20;
// Units of the "cannot open" prefix and of the whole message with the path.
constexpr int32_t kOpenPrefixUnits = 64;
constexpr int32_t kOpenMessageUnits = 512;

const char16_t* ModeText(FileOpenMode mode) {
    switch (mode) {
    case kFileRead:
        return u"rb";
    case kFileWrite:
        return u"wb";
    case kFileUpdate:
        return u"ab+";
    case kFileReadWrite:
        return u"rb+";
    }
    return nullptr;
}

bool IsWriteSlot(const FileBufferSlot& slot) {
    return slot.mode == kFileWrite || slot.mode == kFileUpdate;
}

ErrorBlock* Fail(int32_t stringId) {
    return LoadErrorMessage(&FileErrorBlock, stringId);
}

// Unbuffered read with the C library; the count delivered.
int32_t ReadDirect(FILE* stream, uint8_t* dest, int32_t n, bool reversed) {
    if (!reversed)
        return static_cast<int32_t>(std::fread(dest, 1, static_cast<size_t>(n), stream));
    int32_t got = 0;
    for (; got < n; ++got) {
        int c = std::fgetc(stream);
        if (c == EOF)
            break;
        dest[n - 1 - got] = static_cast<uint8_t>(c);
    }
    return got;
}

bool WriteDirect(FILE* stream, const uint8_t* src, int32_t n, bool reversed) {
    if (!reversed)
        return std::fwrite(src, 1, static_cast<size_t>(n), stream) == static_cast<size_t>(n);
    for (int32_t i = n - 1; i >= 0; --i) {
        if (std::fputc(src[i], stream) == EOF)
            return false;
    }
    return true;
}

void FillSlot(FileBufferSlot& slot) {
    slot.size = static_cast<int32_t>(
        std::fread(slot.buffer, 1, static_cast<size_t>(slot.size), slot.stream));
    slot.position = 0;
}

ErrorBlock* FlushSlot(FileBufferSlot& slot) {
    if (slot.position == 0)
        return nullptr;
    // An update stream may have been read since its last write; the C library wants a seek
    // between the two.
    if (slot.mode == kFileUpdate)
        std::fseek(slot.stream, 0, SEEK_CUR);
    size_t pending = static_cast<size_t>(slot.position);
    size_t put = std::fwrite(slot.buffer, 1, pending, slot.stream);
    if (put < pending) {
        // Keep only the bytes not stored, so a later flush cannot write a byte twice.
        std::memmove(slot.buffer, slot.buffer + put, pending - put);
        slot.position = static_cast<int32_t>(pending - put);
        slot.writeFailed = true;
        return Fail(kMsgFileBytesNotStored);
    }
    slot.position = 0;
    // The library would otherwise keep the bytes and fail only at the close, long after the
    // caller could tell which write was lost.
    if (std::fflush(slot.stream) != 0) {
        slot.writeFailed = true;
        return Fail(kMsgFileBytesNotStored);
    }
    return nullptr;
}

int32_t ReadThroughSlot(FileBufferSlot& slot, uint8_t* dest, int32_t n, bool reversed) {
    int32_t copied = 0;
    if (!IsWriteSlot(slot)) {
        for (;;) {
            int32_t take = std::min(n - copied, slot.size - slot.position);
            const uint8_t* from = slot.buffer + slot.position;
            if (reversed) {
                for (int32_t i = 0; i < take; ++i)
                    dest[n - 1 - copied - i] = from[i];
            } else {
                std::memcpy(dest + copied, from, static_cast<size_t>(take));
            }
            slot.position += take;
            copied += take;
            if (copied == n)
                return copied;
            FillSlot(slot);
            if (slot.size == 0)
                break;
        }
    } else {
        // Reading an update stream: what is pending goes to the file first, then the bytes come
        // straight from the library (a write slot holds nothing to read).
        if (FlushSlot(slot) == nullptr) {
            std::fseek(slot.stream, 0, SEEK_CUR);
            copied = ReadDirect(slot.stream, dest, n, reversed);
        }
    }
    if (copied < n)
        slot.shortRead = true;
    return copied;
}

ErrorBlock* WriteThroughSlot(FileBufferSlot& slot, const uint8_t* src, int32_t n, bool reversed) {
    if (!IsWriteSlot(slot)) {
        // A read slot's stream was opened "rb": nothing can be written to it.
        slot.writeFailed = true;
        return Fail(kMsgFileBytesNotStored);
    }
    int32_t written = 0;
    while (written < n) {
        if (slot.position > 0 && slot.size - slot.position < n - written) {
            // No room can be made: drop the rest rather than wait; the failure stays in the slot
            // for File_Close.
            if (FlushSlot(slot) != nullptr)
                return &FileErrorBlock;
        }
        int32_t take = std::min(n - written, slot.size - slot.position);
        uint8_t* to = slot.buffer + slot.position;
        if (reversed) {
            for (int32_t i = 0; i < take; ++i)
                to[i] = src[n - 1 - written - i];
        } else {
            std::memcpy(to, src + written, static_cast<size_t>(take));
        }
        slot.position += take;
        written += take;
    }
    return nullptr;
}

// The bytes a read slot holds that the stream's caller has not read yet: the C library's position
// is that far ahead of the caller's.
int32_t UnreadBytes(FILE* stream) {
    FileBufferSlot* slot = FindFileSlot(stream);
    return (slot != nullptr && !IsWriteSlot(*slot)) ? slot->size - slot->position : 0;
}

} // namespace

FileBufferSlot* FindFileSlot(FILE* stream) {
    for (int32_t i = 0; i < FileBufferTable.count; ++i) {
        if (FileBufferTable.slots[i].stream == stream)
            return &FileBufferTable.slots[i];
    }
    return nullptr;
}

int32_t ReadFileBytes(FILE* stream, void* dest, int32_t n, bool reversed) {
    if (n <= 0)
        return 0;
    auto* bytes = static_cast<uint8_t*>(dest);
    FileBufferSlot* slot = FindFileSlot(stream);
    if (slot != nullptr)
        return ReadThroughSlot(*slot, bytes, n, reversed);
    return ReadDirect(stream, bytes, n, reversed);
}

ErrorBlock* WriteFileBytes(FILE* stream, const void* src, int32_t n, bool reversed) {
    FileErrorBlock.number = 0;
    if (n <= 0)
        return nullptr;
    auto* bytes = static_cast<const uint8_t*>(src);
    FileBufferSlot* slot = FindFileSlot(stream);
    if (slot != nullptr)
        return WriteThroughSlot(*slot, bytes, n, reversed);
    return WriteDirect(stream, bytes, n, reversed) ? nullptr : Fail(kMsgFileBytesNotStored);
}

// ---- Opening, closing and slots

FILE* File_Open(const char16_t* path, FileOpenMode mode, bool report, int32_t bufferSize) {
    const char16_t* modeText = ModeText(mode);
    FILE* stream = modeText != nullptr ? UniFopen(path, modeText) : nullptr;
    if (stream != nullptr) {
        if (bufferSize != 0)
            File_AddSlot(stream, bufferSize, mode);
        return stream;
    }
    if (report) {
        std::u16string prefix = LoadMessageText(kMsgFileCannotOpenPrefix);
        if (prefix.size() >= kOpenPrefixUnits)
            prefix.resize(kOpenPrefixUnits - 1);
        char16_t text[kOpenMessageUnits];
        FormatText(text, kOpenMessageUnits, u"%s%s", prefix.c_str(), path);
        ShowErrorMessage(text);
    }
    return nullptr;
}

bool File_AddSlot(FILE* stream, int32_t size, FileOpenMode mode) {
    // A slot with no room would never make progress, and a read-and-write slot would need rules
    // for switching direction that no caller wants.
    if (FileBufferTable.count >= kFileBufferSlotCount || size <= 0 || stream == nullptr)
        return false;
    if (mode != kFileRead && mode != kFileWrite && mode != kFileUpdate)
        return false;
    if (FindFileSlot(stream) != nullptr)
        return false;
    auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (buffer == nullptr)
        return false;
    FileBufferSlot& slot = FileBufferTable.slots[FileBufferTable.count++];
    slot = FileBufferSlot{buffer, size, 0, stream, mode, false, false};
    if (mode == kFileRead)
        FillSlot(slot);
    return true;
}

void File_RemoveSlot(FILE* stream) {
    FileBufferSlot* slot = FindFileSlot(stream);
    if (slot == nullptr)
        return;
    std::free(slot->buffer);
    FileBufferSlot* end = FileBufferTable.slots + FileBufferTable.count;
    std::move(slot + 1, end, slot);
    --FileBufferTable.count;
    *(end - 1) = FileBufferSlot{};
}

ErrorBlock* File_Close(FILE* stream) {
    FileErrorBlock.number = 0;
    if (stream == nullptr)
        return nullptr;
    bool bytesLost = false;
    FileBufferSlot* slot = FindFileSlot(stream);
    if (slot != nullptr) {
        if (IsWriteSlot(*slot))
            FlushSlot(*slot);
        bytesLost = slot->writeFailed;
        File_RemoveSlot(stream);
    }
    // The library's error indicator catches a write of an unbuffered stream that failed
    // earlier; the close itself writes what the library still buffers.
    bool libraryFailed = std::ferror(stream) != 0;
    bool closeFailed = std::fclose(stream) != 0;
    if (bytesLost)
        return Fail(kMsgFileBytesNotStored);
    if (libraryFailed || closeFailed)
        return Fail(kMsgFileCannotClose);
    return nullptr;
}

ErrorBlock* File_FlushBuffer(FILE* stream) {
    FileErrorBlock.number = 0;
    FileBufferSlot* slot = FindFileSlot(stream);
    if (slot == nullptr || !IsWriteSlot(*slot))
        return &FileErrorBlock;
    return FlushSlot(*slot);
}

ErrorBlock* File_FillBuffer(FILE* stream) {
    FileErrorBlock.number = 0;
    FileBufferSlot* slot = FindFileSlot(stream);
    if (slot == nullptr || IsWriteSlot(*slot))
        return &FileErrorBlock;
    FillSlot(*slot);
    return nullptr;
}

bool File_ShortRead(FILE* stream) {
    FileBufferSlot* slot = FindFileSlot(stream);
    if (slot != nullptr)
        return slot->shortRead;
    return std::feof(stream) != 0 || std::ferror(stream) != 0;
}

// ---- Raw access

ErrorBlock* File_BufferedRead(FILE* stream, void* dest, int32_t n, bool reversed) {
    FileBufferSlot* slot = FindFileSlot(stream);
    if (slot == nullptr)
        return &readMarker;
    if (n > 0)
        ReadThroughSlot(*slot, static_cast<uint8_t*>(dest), n, reversed);
    return nullptr;
}

ErrorBlock* File_BufferedWrite(FILE* stream, const void* src, int32_t n, bool reversed) {
    FileBufferSlot* slot = FindFileSlot(stream);
    if (slot == nullptr)
        return &writeMarker;
    FileErrorBlock.number = 0;
    if (n <= 0)
        return nullptr;
    return WriteThroughSlot(*slot, static_cast<const uint8_t*>(src), n, reversed);
}

int32_t File_GetByte(FILE* stream) {
    if (FindFileSlot(stream) == nullptr)
        return std::fgetc(stream);
    uint8_t byte = 0;
    ReadFileBytes(stream, &byte, 1, false);
    return byte;
}

ErrorBlock* File_PutByte(FILE* stream, int32_t byte) {
    uint8_t value = static_cast<uint8_t>(byte);
    return WriteFileBytes(stream, &value, 1, false);
}

int32_t File_ReadBlock(FILE* stream, void* dest, int32_t n) {
    return n > 0 ? n - ReadFileBytes(stream, dest, n, false) : 0;
}

ErrorBlock* File_WriteBlock(FILE* stream, const void* src, int32_t n) {
    return WriteFileBytes(stream, src, n, false);
}

// ---- Positions and whole files

ErrorBlock* File_Seek(FILE* stream, int32_t position) {
    FileErrorBlock.number = 0;
    FileBufferSlot* slot = FindFileSlot(stream);
    // Pending bytes belong where they were written, not at the new position.
    if (slot != nullptr && IsWriteSlot(*slot) && FlushSlot(*slot) != nullptr)
        return &FileErrorBlock;
    if (std::fseek(stream, position, SEEK_SET) != 0)
        return Fail(kMsgFileNotFound);
    // Like the library's end-of-file indicator, which the seek has cleared.
    if (slot != nullptr)
        slot->shortRead = false;
    return nullptr;
}

int32_t File_GetLength(FILE* stream) {
    long here = std::ftell(stream);
    if (here < 0 || std::fseek(stream, 0, SEEK_END) != 0)
        return -1;
    long length = std::ftell(stream);
    std::fseek(stream, here, SEEK_SET);
    if (length < 0 || length > INT32_MAX)
        return -1;
    return static_cast<int32_t>(length);
}

int32_t File_Tell(FILE* stream) {
    return static_cast<int32_t>(std::ftell(stream));
}

bool File_AtEnd(FILE* stream) {
    if (UnreadBytes(stream) > 0)
        return false;
    return std::feof(stream) != 0;
}

int32_t File_Skip(FILE* stream, int32_t n) {
    int32_t left = n;
    uint8_t byte;
    while (left > 0 && ReadFileBytes(stream, &byte, 1, false) == 1)
        --left;
    return left;
}

int32_t File_CopyData(FILE* dest, FILE* source, int32_t n) {
    if (n < 0) {
        int32_t length = File_GetLength(source);
        long here = std::ftell(source);
        if (length < 0 || here < 0)
            return 0;
        n = std::max<int32_t>(0, length - (static_cast<int32_t>(here) - UnreadBytes(source)));
    }
    if (n == 0)
        return 1;
    int32_t chunkBytes = std::min(n, kCopyChunkBytes);
    auto* chunk = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(chunkBytes)));
    if (chunk == nullptr)
        return 0;
    int32_t result = 1;
    for (int32_t left = n; left > 0;) {
        int32_t take = std::min(left, chunkBytes);
        if (ReadFileBytes(source, chunk, take, false) != take ||
            WriteFileBytes(dest, chunk, take, false) != nullptr) {
            result = 0;
            break;
        }
        left -= take;
    }
    std::free(chunk);
    return result;
}

ErrorBlock* File_ReadWholeFile(const char16_t* path, void* dest, int32_t capacity) {
    FileErrorBlock.number = 0;
    FILE* stream = UniFopen(path, u"rb");
    if (stream == nullptr)
        return Fail(kMsgFileCannotOpen);
    ErrorBlock* result = nullptr;
    long length = -1;
    if (std::fseek(stream, 0, SEEK_END) == 0)
        length = std::ftell(stream);
    // A file that grew since the caller sized dest must not run past it.
    if (length < 0 || length > capacity || std::fseek(stream, 0, SEEK_SET) != 0) {
        result = Fail(kMsgFileCannotLoad);
    } else if (std::fread(dest, 1, static_cast<size_t>(length), stream) !=
               static_cast<size_t>(length)) {
        result = Fail(kMsgFileNotLoadedCorrectly);
    }
    std::fclose(stream);
    return result;
}
