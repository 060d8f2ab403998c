/*
 * Writes a 32 x 16 block picture as a JPEG stored in orientation 6 with a matching EXIF block, and
 * rebuilds the upright original to answer its pixels.
 */
#include "tests/pages/win32/sideways_jpeg.h"

#include "tests/pages/jpeg_test_files.h"

bool WriteSidewaysJpeg(const std::string& hostPath) {
    const jpegtest::Picture upright = jpegtest::BlockPicture(32, 16);
    return jpegtest::WriteJpeg(hostPath, jpegtest::StoredAs(upright, 6),
                               jpegtest::ExifBlock(6, false));
}

uint8_t SidewaysJpegUprightPixel(int32_t x, int32_t y) {
    return jpegtest::BlockPicture(32, 16).At(x, y);
}
