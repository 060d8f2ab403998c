/*
 * Checks the run coding of scan files and the scan files built on it. EncodeScanRuns and
 * DecodeScanRuns are tested on hand-written codes, where a pair (byte, count) repeats a byte and a
 * pair (n, 0) is followed by n bytes copied as they are. Both must stay inside their buffers and
 * refuse codes that do not fit. WriteScanFile and ReadScanFile are then checked on a page that
 * codes well and on noise. ReadScanFile is also checked on files with a damaged stored length, or
 * with a sprite header that asks for more than the file holds.
 */
#include "pages/scan_file.h"

#include <gtest/gtest.h>

#include "platform/sprite_messages.h"
#include "tests/pages/synthetic_pages.h"
#include "tests/platform/image_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Codes input into a buffer with 1024 bytes of 0xEE after the capacity. length goes in as the
// capacity and comes back as the coded size, and a refusal yields an empty result.
Bytes Encode(const Bytes& input, int32_t capacity, bool* ok) {
    Bytes out(static_cast<size_t>(capacity) + 1024, 0xEE);
    int32_t length = capacity;
    *ok = EncodeScanRuns(input.data(), static_cast<int32_t>(input.size()), out.data(), &length);
    out.resize(*ok ? static_cast<size_t>(length) : 0);
    return out;
}

Bytes Repeat(uint8_t byte, size_t n) {
    return Bytes(n, byte);
}

TEST(ScanRuns, CodesRunsAndLiteralsAsStored) {
    // 256 bytes that all differ: one literal of 255 bytes, the most a count byte can state, then
    // the last byte as a run of one.
    Bytes distinct(256);
    for (int32_t i = 0; i < 256; ++i)
        distinct[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    Bytes distinctCoded = {255, 0};
    distinctCoded.insert(distinctCoded.end(), distinct.begin(), distinct.begin() + 255);
    distinctCoded.insert(distinctCoded.end(), {255, 1});
    struct Case {
        const char* what;
        Bytes input;
        Bytes coded;
    };
    // Worked cases: 300 sevens split into runs of 255 and 45 (255 + 45 = 300). Four equal bytes
    // make a run but three stay in a literal. A lone final byte is coded as a run of one.
    const Case cases[] = {
        {"300 equal bytes", Repeat(7, 300), {7, 255, 7, 45}},
        {"three equal bytes form no run", {'x', 'x', 'x', 'y'}, {3, 0, 'x', 'x', 'x', 'y', 1}},
        {"a run of four", {1, 1, 1, 1, 2}, {1, 4, 2, 1}},
        {"256 bytes that all differ", distinct, distinctCoded},
        {"one byte", {9}, {9, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = false;
        // The capacity of 600 bytes above the input leaves room for codes longer than their input,
        // as the 256-byte case needs 2 + 255 + 2 = 259.
        const Bytes coded = Encode(c.input, static_cast<int32_t>(c.input.size()) + 600, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(coded, c.coded);
        // Decoding must give the input back exactly when told its length.
        Bytes back(c.input.size());
        EXPECT_TRUE(DecodeScanRuns(coded.data(), static_cast<int32_t>(coded.size()), back.data(),
                                   static_cast<int32_t>(back.size())));
        EXPECT_EQ(back, c.input);
    }
}

TEST(ScanRuns, CodingThatDoesNotPayStopsAtTheCapacity) {
    // Nothing repeats: the codes are longer than the bytes, and must never pass the capacity
    // (the buffer here has 1024 bytes of guard after it).
    Bytes noise(100000);
    // A fixed linear congruential generator, so the noise is the same on every run; the top byte
    // of each state is the data.
    uint32_t state = 5;
    for (uint8_t& b : noise) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    Bytes out(noise.size() + 1024, 0xEE);
    int32_t capacity = static_cast<int32_t>(noise.size());
    EXPECT_FALSE(
        EncodeScanRuns(noise.data(), static_cast<int32_t>(noise.size()), out.data(), &capacity));
    // Every guard byte after the capacity must still read 0xEE, even though the coding was
    // refused.
    for (size_t i = noise.size(); i < out.size(); ++i)
        ASSERT_EQ(out[i], 0xEE);
    // Coded as long as the input counts as not paying either.
    bool ok = true;
    // The capacity of 5 is larger than the three input bytes, yet the coding is still refused.
    Encode({1, 2, 3}, 5, &ok);
    EXPECT_FALSE(ok);
}

TEST(ScanRuns, DamagedCodesAreRefused) {
    // Good codes: a literal of 3 ('a', 'b', 'c'), then 'z' four times, seven bytes in all; each
    // case below breaks one rule.
    const Bytes good = {3, 0, 'a', 'b', 'c', 'z', 4};
    Bytes out(7);
    ASSERT_TRUE(DecodeScanRuns(good.data(), 7, out.data(), 7));
    struct Case {
        const char* what;
        Bytes coded;
        int32_t outCount;
    };
    const Case cases[] = {
        {"run past the stored length", {'z', 200}, 100},
        {"literal past the stored length", {3, 0, 'a', 'b', 'c'}, 2},
        {"literal cut short", {5, 0, 'a', 'b'}, 5},
        {"empty literal", {0, 0, 'z', 2}, 2},
        {"odd byte at the end", {'z', 2, 7}, 2},
        {"data ends before the stored length", {'z', 2}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 16 guard bytes of 0xEE after the stated output count must stay untouched when the codes
        // are refused.
        Bytes target(static_cast<size_t>(c.outCount) + 16, 0xEE);
        EXPECT_FALSE(DecodeScanRuns(c.coded.data(), static_cast<int32_t>(c.coded.size()),
                                    target.data(), c.outCount));
        for (size_t i = static_cast<size_t>(c.outCount); i < target.size(); ++i)
            ASSERT_EQ(target[i], 0xEE);
    }
}

TEST(ScanFile, PagesReadBackInEitherForm) {
    ScratchFolder folder;
    // A music page codes well; noise does not and is stored as a BMP file.
    synthetic::Area music = synthetic::NewArea(900, 1200, kSpriteMode1Bit);
    synthetic::DrawStavePage(music.get(), 100);
    SpriteAreaPtr noise = MakeSprite(301, 200, kSpriteMode1Bit);
    FillPattern(noise.get(), 4);
    for (SpriteArea* page : {music.get(), noise.get()}) {
        // Both pages are written to the same name, so the second pass replaces the first file.
        const std::u16string path = folder.Path("Scan0001");
        ASSERT_EQ(WriteScanFile(page, path.c_str()), nullptr);
        const Bytes bytes = folder.Read("Scan0001");
        // A compressed file starts with an 11-byte tag: "Compressed" and its terminating zero.
        const bool compressed = std::memcmp(bytes.data(), "Compressed", 11) == 0;
        EXPECT_EQ(compressed, page == music.get());
        if (compressed) {
            // The coded music page must take under half the bytes of its sprite area.
            EXPECT_LT(bytes.size(), static_cast<size_t>(ScanAreaLength(page)) / 2);
        }
        SpriteArea* loaded = nullptr;
        ASSERT_EQ(ReadScanFile(path.c_str(), &loaded), nullptr);
        SpriteAreaPtr owned(loaded);
        EXPECT_EQ(InfoOf(loaded).width, InfoOf(page).width);
        EXPECT_EQ(PixelBytes(loaded), PixelBytes(page));
        // An expanded area can be used again for a page of its size.
        if (compressed) {
            EXPECT_GE(loaded->areaSize, SpriteHeaderOf(loaded)->size + kSpritePixelOffset);
        }
    }
}

TEST(ScanFile, DamagedScanFilesAreRefused) {
    ScratchFolder folder;
    synthetic::Area music = synthetic::NewArea(400, 300, kSpriteMode1Bit);
    synthetic::DrawStavePage(music.get(), 60);
    const std::u16string path = folder.Path("Scan0002");
    ASSERT_EQ(WriteScanFile(music.get(), path.c_str()), nullptr);
    const Bytes good = folder.Read("Scan0002");

    // Copies the good file with a little-endian 32-bit stored length written into bytes 11 to 14,
    // straight after the tag.
    auto withLength = [&](int32_t length) {
        Bytes b = good;
        for (int32_t i = 0; i < 4; ++i)
            b[11 + static_cast<size_t>(i)] =
                static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i));
        return b;
    };
    // The sprite header (decoded) claiming more rows than the stored length holds: corrupt the
    // coded copy of the height field by recoding a damaged area.
    synthetic::Area lying = synthetic::NewArea(400, 300, kSpriteMode1Bit);
    std::memcpy(lying.get(), music.get(), static_cast<size_t>(ScanAreaLength(music.get())));
    // Only the row count is changed, so the codes stay well formed and the stored length matches
    // them. Only the decoded header asks for more rows.
    SpriteHeaderOf(lying.get())->heightRows1 = 30000;
    Bytes codedLie(static_cast<size_t>(ScanAreaLength(music.get())) + 1024);
    // lieLength is both the input size and the capacity; the music page codes to far less, so it
    // fits.
    int32_t lieLength = static_cast<int32_t>(ScanAreaLength(music.get()));
    ASSERT_TRUE(EncodeScanRuns(reinterpret_cast<const uint8_t*>(lying.get()), lieLength,
                               codedLie.data(), &lieLength));
    // The good file's header, whose stored length equals lieLength's input size, followed by the
    // codes of the damaged area.
    Bytes lie(good.begin(), good.begin() + kScanFileHeaderBytes);
    lie.insert(lie.end(), codedLie.begin(), codedLie.begin() + lieLength);

    const std::pair<const char*, Bytes> cases[] = {
        {"cut short", Bytes(good.begin(), good.end() - 20)},
        {"stored length larger than the codes",
         withLength(static_cast<int32_t>(ScanAreaLength(music.get())) + 5000)},
        {"stored length smaller than the codes", withLength(100)},
        {"negative stored length", withLength(-8)},
        {"huge stored length", withLength(0x7FFFFFF0)},
        // Within the area limit, but more than the codes can make: refused before 2 GB is taken.
        {"2 GB stored length", withLength(0x7FFFF000)},
        {"sprite larger than the stored length", lie},
        {"only the tag", Bytes(good.begin(), good.begin() + 11)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        folder.Write("bad", bytes);
        SpriteArea* loaded = nullptr;
        // Every kind of damage must give the bad bitmap message and leave no area behind.
        EXPECT_TRUE(Reports(ReadScanFile(folder.Path("bad").c_str(), &loaded), kMsgBadBitmapFile));
        EXPECT_EQ(loaded, nullptr);
    }
}

} // namespace
