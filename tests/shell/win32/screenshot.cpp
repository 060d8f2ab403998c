/*
 * Writes a captured screen rectangle as a PNG file. SaveWindowPng turns a window's screen
 * rectangle into a call to SaveScreenPng. SaveScreenPng captures RGB rows, puts a filter byte
 * before each row, deflates them with zlib, and wraps the result in IHDR, IDAT and IEND chunks.
 */
#include "tests/shell/win32/screenshot.h"

#include "tests/shell/win32/screen_capture_x11.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Writes the most significant byte first, as PNG needs; for example, 13 becomes 00 00 00 0D.
void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the data only, while the CRC covers the four type bytes and the data together.
void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    PutBig32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBig32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

} // namespace

bool SaveWindowPng(HWND window, const std::string& path) {
    RECT bounds;
    return GetWindowRect(window, &bounds) &&
           SaveScreenPng(bounds.left, bounds.top, bounds.right - bounds.left,
                         bounds.bottom - bounds.top, path);
}

bool SaveScreenPng(int x, int y, int width, int height, const std::string& path) {
    std::vector<uint8_t> rgb;
    // CaptureScreenRect may shrink width and height to the part that lies on the screen, so the
    // row size and header below use that clipped size.
    if (width <= 0 || height <= 0 || !CaptureScreenRect(x, y, width, height, rgb) || rgb.empty())
        return false;
    // For example, a width of 1024 gives 3072 bytes per row, and 3073 in raw with the filter byte.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve(rgb.size() + height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), rgb.begin() + y * rowBytes, rgb.begin() + (y + 1) * rowBytes);
    }
    // compressBound gives the worst-case size; compress replaces packedSize with the real size,
    // which the resize below keeps.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    // The bytes are bit depth 8, colour type 2 (truecolour), then compression, filter and
    // interlace methods 0.
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose is checked as well, since buffered bytes can still fail to reach the file when it
    // closes.
    return std::fclose(file) == 0 && written;
}
