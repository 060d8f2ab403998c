/*
 * Tests the binary file layer on files in a temporary folder made for each test, opening every
 * stream through File_Open with a chosen buffer size. The cases sit in tables of values, file
 * ends, lines and copies, and each table runs across kBufferSizes, so buffered and unbuffered
 * streams must write the same bytes, read them back alike and report short reads the same way. A
 * buffered stream holds a slot in the shared FileBufferTable until it is closed, so each test
 * closes what it opens and TearDown checks that the table is empty. Failures come back as
 * ErrorBlock pointers, often the shared FileErrorBlock, and their text is compared with
 * LoadMessageText.
 */
#include "platform/binary_file.h"

#include "platform/headless/recorded_ui.h"
#include "platform/message_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Buffer sizes every stream case runs with: unbuffered, one byte, odd (values and UTF-16 units
// straddle refills and flushes) and roomy.
const int32_t kBufferSizes[] = {0, 1, 3, 4096};

class BinaryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the recorded message boxes, so the tests that check TheRecordedUi().boxes see
        // only the boxes they raised themselves.
        ResetRecordedUi();
        // The process id and the test name keep concurrent runs and separate tests from writing
        // the same files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("sg_binary_file_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // Every test closes what it opens: a slot left behind would leak into the next one.
        EXPECT_EQ(FileBufferTable.count, 0);
        // Runs after the slot check, so the files are removed even when a test left a stream open.
        std::filesystem::remove_all(folder_);
    }

    std::string HostPath(const std::string& name) const { return (folder_ / name).string(); }
    // The test folder's paths are ASCII.
    static std::u16string Wide(const std::string& text) {
        return std::u16string(text.begin(), text.end());
    }
    std::u16string Path(const std::string& name) const { return Wide(HostPath(name)); }

    void WriteFile(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(HostPath(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    Bytes ReadFile(const std::string& name) const {
        std::ifstream in(HostPath(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // showError is false, so a failed open raises no box; the EXPECT records the name and the null
    // still goes back to the caller.
    FILE* OpenWith(const std::string& name, FileOpenMode mode, int32_t bufferSize) const {
        FILE* stream = File_Open(Path(name).c_str(), mode, false, bufferSize);
        EXPECT_NE(stream, nullptr) << name;
        return stream;
    }

    std::filesystem::path folder_;
};

// Narrows each UTF-16 unit to one char, the same way Text does, so the two compare directly for
// the ASCII message texts.
std::string Message(const ErrorBlock* block) {
    std::u16string text = block->message;
    return std::string(text.begin(), text.end());
}
std::string Text(int32_t stringId) {
    std::u16string text = LoadMessageText(stringId);
    return std::string(text.begin(), text.end());
}

// ---- Values and texts: one table, written and read back through every buffer size

struct ValueCase {
    const char* name;
    // Must write exactly the bytes in `bytes` on a freshly opened stream.
    std::function<void(FILE*)> write;
    Bytes bytes;
    // May be null for a write-only case; the loop then checks only the written bytes.
    std::function<void(FILE*)> readAndCheck;
};

// Multi-byte values are little-endian unless the name ends in BE: 0x1234 is stored as 34 12.
const ValueCase kValueCases[] = {
    {"UInt16",
     [](FILE* f) { File_WriteUInt16(f, 0x1234); },
     {0x34, 0x12},
     [](FILE* f) { EXPECT_EQ(File_ReadUInt16(f), 0x1234); }},
    {"UInt16BE",
     [](FILE* f) { File_WriteUInt16BE(f, 0xABCD); },
     {0xAB, 0xCD},
     [](FILE* f) { EXPECT_EQ(File_ReadUInt16BE(f), 0xABCD); }},
    {"UInt24",
     [](FILE* f) { File_WriteUInt24(f, 0x123456); },
     {0x56, 0x34, 0x12},
     [](FILE* f) { EXPECT_EQ(File_ReadUInt24(f), 0x123456); }},
    // A MIDI tempo of 500000 microseconds a beat.
    {"UInt24BE", [](FILE* f) { File_WriteUInt24BE(f, 500000); }, {0x07, 0xA1, 0x20}, nullptr},
    // The two 32-bit writers give the same four bytes in opposite orders.
    {"Int32 and UInt32BE",
     [](FILE* f) {
         // -2 in two's complement is FE FF FF FF. The BE writer stores 01 02 03 04, so reading
         // that as a little-endian Int32 gives 0x04030201.
         File_WriteInt32(f, -2);
         File_WriteUInt32BE(f, 0x01020304);
         File_WriteInt32(f, 0x01020304);
     },
     {0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x04, 0x03, 0x02, 0x01},
     [](FILE* f) {
         EXPECT_EQ(File_ReadInt32(f), -2);
         EXPECT_EQ(File_ReadInt32(f), 0x04030201);
         EXPECT_EQ(File_ReadInt32(f), 0x01020304);
     }},
    {"Float and Double",
     [](FILE* f) {
         // 1.0f is the IEEE single 0x3F800000 and -2.5 the double 0xC004000000000000, each stored
         // low byte first.
         File_WriteFloat(f, 1.0f);
         File_WriteDouble(f, -2.5);
     },
     {0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0x04, 0xC0},
     [](FILE* f) {
         EXPECT_EQ(File_ReadFloat(f), 1.0f);
         EXPECT_EQ(File_ReadDouble(f), -2.5);
     }},
    {"Point and Rect",
     [](FILE* f) {
         // Each field is a little-endian int32, point first, then rect as left, top, right,
         // bottom; -1 becomes FF FF FF FF.
         Point32 point{1, -1};
         Rect32 rect{2, 3, 4, 5};
         File_WritePoint(f, &point);
         File_WriteRect(f, &rect);
     },
     {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0},
     [](FILE* f) {
         Point32 point{};
         Rect32 rect{};
         File_ReadPoint(f, &point);
         File_ReadRect(f, &rect);
         EXPECT_EQ(point.x, 1);
         EXPECT_EQ(point.y, -1);
         EXPECT_EQ(rect.left, 2);
         EXPECT_EQ(rect.top, 3);
         EXPECT_EQ(rect.right, 4);
         EXPECT_EQ(rect.bottom, 5);
     }},
    {"Bytes and blocks",
     [](FILE* f) {
         // Only the low byte of 0x1FF is stored, giving 0xFF.
         File_PutByte(f, 0x1FF);
         File_WriteBlock(f, "xyz", 3);
     },
     {0xFF, 'x', 'y', 'z'},
     [](FILE* f) {
         char block[3] = {};
         EXPECT_EQ(File_GetByte(f), 0xFF);
         // ReadBlock answers the number of bytes it could not read, so 0 means all three arrived.
         EXPECT_EQ(File_ReadBlock(f, block, 3), 0);
         EXPECT_EQ(std::string(block, 3), "xyz");
     }},
    {"WideString",
     [](FILE* f) { File_WriteWideString(f, u"a\u00e9"); },
     {0x61, 0x00, 0xE9, 0x00, 0x00, 0x00},
     [](FILE* f) {
         char16_t text[8];
         File_ReadWideString(f, text, 8);
         EXPECT_EQ(std::u16string(text), u"a\u00e9");
     }},
    {"WideLine",
     [](FILE* f) {
         // Each line ends with CR LF as two UTF-16 units, so the empty line is only that ending.
         File_WriteWideLine(f, u"ab");
         File_WriteWideLine(f, u"");
     },
     {0x61, 0x00, 0x62, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x0D, 0x00, 0x0A, 0x00},
     [](FILE* f) {
         char16_t text[8];
         File_ReadWideLine(f, text, 8);
         EXPECT_EQ(std::u16string(text), u"ab");
         File_ReadWideLine(f, text, 8);
         EXPECT_EQ(std::u16string(text), u"");
     }},
    {"HandwritingVersionLine",
     [](FILE* f) { WriteHandwritingVersionLine(f); },
     {'4', '.', '1', '.', '1', '.', '0', 0x0D, 0x0A},
     [](FILE* f) {
         char line[256];
         File_ReadTextLine(f, line);
         EXPECT_STREQ(line, "4.1.1.0");
     }},
    // The direct forms go straight to the library; alone on a stream they give the same bytes.
    {"Direct forms",
     [](FILE* f) {
         // The 64-bit value is also stored low byte first, 18 down to 11.
         File_PutUInt16(f, 0x0102);
         File_PutInt32(f, 0x03040506);
         File_PutUInt32BE(f, 0x0708090A);
         File_PutUInt64(f, 0x1112131415161718ull);
     },
     {0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x07, 0x08, 0x09, 0x0A, 0x18, 0x17, 0x16, 0x15, 0x14,
      0x13, 0x12, 0x11},
     [](FILE* f) {
         EXPECT_EQ(File_GetUInt16(f), 0x0102);
         EXPECT_EQ(File_GetInt32(f), 0x03040506);
         // The 07 08 that follows the two direct reads proves they left the stream at byte 6.
         EXPECT_EQ(File_ReadUInt16BE(f), 0x0708) << "direct reads leave an unbuffered stream";
     }},
};

TEST_F(BinaryFileTest, EveryBufferSizeWritesAndReadsTheSameBytes) {
    for (const ValueCase& c : kValueCases) {
        for (int32_t size : kBufferSizes) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(size));
            // Each pass writes "values" afresh, and the byte comparison expects the file to hold
            // only that pass's output.
            FILE* out = OpenWith("values", kFileWrite, size);
            c.write(out);
            // The close stores whatever the slot still holds, so ReadFile sees the whole output.
            EXPECT_EQ(File_Close(out), nullptr);
            EXPECT_EQ(ReadFile("values"), c.bytes);

            // The direct readers bypass a slot, so they are read back unbuffered only.
            if (!c.readAndCheck || (size != 0 && std::strcmp(c.name, "Direct forms") == 0))
                continue;
            FILE* in = OpenWith("values", kFileRead, size);
            c.readAndCheck(in);
            // Every read in readAndCheck found all its bytes, so the stream must not be flagged
            // short.
            EXPECT_FALSE(File_ShortRead(in));
            EXPECT_EQ(File_Close(in), nullptr);
        }
    }
}

// A stream opened with size 0 has no slot. The buffered primitives then return a non-null marker,
// or FileErrorBlock for flush, fill and line reads, and consume nothing.
TEST_F(BinaryFileTest, BufferedPrimitivesAnswerMarkersForUnbufferedStreams) {
    FILE* out = OpenWith("raw", kFileWrite, 0);
    uint8_t byte = 1;
    ErrorBlock* marker = File_BufferedWrite(out, &byte, 1, false);
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker, &FileErrorBlock) << "not an error, only a hint";
    EXPECT_EQ(File_FlushBuffer(out), &FileErrorBlock);
    EXPECT_EQ(File_Close(out), nullptr);
    // The marker write stored nothing, even after the close.
    EXPECT_TRUE(ReadFile("raw").empty());

    WriteFile("raw", {'a', 'b', '\r', '\n'});
    FILE* in = OpenWith("raw", kFileRead, 0);
    char line[8] = "x";
    EXPECT_NE(File_BufferedRead(in, &byte, 1, false), nullptr);
    EXPECT_EQ(File_ReadLine(in, line, 8, '\r'), &FileErrorBlock);
    // The refused ReadLine left the buffer as the caller set it.
    EXPECT_STREQ(line, "x") << "nothing read";
    EXPECT_EQ(File_FillBuffer(in), &FileErrorBlock);
    // None of the refused calls moved the stream, so the first byte is still 'a'.
    EXPECT_EQ(File_GetByte(in), 'a');
    EXPECT_EQ(File_Close(in), nullptr);
}

// ---- Reversed raw access

TEST_F(BinaryFileTest, ReversedBufferedAccessStoresFromTheEnd) {
    // With the reverse flag set, the write takes bytes from the end of src and the read fills dest
    // from its end, so the order comes back unchanged. A 3-byte buffer makes the four bytes cross
    // a flush and a refill.
    const uint8_t src[4] = {1, 2, 3, 4};
    FILE* out = OpenWith("reversed", kFileWrite, 3);
    EXPECT_EQ(File_BufferedWrite(out, src, 4, true), nullptr);
    EXPECT_EQ(File_Close(out), nullptr);
    EXPECT_EQ(ReadFile("reversed"), (Bytes{4, 3, 2, 1}));

    FILE* in = OpenWith("reversed", kFileRead, 3);
    uint8_t dest[4] = {};
    EXPECT_EQ(File_BufferedRead(in, dest, 4, true), nullptr);
    EXPECT_EQ(Bytes(dest, dest + 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(File_Close(in), nullptr);
}

// ---- End of file

struct EndCase {
    const char* name;
    Bytes file;
    std::function<void(FILE*, bool buffered)> check;
};

// Each file holds fewer bytes than its read asks for. The missing high bytes come back as zero: 11
// 22 read as an Int32 is 0x2211, and a lone 11 read as UInt16BE is 0x1100.
const EndCase kEndCases[] = {
    {"Int32 keeps the bytes that were there",
     {0x11, 0x22},
     [](FILE* f, bool) { EXPECT_EQ(File_ReadInt32(f), 0x2211); }},
    {"UInt16BE of one byte",
     {0x11},
     [](FILE* f, bool) { EXPECT_EQ(File_ReadUInt16BE(f), 0x1100); }},
    {"Double of nothing", {}, [](FILE* f, bool) { EXPECT_EQ(File_ReadDouble(f), 0.0); }},
    {"ReadBlock counts what is missing",
     {1, 2, 3},
     [](FILE* f, bool) {
         uint8_t dest[6] = {9, 9, 9, 9, 9, 9};
         EXPECT_EQ(File_ReadBlock(f, dest, 6), 3);
         // Only the three bytes the file holds are stored, and the answer 3 is the count that was
         // missing.
         EXPECT_EQ(Bytes(dest, dest + 6), (Bytes{1, 2, 3, 9, 9, 9})) << "the rest untouched";
     }},
    {"GetByte past the end",
     {7},
     [](FILE* f, bool buffered) {
         EXPECT_EQ(File_GetByte(f), 7);
         EXPECT_FALSE(File_ShortRead(f));
         // Past the end, a buffered stream answers 0 and an unbuffered one answers -1.
         EXPECT_EQ(File_GetByte(f), buffered ? 0 : -1);
     }},
    {"Skip past the end", {1, 2, 3}, [](FILE* f, bool) { EXPECT_EQ(File_Skip(f, 5), 2); }},
    {"AtEnd only once the bytes are used up",
     {1, 2},
     [](FILE* f, bool) {
         EXPECT_FALSE(File_AtEnd(f));
         EXPECT_EQ(File_ReadUInt16(f), 0x0201);
         // AtEnd is checked only after this read has tried to go past the last byte.
         File_GetByte(f);
         EXPECT_TRUE(File_AtEnd(f));
     }},
    {"Text ending without its terminator",
     {'a', 'b'},
     [](FILE* f, bool) {
         char text[8];
         // ReadString stops at the end of the file and still ends the text with a terminator.
         File_ReadString(f, text, 8);
         EXPECT_STREQ(text, "ab");
     }},
};

TEST_F(BinaryFileTest, ReadsPastTheEndAreShortAndDetectable) {
    for (const EndCase& c : kEndCases) {
        for (int32_t size : kBufferSizes) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(size));
            WriteFile("short", c.file);
            FILE* in = OpenWith("short", kFileRead, size);
            // A stream that has just been opened is not short.
            EXPECT_FALSE(File_ShortRead(in));
            c.check(in, size != 0);
            // Every check reads past the end, so each one must leave the short flag set.
            EXPECT_TRUE(File_ShortRead(in));
            EXPECT_EQ(File_Seek(in, 0), nullptr);
            EXPECT_FALSE(File_ShortRead(in)) << "a seek starts afresh";
            EXPECT_EQ(File_Close(in), nullptr);
        }
    }
}

// A read slot holds only the bytes it loaded, 5 out of a possible 64. `slot` is a reference into
// FileBufferTable, so it shows each change as the reads happen.
TEST_F(BinaryFileTest, ReadSlotOnAShortFileHoldsTheFileLength) {
    WriteFile("small", {1, 2, 3, 4, 5});
    FILE* in = OpenWith("small", kFileRead, 64);
    ASSERT_EQ(FileBufferTable.count, 1);
    const FileBufferSlot& slot = FileBufferTable.slots[0];
    EXPECT_EQ(slot.size, 5);
    EXPECT_EQ(slot.position, 0);
    EXPECT_EQ(slot.mode, kFileRead);
    EXPECT_EQ(File_ReadInt32(in), 0x04030201);
    EXPECT_EQ(slot.position, 4);
    uint8_t dest[3] = {9, 9, 9};
    // Only one of the three bytes remains. The call still answers nullptr, stores that byte and
    // leaves the rest of dest alone.
    EXPECT_EQ(File_BufferedRead(in, dest, 3, false), nullptr) << "served, though short";
    EXPECT_EQ(Bytes(dest, dest + 3), (Bytes{5, 9, 9}));
    EXPECT_EQ(slot.size, 0) << "the refill at the end delivered nothing";
    EXPECT_EQ(File_Close(in), nullptr);
}

// ---- Lines

struct LineCase {
    const char* name;
    Bytes file;
    int32_t bufferSize;
    // Each entry is what one File_ReadLine call gives, with the CR LF removed.
    std::vector<std::string> lines; // what successive File_ReadLine calls give
    // The capacity passed to File_ReadLine, counting the terminator.
    int32_t len = 256;
};

// With a 3-byte buffer the first load ends on the CR, so the LF arrives in the next load and must
// still be swallowed there.
const LineCase kLineCases[] = {
    {"CR the last byte of a buffer load", {'a', 'b', '\r', '\n', 'c', '\r', '\n'}, 3, {"ab", "c"}},
    {"CR LF across every load", {'a', '\r', '\n', 'b', '\r', '\n'}, 1, {"a", "b"}},
    {"long line cut, rest dropped",
     {'a', 'b', 'c', 'd', 'e', '\r', '\n', 'x', '\r', '\n'},
     4,
     {"abc", "x"},
     4},
    {"empty lines", {'\r', '\n', '\r', '\n', 'z'}, 2, {"", "", "z"}},
};

TEST_F(BinaryFileTest, LinesSurviveBufferBoundaries) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        WriteFile("lines", c.file);
        FILE* in = OpenWith("lines", kFileRead, c.bufferSize);
        for (const std::string& expected : c.lines) {
            char line[256];
            EXPECT_EQ(File_ReadLine(in, line, c.len, '\r'), nullptr);
            EXPECT_EQ(std::string(line), expected);
        }
        char line[256];
        // One more read after the last line gives an empty line, and it leaves both AtEnd and
        // ShortRead set.
        EXPECT_EQ(File_ReadLine(in, line, c.len, '\r'), nullptr);
        EXPECT_STREQ(line, "");
        EXPECT_TRUE(File_AtEnd(in));
        EXPECT_TRUE(File_ShortRead(in));
        EXPECT_EQ(File_Close(in), nullptr);

        // Unbuffered, the same file reads the same (ReadTextLine keeps 255 characters).
        if (c.len != 256)
            continue;
        in = OpenWith("lines", kFileRead, 0);
        for (const std::string& expected : c.lines) {
            char line[256];
            File_ReadTextLine(in, line);
            EXPECT_EQ(std::string(line), expected);
        }
        EXPECT_EQ(File_Close(in), nullptr);
    }
}

// The first line starts with a non-ASCII unit, so the test also checks that units are read whole
// and not as bytes.
TEST_F(BinaryFileTest, WideLinesSurviveOddBufferBoundaries) {
    // Each UTF-16 unit straddles a 3-byte load somewhere, the CR unit included.
    FILE* out = OpenWith("wide", kFileWrite, 0);
    File_WriteWideLine(out, u"\u266Fab");
    File_WriteWideLine(out, u"longer line");
    File_WriteWideString(out, u"end");
    EXPECT_EQ(File_Close(out), nullptr);
    for (int32_t size : kBufferSizes) {
        SCOPED_TRACE(size);
        FILE* in = OpenWith("wide", kFileRead, size);
        char16_t text[5];
        // With 5 units of room, "longer line" keeps 4 and the rest is skipped through its CR LF,
        // so the string that follows still reads whole.
        File_ReadWideLine(in, text, 5);
        EXPECT_EQ(std::u16string(text), u"\u266Fab");
        File_ReadWideLine(in, text, 5);
        EXPECT_EQ(std::u16string(text), u"long") << "cut to count-1 units";
        File_ReadWideString(in, text, 5);
        EXPECT_EQ(std::u16string(text), u"end");
        // ReadWideString found its zero unit, so nothing was short.
        EXPECT_FALSE(File_ShortRead(in));
        EXPECT_EQ(File_Close(in), nullptr);
    }
}

// ---- Slots

TEST_F(BinaryFileTest, NinthBufferedStreamIsUnbufferedAndWritesTheSameBytes) {
    // Nine streams ask for 16-byte buffers. The table fills at kFileBufferSlotCount and any stream
    // opened after that runs unbuffered, yet every file must hold the same bytes.
    std::vector<FILE*> streams;
    for (int i = 0; i < 9; ++i) {
        streams.push_back(OpenWith("f" + std::to_string(i), kFileWrite, 16));
        File_WriteInt32(streams.back(), i);
        File_WriteWideLine(streams.back(), u"x");
    }
    EXPECT_EQ(FileBufferTable.count, kFileBufferSlotCount);
    // Closing from the middle closes the gap and keeps the order.
    EXPECT_EQ(File_Close(streams[3]), nullptr);
    EXPECT_EQ(FileBufferTable.count, kFileBufferSlotCount - 1);
    // The slots after the removed one move down one place, so slot 3 now holds the stream opened
    // fifth.
    EXPECT_EQ(FileBufferTable.slots[3].stream, streams[4]);
    for (int i = 0; i < 9; ++i) {
        if (i != 3) {
            EXPECT_EQ(File_Close(streams[i]), nullptr);
        }
        // Each file holds i as a little-endian int32, then "x" and CR LF as UTF-16 units, whether
        // it had a slot or not.
        EXPECT_EQ(ReadFile("f" + std::to_string(i)),
                  (Bytes{static_cast<uint8_t>(i), 0, 0, 0, 'x', 0, 0x0D, 0, 0x0A, 0}));
    }
}

// A read-and-write stream gets no slot from File_Open. File_AddSlot refuses a buffer size of 0 and
// a second slot for the same stream, and File_RemoveSlot frees the slot without closing the
// stream.
TEST_F(BinaryFileTest, SlotsAreRefusedWhereTheyCouldNotWork) {
    WriteFile("slot", {1, 2});
    FILE* stream = OpenWith("slot", kFileReadWrite, 16);
    EXPECT_EQ(FileBufferTable.count, 0) << "read-and-write streams stay unbuffered";
    EXPECT_FALSE(File_AddSlot(stream, 0, kFileWrite));
    EXPECT_TRUE(File_AddSlot(stream, 4, kFileWrite));
    EXPECT_FALSE(File_AddSlot(stream, 4, kFileWrite)) << "one slot per stream";
    File_RemoveSlot(stream);
    EXPECT_EQ(FileBufferTable.count, 0);
    EXPECT_EQ(File_Close(stream), nullptr);
}

// ---- Failures that must not pass for success

TEST_F(BinaryFileTest, FailedWritesAreReportedByTheWriterAndByClose) {
    // Writes to /dev/full fail for lack of space, so each failure path can be tested without
    // filling a real disk.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::string lost = Text(kMsgFileBytesNotStored);
    ASSERT_FALSE(lost.empty());

    // Buffered: the flush that makes room fails, the writer says so, and so does the close.
    FILE* buffered = File_Open(u"/dev/full", kFileWrite, false, 8);
    ASSERT_NE(buffered, nullptr);
    // The double fills the 8-byte buffer exactly and needs no flush yet.
    EXPECT_EQ(File_WriteDouble(buffered, 1.0), nullptr) << "still in the buffer";
    // The Int32 needs room, the flush that would make it fails, and the writer reports it at once.
    ErrorBlock* failed = File_WriteInt32(buffered, 5);
    ASSERT_EQ(failed, &FileErrorBlock);
    EXPECT_EQ(Message(failed), lost);
    failed = File_Close(buffered);
    ASSERT_NE(failed, nullptr);
    // The close reports the same lost-bytes message, with an error number of 0.
    EXPECT_EQ(failed->number, 0);
    EXPECT_EQ(Message(failed), lost);

    // Only the final flush fails: the close must still not report success.
    buffered = File_Open(u"/dev/full", kFileWrite, false, 64);
    File_WriteInt32(buffered, 1);
    failed = File_Close(buffered);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(Message(failed), lost);

    // Unbuffered: the library holds the bytes until the close, whose failure is reported.
    FILE* plain = File_Open(u"/dev/full", kFileWrite, false, 0);
    // The library's own buffer accepts the write, so the failure shows up only when the stream is
    // closed.
    EXPECT_EQ(File_WriteInt32(plain, 1), nullptr);
    failed = File_Close(plain);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(Message(failed), Text(kMsgFileCannotClose));
    // Each failure came back as a returned ErrorBlock and none was shown as a box.
    EXPECT_TRUE(TheRecordedUi().boxes.empty()) << "the caller decides what to show";
}

TEST_F(BinaryFileTest, WritingToAReadSlotFailsInsteadOfSpinning) {
    WriteFile("readonly", {1, 2, 3});
    // A 2-byte read slot on a 3-byte file.
    FILE* in = OpenWith("readonly", kFileRead, 2);
    // The write reports FileErrorBlock and does not keep trying to flush a slot that holds read
    // data.
    EXPECT_EQ(File_WriteInt32(in, 7), &FileErrorBlock);
    EXPECT_EQ(Message(&FileErrorBlock), Text(kMsgFileBytesNotStored));
    // The close still reports an error after the refused write.
    EXPECT_NE(File_Close(in), nullptr);
    EXPECT_EQ(ReadFile("readonly"), (Bytes{1, 2, 3}));
}

TEST_F(BinaryFileTest, UpdateStreamAppendsAndReads) {
    WriteFile("update", {1, 2});
    // An update stream with a 4-byte slot: the three written bytes stay in the slot until
    // something stores them.
    FILE* stream = OpenWith("update", kFileUpdate, 4);
    File_WriteUInt24(stream, 0x050403);
    EXPECT_EQ(File_Seek(stream, 0), nullptr);
    EXPECT_EQ(File_ReadUInt16(stream), 0x0201) << "the seek stored the pending bytes first";
    EXPECT_EQ(File_ReadUInt24(stream), 0x050403);
    EXPECT_EQ(File_Close(stream), nullptr);
    // The write went after the two existing bytes.
    EXPECT_EQ(ReadFile("update"), (Bytes{1, 2, 3, 4, 5}));
}

TEST_F(BinaryFileTest, OpenFailureShowsThePathOnlyWhenAsked) {
    std::u16string missing = Path("no such folder/file.opt");
    // The folder does not exist, so the open fails. With showError false it stays silent.
    EXPECT_EQ(File_Open(missing.c_str(), kFileRead, false, 0), nullptr);
    EXPECT_TRUE(TheRecordedUi().boxes.empty());

    // With showError true the failure raises exactly one box, the prefix text followed by the
    // path. The requested 1024-byte buffer leaves no slot behind.
    EXPECT_EQ(File_Open(missing.c_str(), kFileRead, true, 1024), nullptr);
    ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
    EXPECT_EQ(TheRecordedUi().boxes[0].text, LoadMessageText(kMsgFileCannotOpenPrefix) + missing);
    EXPECT_EQ(FileBufferTable.count, 0);
}

TEST_F(BinaryFileTest, SeekFailureAndLengthKeepingThePosition) {
    WriteFile("seek", Bytes(10, 0xAA));
    FILE* in = OpenWith("seek", kFileRead, 0);
    // Skip answers 0 when every byte was there to skip.
    EXPECT_EQ(File_Skip(in, 3), 0);
    EXPECT_EQ(File_GetLength(in), 10);
    // GetLength leaves the position where the skip put it.
    EXPECT_EQ(File_Tell(in), 3);
    // A negative position is refused with the not-found message.
    ErrorBlock* failed = File_Seek(in, -1);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(Message(failed), Text(kMsgFileNotFound));
    EXPECT_EQ(File_Close(in), nullptr);
}

// ---- Copying between streams

struct CopyCase {
    const char* name;
    int32_t sourceBuffer;
    int32_t destBuffer;
    // The source bytes are read before the copy, to show that File_CopyData starts at the stream's
    // logical position and not where a slot has read ahead.
    int32_t skipFirst; // bytes read from the source before the copy
    // -1 copies the rest of the source.
    int32_t n;
    // 1 for success, 0 when the source runs out before n bytes.
    int32_t result;
    // -1 skips the content check, as for a failed copy.
    int32_t copied; // bytes expected in the destination (from the skip on)
};

constexpr int32_t kBigSource = (5 << 20) / 2; // two and a half chunks

// In the third case the buffered source has read ahead beyond the 3 skipped bytes, and those bytes
// must still reach the copy in order.
const CopyCase kCopyCases[] = {
    {"rest of a source at 0, unbuffered", 0, 0, 0, -1, 1, kBigSource},
    {"rest of a source at 0, buffered", 4096, 4096, 0, -1, 1, kBigSource},
    {"rest after reads from a buffered source", 4096, 0, 3, -1, 1, kBigSource - 3},
    {"a count", 0, 4096, 5, 1000, 1, 1000},
    {"nothing", 0, 0, 0, 0, 1, 0},
    {"more than the source holds, unbuffered", 0, 0, 0, kBigSource + 1, 0, -1},
    {"more than the source holds, buffered", 4096, 4096, 0, kBigSource + 1, 0, -1},
};

TEST_F(BinaryFileTest, CopyDataCopiesAndDetectsShortSources) {
    // The pattern changes with each offset and drifts every 251 bytes, so a dropped, repeated or
    // shifted block shows up in the comparison.
    Bytes source(kBigSource);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 7 + i / 251);
    WriteFile("source", source);
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(c.name);
        FILE* in = OpenWith("source", kFileRead, c.sourceBuffer);
        FILE* out = OpenWith("copy", kFileWrite, c.destBuffer);
        EXPECT_EQ(File_Skip(in, c.skipFirst), 0);
        EXPECT_EQ(File_CopyData(out, in, c.n), c.result);
        EXPECT_EQ(File_Close(out), nullptr);
        EXPECT_EQ(File_Close(in), nullptr);
        // A copy that failed leaves the destination unchecked.
        if (c.copied >= 0) {
            EXPECT_EQ(ReadFile("copy"),
                      Bytes(source.begin() + c.skipFirst, source.begin() + c.skipFirst + c.copied));
        }
    }
}

TEST_F(BinaryFileTest, CopyDataIntoAFullDeviceFails) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    WriteFile("source", Bytes(100, 1));
    FILE* in = OpenWith("source", kFileRead, 0);
    FILE* out = File_Open(u"/dev/full", kFileWrite, false, 0);
    ASSERT_NE(out, nullptr);
    // The library may hold 100 bytes; the close tells.
    int32_t result = File_CopyData(out, in, -1);
    ErrorBlock* closed = File_Close(out);
    // Either the copy or the close must report the failure; passing both would let lost bytes pass
    // for success.
    EXPECT_TRUE(result == 0 || closed != nullptr);
    EXPECT_EQ(File_Close(in), nullptr);
}

// ---- Whole files

TEST_F(BinaryFileTest, ReadWholeFileLoadsOrSaysWhyNot) {
    WriteFile("whole", {1, 2, 3, 4});
    struct Case {
        const char* name;
        std::string file;
        int32_t capacity;
        // The expected message id, or 0 for success.
        int32_t message; // 0: success
    };
    const Case cases[] = {
        {"loads", "whole", 4, 0},
        {"missing file", "absent", 16, kMsgFileCannotOpen},
        {"longer than the destination", "whole", 3, kMsgFileCannotLoad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t dest[16] = {};
        ErrorBlock* result = File_ReadWholeFile(Path(c.file).c_str(), dest, c.capacity);
        if (c.message == 0) {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(Bytes(dest, dest + 4), (Bytes{1, 2, 3, 4}));
            continue;
        }
        ASSERT_EQ(result, &FileErrorBlock);
        EXPECT_EQ(result->number, 0);
        EXPECT_EQ(Message(result), Text(c.message));
        // A refused load writes nothing at all into dest, not even the first byte.
        EXPECT_EQ(dest[0], 0) << "nothing written past a refused destination";
    }

    // A kernel attribute file claims a page of length but holds a few bytes: a short load.
    const char16_t* attribute = u"/sys/devices/system/cpu/online";
    // The skip comes after the portable cases, which have already run.
    if (!std::filesystem::exists("/sys/devices/system/cpu/online"))
        GTEST_SKIP() << "no sysfs";
    std::vector<uint8_t> page(1 << 16);
    ErrorBlock* result = File_ReadWholeFile(attribute, page.data(), 1 << 16);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Message(result), Text(kMsgFileNotLoadedCorrectly));
}

} // namespace
