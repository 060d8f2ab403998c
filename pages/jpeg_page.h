#pragma once
// JPEG pages: the whole file is read into memory through the platform's file layer and decoded
// with libjpeg into an 8-bit grey image, turned or mirrored upright by its EXIF orientation
// while it decodes. A fatal decoding error returns to the caller; nothing is printed.

#include <cstdint>

// libjpeg's decompressor; its header stays out of this one, because its boolean type clashes with
// the Windows one in files that include both.
struct jpeg_decompress_struct;

// The decoded page. pixels come from the C heap; the caller frees them.
struct JpegImage {
    int32_t width;     // pixels of the upright image
    int32_t height;    // rows of the upright image
    int32_t rowBytes;  // width rounded up to 4
    int32_t reserved;  // 0
    uint8_t* pixels;   // rows top to bottom, 0 black to 255 white, padding 0
    int32_t byteCount; // rowBytes x height
};

// Files larger than this are not read into memory.
constexpr int64_t kMaxJpegFileBytes = int64_t{256} << 20;

// True when the image was decoded.
bool LoadJpegImage(const char16_t* path, JpegImage* image);
// The size of the upright image (the EXIF orientation applied) without decoding it; false when
// the file cannot be read as a JPEG or its size is refused.
bool ReadJpegSize(const char16_t* path, int32_t* width, int32_t* height);

// Installs the memory source on a decompressor: the library gets the whole file at its first
// request, and an end-of-image marker at every later one. Returns length.
int32_t SetJpegMemorySource(jpeg_decompress_struct* decompressor, const uint8_t* bytes,
                            int32_t length);
// The EXIF orientation 1..8 of the saved APP1 markers, or 0 when there is none or it is damaged.
int32_t ReadExifOrientation(jpeg_decompress_struct* decompressor);
// The same over the data of one APP1 marker.
int32_t ParseExifOrientation(const uint8_t* data, uint32_t length);
