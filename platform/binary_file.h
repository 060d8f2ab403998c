#pragma once
// Buffered binary files: every file of the program's own formats is read and written here, one
// field at a time in a fixed byte order (little-endian unless a name ends in BE). A stream may
// own a large memory buffer (a slot of FileBufferTable) so that a field costs a memory copy
// instead of a library call; a stream without a slot goes straight to the C library.
//
// Failures come back as ErrorBlock pointers: null on success, &FileErrorBlock (number 0, the
// message loaded from the string table) on failure. FileErrorBlock keeps the text of the last
// failure; other file helpers (deleting and copying files) load their messages into it too.
//
// Short reads: reading past the end of a file is not an error here (missing bytes of a value
// read as 0, a text ends where the file ends), so the callers that must know test
// File_ShortRead, or the count File_ReadBlock returns.
//
// The slot table and the blocks are process-wide and take no lock: a buffered stream is used by
// one thread at a time.

#include "platform/error_block.h"

#include <cstdint>
#include <cstdio>

// The open modes of File_Open, also kept in a slot.
enum FileOpenMode : int32_t {
    kFileRead = 0x40,      // "rb": read an existing file
    kFileWrite = 0x80,     // "wb": create or truncate, write
    kFileUpdate = 0xC0,    // "ab+": append and read
    kFileReadWrite = 0xF0, // "rb+": read and write an existing file; never buffered
};

// One buffered stream.
struct FileBufferSlot {
    uint8_t* buffer; // owned by the slot
    // Write and update slots: the buffer's capacity in bytes. Read slots: the bytes delivered by
    // the last refill (the capacity until the first one); a refill asks for no more than this.
    int32_t size;
    // Read slots: the index of the next unread byte. Write and update slots: the bytes waiting to
    // be written.
    int32_t position;
    FILE* stream;     // the key the table is searched by
    int32_t mode;     // FileOpenMode
    bool shortRead;   // a read ended before it had every byte it asked for
    bool writeFailed; // a flush could not store every byte: the file is incomplete
};

// At most this many buffered streams at a time; a further stream is simply unbuffered.
constexpr int32_t kFileBufferSlotCount = 8;

// Slots in registration order, without holes: removing one moves the later ones down.
struct FileBufferSlotTable {
    int32_t count;
    FileBufferSlot slots[kFileBufferSlotCount];
};

extern FileBufferSlotTable FileBufferTable;
// The error block of the file helpers.
extern ErrorBlock FileErrorBlock;

// String-table messages of the file helpers.
enum : int32_t {
    kMsgFileDeleteFailed = 25012,       // deleting a file failed
    kMsgFileCannotOpenPrefix = 25013,   // followed directly by the path
    kMsgFileCannotClose = 25014,        // the file cannot be closed
    kMsgFileNotFound = 25015,           // a seek failed
    kMsgFileBytesNotStored = 25016,     // a write or flush stored fewer bytes than asked
    kMsgFileCannotOpen = 25017,         // whole-file load: the open failed
    kMsgFileCannotLoad = 25018,         // whole-file load: no usable length
    kMsgFileNotLoadedCorrectly = 25019, // whole-file load: fewer bytes read than the length
    kMsgFileNotCopied = 25020,          // copying a file failed
};

// 32-bit point and box as the program's files store them (the layout of the Windows POINT and
// RECT).
struct Point32 {
    int32_t x;
    int32_t y;
};
struct Rect32 {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// ---- Opening, closing and slots

// Opens path with mode; null on failure, when report shows "cannot open" and the path in the
// error box. A bufferSize other than 0 gives the stream a slot of that many bytes when one is
// free (otherwise the stream is unbuffered, which callers never need to know).
FILE* File_Open(const char16_t* path, FileOpenMode mode, bool report, int32_t bufferSize);
// Registers a slot of size bytes for stream; a read slot is filled at once. False when the table
// is full, the buffer cannot be allocated, the stream has a slot already, or the mode cannot be
// buffered (kFileReadWrite).
bool File_AddSlot(FILE* stream, int32_t size, FileOpenMode mode);
// Flushes and removes the stream's slot, then closes the stream. Fails with
// kMsgFileBytesNotStored when any flush of the stream lost bytes (now or earlier), and with
// kMsgFileCannotClose when the close or an earlier library write failed. The stream is closed
// on every path; a null stream is nothing to close.
ErrorBlock* File_Close(FILE* stream);
// Frees the stream's slot without flushing; the stream stays open.
void File_RemoveSlot(FILE* stream);
// Writes the pending bytes of a write or update slot through to the file. On a short write the
// unwritten bytes stay pending, the slot is marked as failed and kMsgFileBytesNotStored is
// returned. A stream without
// such a slot gets the block with no new message.
ErrorBlock* File_FlushBuffer(FILE* stream);
// Refills a read slot with as many bytes as its size field says. A stream without a read slot
// gets the block with no new message.
ErrorBlock* File_FillBuffer(FILE* stream);

// True when a read of the stream asked for bytes past the end of the file (or failed) since it
// was opened or last sought. Buffered streams keep the flag in their slot; unbuffered ones use
// the C library's end-of-file and error indicators.
bool File_ShortRead(FILE* stream);

// ---- Raw access

// Null when the stream has a slot and the request was served (the bytes of dest past the end of
// the file are left untouched; File_ShortRead tells); otherwise a non-error marker: nothing was
// read, the caller reads with the C library itself. reversed stores the first byte read at
// dest[n-1].
ErrorBlock* File_BufferedRead(FILE* stream, void* dest, int32_t n, bool reversed);
// Null when the stream has a slot and every byte was taken; &FileErrorBlock when a flush failed
// (the rest of the bytes are dropped); otherwise a non-error marker: nothing was written.
// reversed takes src[n-1] first.
ErrorBlock* File_BufferedWrite(FILE* stream, const void* src, int32_t n, bool reversed);
// The next byte (0-255). At the end of the file: -1 for an unbuffered stream, 0 for a buffered
// one (File_ShortRead tells).
int32_t File_GetByte(FILE* stream);
ErrorBlock* File_PutByte(FILE* stream, int32_t byte);
// Returns the number of bytes not read: 0 when all n arrived.
int32_t File_ReadBlock(FILE* stream, void* dest, int32_t n);
ErrorBlock* File_WriteBlock(FILE* stream, const void* src, int32_t n);

// ---- Values
// Readers give 0 for the bytes missing at the end of a file. Writers return null on success
// and &FileErrorBlock (kMsgFileBytesNotStored) when the bytes could not be stored. The Get and
// Put forms always go straight to the C library, even for a buffered stream.

int32_t File_ReadUInt16(FILE* stream);
int32_t File_ReadUInt16BE(FILE* stream);
int32_t File_ReadUInt24(FILE* stream);
int32_t File_ReadInt32(FILE* stream);
float File_ReadFloat(FILE* stream);
double File_ReadDouble(FILE* stream);
void File_ReadPoint(FILE* stream, Point32* point);
void File_ReadRect(FILE* stream, Rect32* rect);
int32_t File_GetUInt16(FILE* stream);
int32_t File_GetInt32(FILE* stream);
uint64_t File_GetUInt64(FILE* stream);

ErrorBlock* File_WriteUInt16(FILE* stream, int32_t v);
ErrorBlock* File_WriteUInt16BE(FILE* stream, int32_t v);
ErrorBlock* File_WriteUInt24(FILE* stream, int32_t v);
ErrorBlock* File_WriteUInt24BE(FILE* stream, int32_t v);
ErrorBlock* File_WriteInt32(FILE* stream, int32_t v);
ErrorBlock* File_WriteUInt32BE(FILE* stream, uint32_t v);
ErrorBlock* File_WriteFloat(FILE* stream, float f);
ErrorBlock* File_WriteDouble(FILE* stream, double d);
ErrorBlock* File_WritePoint(FILE* stream, const Point32* point);
ErrorBlock* File_WriteRect(FILE* stream, const Rect32* rect);
ErrorBlock* File_PutUInt16(FILE* stream, int32_t v);
ErrorBlock* File_PutInt32(FILE* stream, int32_t v);
ErrorBlock* File_PutUInt32BE(FILE* stream, uint32_t v);
ErrorBlock* File_PutUInt64(FILE* stream, uint64_t v);

// ---- Texts
// A reader stores at most len-1 (count-1) units and always terminates dest; the rest of a longer
// text is consumed and dropped, the terminator is consumed and not stored, and after a CR
// terminator a following LF is consumed too. At the end of the file the text read so far is
// kept (File_ShortRead tells).

// Buffered streams only: null when served, &FileErrorBlock (number 0) for an unbuffered stream,
// from which nothing is read.
ErrorBlock* File_ReadLine(FILE* stream, char* dest, int32_t len, uint8_t terminator);
// The same for UTF-16 units stored low byte first.
ErrorBlock* File_ReadWideUntil(FILE* stream, char16_t* dest, int32_t count, char16_t terminator);
// These serve buffered and unbuffered streams alike.
void File_ReadString(FILE* stream, char* dest, int32_t len);           // zero-terminated
void File_ReadTextLine(FILE* stream, char* dest);                      // CR LF line; dest holds 256
void File_ReadWideString(FILE* stream, char16_t* dest, int32_t count); // zero-terminated UTF-16
void File_ReadWideLine(FILE* stream, char16_t* dest, int32_t count);   // CR LF UTF-16 line

// The text's units low byte first, then a zero unit.
ErrorBlock* File_WriteWideString(FILE* stream, const char16_t* text);
// The text's units low byte first, then CR and LF as units (0D 00 0A 00).
ErrorBlock* File_WriteWideLine(FILE* stream, const char16_t* text);
// "4.1.1.0" and CR LF, narrow: the first line of a handwriting state file.
ErrorBlock* WriteHandwritingVersionLine(FILE* stream);

// ---- Positions and whole files

// Seeks from the start of the file (kMsgFileNotFound on failure). A write slot is flushed first
// (kMsgFileBytesNotStored when that fails). A read slot is not touched: bytes already in its
// buffer are still delivered first.
ErrorBlock* File_Seek(FILE* stream, int32_t position);
// The file's length, leaving the position where it was; -1 when it cannot be found or does not
// fit in 31 bits.
int32_t File_GetLength(FILE* stream);
// The C library's position.
int32_t File_Tell(FILE* stream);
// False while the stream's slot holds unread bytes, otherwise the C library's end-of-file test.
bool File_AtEnd(FILE* stream);
// Skips n bytes; returns the number not skipped because the file ended.
int32_t File_Skip(FILE* stream, int32_t n);
// Copies n bytes from source to dest, or the rest of source when n is negative, in chunks of at
// most 1 MB. 1 on success, 0 when a read came short, a write failed or no buffer was available.
int32_t File_CopyData(FILE* dest, FILE* source, int32_t n);
// Reads the whole file at path into dest, which holds capacity bytes. Fails with
// kMsgFileCannotOpen, kMsgFileCannotLoad (no length, or longer than capacity) or
// kMsgFileNotLoadedCorrectly (fewer bytes read than the length).
ErrorBlock* File_ReadWholeFile(const char16_t* path, void* dest, int32_t capacity);
