#pragma once
// JPEG files for the tests, made with libjpeg's compressor, with a hand-made EXIF block.

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace jpegtest {

// A grey picture, one byte a pixel, rows top to bottom.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    uint8_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// 8 x 8 blocks of distinct greys, so that any turn or mirror shows.
inline Picture BlockPicture(int32_t width, int32_t height) {
    Picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p.pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(20 + 37 * ((x / 8 + 3 * (y / 8)) % 7));
    return p;
}

// The APP1 data of an EXIF block holding one orientation entry (32 bytes).
inline std::vector<uint8_t> ExifBlock(uint16_t orientation, bool bigEndian, uint16_t type = 3,
                                      uint32_t count = 1) {
    std::vector<uint8_t> d = {'E', 'x', 'i', 'f', 0, 0};
    auto put16 = [&](uint32_t v) {
        if (bigEndian) {
            d.push_back(static_cast<uint8_t>(v >> 8));
            d.push_back(static_cast<uint8_t>(v));
        } else {
            d.push_back(static_cast<uint8_t>(v));
            d.push_back(static_cast<uint8_t>(v >> 8));
        }
    };
    auto put32 = [&](uint32_t v) {
        if (bigEndian) {
            put16(v >> 16);
            put16(v & 0xFFFF);
        } else {
            put16(v & 0xFFFF);
            put16(v >> 16);
        }
    };
    if (bigEndian)
        d.insert(d.end(), {'M', 'M', 0, 0x2A});
    else
        d.insert(d.end(), {'I', 'I', 0x2A, 0});
    put32(8); // the IFD follows the header
    put16(1);
    put16(0x0112);
    put16(type);
    put32(count);
    put16(orientation);
    put16(0);
    put32(0); // no next IFD
    return d;
}

// Writes a grey JPEG (quality 100) with an optional APP1 block.
inline bool WriteJpeg(const std::string& hostPath, const Picture& picture,
                      const std::vector<uint8_t>& app1 = {}) {
    FILE* file = std::fopen(hostPath.c_str(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width);
    cinfo.image_height = static_cast<JDIMENSION>(picture.height);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    if (!app1.empty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(picture.pixels.data()) +
                       static_cast<size_t>(cinfo.next_scanline) * picture.width;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
    return true;
}

// The picture as a camera stores it under an EXIF orientation: the stored image that, shown
// as the orientation says, is the upright picture.
inline Picture StoredAs(const Picture& upright, int32_t orientation) {
    const int32_t W = upright.width;
    const int32_t H = upright.height;
    const bool sideways = orientation >= 5;
    Picture s{sideways ? H : W, sideways ? W : H, {}};
    s.pixels.resize(static_cast<size_t>(s.width) * s.height);
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            int32_t ux = x;
            int32_t uy = y;
            switch (orientation) {
            case 2: // mirrored left to right
                ux = W - 1 - x;
                break;
            case 3: // turned half round
                ux = W - 1 - x;
                uy = H - 1 - y;
                break;
            case 4: // mirrored top to bottom
                uy = H - 1 - y;
                break;
            case 5: // transposed
                ux = y;
                uy = x;
                break;
            case 6: // turned anticlockwise: shown turned clockwise
                ux = W - 1 - y;
                uy = x;
                break;
            case 7: // transversed
                ux = W - 1 - y;
                uy = H - 1 - x;
                break;
            case 8: // turned clockwise: shown turned anticlockwise
                ux = y;
                uy = H - 1 - x;
                break;
            default:
                break;
            }
            s.pixels[static_cast<size_t>(y) * s.width + x] = upright.At(ux, uy);
        }
    return s;
}

} // namespace jpegtest
