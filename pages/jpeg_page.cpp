#include "pages/jpeg_page.h"

// libjpeg's headers need the C library's FILE first.
#include <cstdio>

#include <jpeglib.h>

#include <jerror.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "pages/step_progress.h"
#include "platform/binary_file.h"
#include "platform/image_file_info.h"

namespace {

constexpr uint8_t kEndOfImage[2] = {0xFF, 0xD9};
constexpr int32_t kExifOrientationTag = 0x0112;
constexpr int32_t kExifTypeShort = 3;
// libjpeg may use this much memory for one page (coefficient buffers of progressive files).
constexpr long kMaxJpegWorkingMemory = 512L << 20;

struct MemorySource {
    jpeg_source_mgr pub;
    const uint8_t* bytes;
    uint8_t endOfImage[2];
    size_t length;
    size_t delivered;
    boolean startOfFile;
};

void InitSource(j_decompress_ptr cinfo) {
    reinterpret_cast<MemorySource*>(cinfo->src)->startOfFile = TRUE;
}

// The first call hands over the whole file; every later one an end-of-image marker, so a
// truncated file ends decoding instead of waiting for data.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    if (src->delivered == 0 && src->length > 0) {
        src->pub.next_input_byte = src->bytes;
        src->pub.bytes_in_buffer = src->length;
        src->delivered = src->length;
    } else {
        std::memcpy(src->endOfImage, kEndOfImage, sizeof kEndOfImage);
        src->pub.next_input_byte = src->endOfImage;
        src->pub.bytes_in_buffer = sizeof kEndOfImage;
    }
    src->startOfFile = FALSE;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0)
        return;
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    if (src->delivered == 0 && src->pub.bytes_in_buffer == 0)
        FillInputBuffer(cinfo);
    if (static_cast<size_t>(count) > src->pub.bytes_in_buffer) {
        // A skip past the data reaches the end of the file.
        src->pub.bytes_in_buffer = 0;
        FillInputBuffer(cinfo);
        return;
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// libjpeg's error manager ends the process on a fatal error and prints warnings; this one
// jumps back to the decoding frame and keeps quiet, noting whether the data ended early.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool truncated;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    ++errors->pub.num_warnings;
    // The entropy decoder needed data past the end of the file.
    if (errors->pub.msg_code == JWRN_HIT_MARKER)
        errors->truncated = true;
}

void OutputMessage(j_common_ptr) {}

uint32_t Read16(const uint8_t* p, bool bigEndian) {
    return bigEndian ? (uint32_t{p[0]} << 8 | p[1]) : (uint32_t{p[1]} << 8 | p[0]);
}
uint32_t Read32(const uint8_t* p, bool bigEndian) {
    return bigEndian ? (Read16(p, true) << 16 | Read16(p + 2, true))
                     : (Read16(p + 2, false) << 16 | Read16(p, false));
}

// Where source pixel (x, y) of a w x h image goes in the upright image.
inline void Place(int32_t orientation, int32_t x, int32_t y, int32_t w, int32_t h, int32_t* ux,
                  int32_t* uy) {
    switch (orientation) {
    case 2:
        *ux = w - 1 - x, *uy = y;
        break;
    case 3:
        *ux = w - 1 - x, *uy = h - 1 - y;
        break;
    case 4:
        *ux = x, *uy = h - 1 - y;
        break;
    case 5:
        *ux = y, *uy = x;
        break;
    case 6:
        *ux = h - 1 - y, *uy = x;
        break;
    case 7:
        *ux = h - 1 - y, *uy = w - 1 - x;
        break;
    case 8:
        *ux = y, *uy = w - 1 - x;
        break;
    default:
        *ux = x, *uy = y;
        break;
    }
}

// Reads the whole file; null when it cannot be opened, is empty or too large.
uint8_t* ReadWholeFile(const char16_t* path, int32_t* length) {
    FILE* file = File_Open(path, kFileRead, false, 0);
    if (file == nullptr)
        return nullptr;
    const int32_t size = File_GetLength(file);
    uint8_t* bytes = nullptr;
    if (size > 0 && size <= kMaxJpegFileBytes)
        bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (bytes != nullptr && File_ReadBlock(file, bytes, size) != 0) {
        std::free(bytes);
        bytes = nullptr;
    }
    File_Close(file);
    *length = size;
    return bytes;
}

// Decodes a JPEG held in memory. With sizeOnly, only the upright size is filled in. Everything
// this frame allocates is a plain pointer released on both ways out, because a fatal library
// error arrives here by longjmp, which runs no destructors.
bool DecodeJpeg(const uint8_t* bytes, int32_t length, bool sizeOnly, JpegImage* image) {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = EmitMessage;
    errors.pub.output_message = OutputMessage;
    errors.truncated = false;
    uint8_t* volatile pixels = nullptr;
    uint8_t* volatile line = nullptr;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        std::free(pixels);
        std::free(line);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxJpegWorkingMemory;
    SetJpegMemorySource(&cinfo, bytes, length);
    jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
    for (int32_t m = 0; m < 16; ++m)
        jpeg_save_markers(&cinfo, JPEG_APP0 + m, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_GRAYSCALE;
    jpeg_calc_output_dimensions(&cinfo);

    const auto w = static_cast<int64_t>(cinfo.output_width);
    const auto h = static_cast<int64_t>(cinfo.output_height);
    const int32_t orientation = ReadExifOrientation(&cinfo);
    const bool sideways = orientation >= 5 && orientation <= 8;
    const int64_t uprightWidth = sideways ? h : w;
    const int64_t uprightHeight = sideways ? w : h;
    const int64_t rowBytes = (uprightWidth + 3) & ~int64_t{3};
    if (!ImageSizeAcceptable(uprightWidth, uprightHeight, rowBytes)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    image->width = static_cast<int32_t>(uprightWidth);
    image->height = static_cast<int32_t>(uprightHeight);
    image->rowBytes = static_cast<int32_t>(rowBytes);
    image->reserved = 0;
    image->pixels = nullptr;
    image->byteCount = static_cast<int32_t>(rowBytes * uprightHeight);
    if (sizeOnly) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }

    jpeg_start_decompress(&cinfo);
    pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(image->byteCount), 1));
    if (orientation > 1)
        line = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w)));
    if (pixels == nullptr || (orientation > 1 && line == nullptr)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(pixels);
        std::free(line);
        return false;
    }
    // Rows after the data ended would decode as grey and the page is refused anyway: stop there,
    // so a short file claiming a huge page costs no more than its data.
    while (cinfo.output_scanline < cinfo.output_height && !errors.truncated) {
        const auto y = static_cast<int32_t>(cinfo.output_scanline);
        SetStepProgress(static_cast<int32_t>(int64_t{y} * 100 / h));
        if (orientation <= 1) {
            JSAMPROW row = pixels + int64_t{y} * rowBytes;
            jpeg_read_scanlines(&cinfo, &row, 1);
            continue;
        }
        JSAMPROW row = line;
        jpeg_read_scanlines(&cinfo, &row, 1);
        for (int32_t x = 0; x < w; ++x) {
            int32_t ux = 0;
            int32_t uy = 0;
            Place(orientation, x, y, static_cast<int32_t>(w), static_cast<int32_t>(h), &ux, &uy);
            pixels[int64_t{uy} * rowBytes + ux] = line[x];
        }
    }
    const bool complete = !errors.truncated;
    jpeg_destroy_decompress(&cinfo);
    std::free(line);
    if (!complete) {
        std::free(pixels);
        return false;
    }
    image->pixels = pixels;
    return true;
}

} // namespace

int32_t SetJpegMemorySource(j_decompress_ptr cinfo, const uint8_t* bytes, int32_t length) {
    if (cinfo->src == nullptr)
        cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInputBuffer;
    src->pub.skip_input_data = SkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
    src->bytes = bytes;
    src->length = length > 0 ? static_cast<size_t>(length) : 0;
    src->delivered = 0;
    src->startOfFile = TRUE;
    return length;
}

int32_t ParseExifOrientation(const uint8_t* data, uint32_t length) {
    if (length < 32 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return 0;
    int64_t header = -1;
    bool bigEndian = false;
    for (int64_t at = 0; at <= 15 && at + 4 <= length; ++at) {
        if (std::memcmp(data + at, "II\x2A\x00", 4) == 0) {
            header = at;
            break;
        }
        if (std::memcmp(data + at, "MM\x00\x2A", 4) == 0) {
            header = at;
            bigEndian = true;
            break;
        }
    }
    if (header <= 0)
        return 0;
    const int64_t position = header + Read32(data + header + 4, bigEndian);
    if (position + 2 > length)
        return 0;
    const int64_t count = Read16(data + position, bigEndian);
    if (count == 0 || position + 2 + 12 * count > length)
        return 0;
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + position + 2 + 12 * i;
        if (Read16(entry, bigEndian) != kExifOrientationTag)
            continue;
        if (Read16(entry + 2, bigEndian) != kExifTypeShort || Read32(entry + 4, bigEndian) != 1)
            return 0;
        const uint32_t value = Read16(entry + 8, bigEndian);
        return value <= 8 ? static_cast<int32_t>(value) : 0;
    }
    return 0;
}

int32_t ReadExifOrientation(j_decompress_ptr cinfo) {
    // The last EXIF block counts.
    jpeg_saved_marker_ptr found = nullptr;
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0\0", 6) == 0)
            found = m;
    return found == nullptr ? 0 : ParseExifOrientation(found->data, found->data_length);
}

bool LoadJpegImage(const char16_t* path, JpegImage* image) {
    int32_t length = 0;
    uint8_t* bytes = ReadWholeFile(path, &length);
    if (bytes == nullptr)
        return false;
    const bool decoded = DecodeJpeg(bytes, length, false, image);
    std::free(bytes);
    return decoded;
}

bool ReadJpegSize(const char16_t* path, int32_t* width, int32_t* height) {
    int32_t length = 0;
    uint8_t* bytes = ReadWholeFile(path, &length);
    if (bytes == nullptr)
        return false;
    JpegImage image{};
    const bool read = DecodeJpeg(bytes, length, true, &image);
    std::free(bytes);
    *width = image.width;
    *height = image.height;
    return read;
}
