/*
 * Tests for the JPEG page loader. LoadJpegImage decodes a file into a grey JpegImage that is
 * turned upright by its EXIF orientation, with rows padded to whole words. ReadJpegSize reports
 * the size after that turn. ParseExifOrientation reads the orientation from raw APP1 data and
 * gives 0 when it finds none. Damaged, cut or oversized files must fail without writing to stderr
 * and without decoding rows beyond the data that is there. The test files come from jpegtest, so
 * the expected pixels are known.
 */
#include "pages/jpeg_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "pages/step_progress.h"
#include "platform/headless/recorded_ui.h"
#include "tests/pages/jpeg_test_files.h"
#include "tests/platform/image_test_support.h"

namespace {

using jpegtest::Picture;

// Decoded owns the decoded pixels and releases them with std::free when it goes out of scope,
// whether or not the load worked.
struct Decoded {
    JpegImage image{};
    bool ok = false;
    // The image starts zeroed, so after a failed load the pointer is null and std::free does
    // nothing.
    ~Decoded() { std::free(image.pixels); }
};

void Load(const ScratchFolder& folder, const std::string& name, Decoded* out) {
    out->ok = LoadJpegImage(folder.Path(name).c_str(), &out->image);
}

// The largest difference between the decoded image and the picture.
int32_t LargestDifference(const JpegImage& image, const Picture& picture) {
    // Pixels are found through the image's rowBytes but only picture.width columns are read, so
    // the row padding is never compared.
    int32_t largest = 0;
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            largest = std::max(largest,
                               std::abs(image.pixels[static_cast<size_t>(y) * image.rowBytes + x] -
                                        picture.At(x, y)));
    return largest;
}

// Each of the eight orientations is tried in both byte orders, and every one must come back as the
// same 48 x 32 picture.
TEST(JpegPage, EveryExifOrientationLoadsUpright) {
    ScratchFolder folder;
    const Picture upright = jpegtest::BlockPicture(48, 32);
    for (int32_t orientation = 1; orientation <= 8; ++orientation)
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "orientation " << orientation << " big-endian " << bigEndian);
            const Picture stored = jpegtest::StoredAs(upright, orientation);
            ASSERT_TRUE(jpegtest::WriteJpeg(folder.HostPath("o.jpg"), stored,
                                            jpegtest::ExifBlock(orientation, bigEndian)));
            Decoded d;
            Load(folder, "o.jpg", &d);
            ASSERT_TRUE(d.ok);
            EXPECT_EQ(d.image.width, 48);
            EXPECT_EQ(d.image.height, 32);
            // 48 is already a multiple of 4, so the row needs no padding.
            EXPECT_EQ(d.image.rowBytes, 48);
            // A difference of up to 3 allows for quality-100 JPEG loss; a wrong turn or mirror
            // would move whole 8 x 8 blocks of other greys.
            EXPECT_LE(LargestDifference(d.image, upright), 3);
        }
}

TEST(JpegPage, MissingOrUnknownOrientationDecodesStraight) {
    ScratchFolder folder;
    const Picture picture = jpegtest::BlockPicture(24, 16);
    // The blocks hold no EXIF at all, orientation 9 (beyond 8), the right orientation with type 4
    // instead of 3, and type 3 with a count of 2; each must be ignored.
    const std::vector<uint8_t> blocks[] = {{},
                                           jpegtest::ExifBlock(9, false),
                                           jpegtest::ExifBlock(6, false, 4),
                                           jpegtest::ExifBlock(6, true, 3, 2)};
    for (const std::vector<uint8_t>& block : blocks) {
        ASSERT_TRUE(jpegtest::WriteJpeg(folder.HostPath("s.jpg"), picture, block));
        Decoded d;
        Load(folder, "s.jpg", &d);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.image.width, 24);
        // Without a usable orientation the stored picture comes back unturned, 24 wide.
        EXPECT_LE(LargestDifference(d.image, picture), 3);
    }
}

TEST(JpegPage, RowsArePaddedAndSidewaysPagesSwapTheirSize) {
    ScratchFolder folder;
    const Picture picture = jpegtest::BlockPicture(1001, 700);
    ASSERT_TRUE(jpegtest::WriteJpeg(folder.HostPath("flat.jpg"), picture));
    Decoded flat;
    Load(folder, "flat.jpg", &flat);
    ASSERT_TRUE(flat.ok);
    // 1001 pixels round up to 1004 row bytes, the next multiple of 4.
    EXPECT_EQ(flat.image.rowBytes, 1004);
    EXPECT_EQ(flat.image.byteCount, 1004 * 700);
    for (int32_t y = 0; y < 700; ++y)
        for (int32_t x = 1001; x < 1004; ++x)
            ASSERT_EQ(flat.image.pixels[y * 1004 + x], 0);

    ASSERT_TRUE(
        jpegtest::WriteJpeg(folder.HostPath("turned.jpg"), picture, jpegtest::ExifBlock(6, false)));
    Decoded turned;
    Load(folder, "turned.jpg", &turned);
    ASSERT_TRUE(turned.ok);
    // Orientation 6 swaps the sizes: the stored 1001 x 700 comes back 700 x 1001, and 700 needs no
    // padding.
    EXPECT_EQ(turned.image.width, 700);
    EXPECT_EQ(turned.image.rowBytes, 700);
    EXPECT_EQ(turned.image.height, 1001);
    // Its top-left pixel is the stored image's bottom-left pixel.
    EXPECT_NEAR(turned.image.pixels[0], picture.At(0, 699), 3);
    int32_t width = 0;
    int32_t height = 0;
    // The size reader also gives the upright size, so it agrees with what the loader will
    // allocate.
    ASSERT_TRUE(ReadJpegSize(folder.Path("turned.jpg").c_str(), &width, &height));
    EXPECT_EQ(width, 700);
    EXPECT_EQ(height, 1001);
}

TEST(JpegPage, DamagedFilesFailQuietly) {
    ScratchFolder folder;
    const Picture picture = jpegtest::BlockPicture(200, 160);
    ASSERT_TRUE(jpegtest::WriteJpeg(folder.HostPath("good.jpg"), picture));
    const std::vector<uint8_t> good = folder.Read("good.jpg");

    // Half the file keeps the headers but loses the end of the compressed data.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // The two start-of-image bytes stay, and then come 498 bytes of 0x5A where markers should be.
    std::vector<uint8_t> garbage(good.begin(), good.begin() + 2);
    garbage.resize(500, 0x5A);
    std::vector<uint8_t> huge = good;
    // The frame header (FF C0, length, precision, height, width): claim 65000 x 65000.
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            // From the marker, bytes 2 and 3 are the length and 4 the precision; 5 and 6 hold the
            // height and 7 and 8 the width, each as FD E8.
            huge[i + 5] = huge[i + 7] = 0xFD;
            huge[i + 6] = huge[i + 8] = 0xE8;
            break;
        }
    folder.Write("truncated.jpg", truncated);
    folder.Write("garbage.jpg", garbage);
    folder.Write("huge.jpg", huge);
    folder.Write("empty.jpg", {});

    // libjpeg's standard error manager prints to stderr, so an empty capture shows that none of
    // these failures wrote there.
    testing::internal::CaptureStderr();
    for (const char* name : {"truncated.jpg", "garbage.jpg", "huge.jpg", "empty.jpg", "none.jpg"}) {
        SCOPED_TRACE(name);
        Decoded d;
        Load(folder, name, &d);
        EXPECT_FALSE(d.ok);
        int32_t width = 0;
        int32_t height = 0;
        // The cut file still has intact headers, so its size may be readable; the size reader must
        // fail on the others.
        if (std::string(name) != "truncated.jpg") {
            EXPECT_FALSE(ReadJpegSize(folder.Path(name).c_str(), &width, &height));
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(JpegPage, ShortFileClaimingAHugePageStopsWhereItsDataEnds) {
    // A few hundred bytes: the headers of a 32767 x 32767 page and a scan with no data. Every
    // row decoded after the data ended costs time (and the turned page a copy per row).
    ScratchFolder folder;
    // Orientation 6 is included because a sideways page is turned after decoding.
    for (int32_t orientation : {1, 6}) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation);
        ASSERT_TRUE(
            jpegtest::WriteJpeg(folder.HostPath("full.jpg"), jpegtest::BlockPicture(16, 16),
                                jpegtest::ExifBlock(static_cast<uint16_t>(orientation), false)));
        std::vector<uint8_t> bytes = folder.Read("full.jpg");
        for (size_t i = 0; i + 8 < bytes.size(); ++i)
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
                // Both height and width become 7F FF, that is 32767.
                bytes[i + 5] = bytes[i + 7] = 0x7F;
                bytes[i + 6] = bytes[i + 8] = 0xFF;
                break;
            }
        for (size_t i = 0; i + 3 < bytes.size(); ++i)
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) {
                // The scan header's length counts its own two bytes, so the file now ends right
                // after that header, with no compressed data.
                bytes.resize(i + 2 + (size_t{bytes[i + 2]} << 8 | bytes[i + 3]));
                break;
            }
        // The file stays under 1 KiB while its header claims a page of about a thousand
        // megapixels.
        ASSERT_LT(bytes.size(), 1024u);
        folder.Write("short.jpg", bytes);
        ResetRecordedUi();
        // The progress starts at 0 so that any progress reported by the loader would show up above
        // 0.
        ShowPreparationStep(0);
        Decoded d;
        Load(folder, "short.jpg", &d);
        HidePreparationProgress();
        EXPECT_FALSE(d.ok);
        // The bar stays at the start (the hide is recorded as -1).
        for (int32_t percent : TheRecordedUi().progress)
            EXPECT_LE(percent, 0);
    }
}

TEST(JpegPage, DamagedExifBlocksGiveNoOrientation) {
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        size_t keep; // bytes kept, 0 for all
    };
    // Offsets are into the 32-byte block: the TIFF header starts at 6, its IFD offset is at 10 to
    // 13, the entry count at 14, and the tag at 16.
    const Case cases[] = {
        {"shorter than 32 bytes", 0, 0, 31},
        {"no TIFF header", 6, 'X', 0},
        {"IFD beyond the data", 10, 0xF0, 0},
        {"IFD at the end of the data", 10, 30, 0},
        {"no entries", 14, 0, 0},
        {"more entries than the data holds", 14, 9, 0},
        {"another tag", 16, 0x13, 0},
        {"IFD offset near 4 GiB", 13, 0xFF, 0},
    };
    // The undamaged block, at its full 32 bytes, must give 3, so every 0 below comes from the
    // damage.
    EXPECT_EQ(ParseExifOrientation(jpegtest::ExifBlock(3, false).data(), 32), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> block = jpegtest::ExifBlock(3, false);
        block[c.at] = c.value;
        const auto length = static_cast<uint32_t>(c.keep != 0 ? c.keep : block.size());
        EXPECT_EQ(ParseExifOrientation(block.data(), length), 0);
    }
}

} // namespace
