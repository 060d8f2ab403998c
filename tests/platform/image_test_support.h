#pragma once
// Shared by the image tests: a scratch folder per test, sprite areas that free themselves, and
// pixel access for building and comparing images.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_block.h"
#include "platform/sprite_area.h"

// Whether a result is a failure carrying string stringId.
inline bool Reports(const ErrorBlock* result, int32_t stringId) {
    if (result == nullptr)
        return false;
    ErrorBlock expected{};
    LoadErrorMessage(&expected, stringId);
    return std::u16string(result->message) == std::u16string(expected.message);
}

struct SpriteAreaDeleter {
    void operator()(SpriteArea* area) const { FreeSpriteArea(area); }
};
using SpriteAreaPtr = std::unique_ptr<SpriteArea, SpriteAreaDeleter>;

// An area holding one sprite of that size and mode, pixels cleared.
inline SpriteAreaPtr MakeSprite(int32_t width, int32_t height, int32_t mode,
                                const char* name = "scanned") {
    SpriteAreaPtr area(AllocSpriteArea(SpriteRowBytes(width, mode) * height + 64));
    EXPECT_EQ(Sprite_Create(area.get(), name, width, height, mode), nullptr);
    return area;
}

inline int32_t RowBytesOf(SpriteArea* area) {
    return SpriteHeaderRowBytes(SpriteHeaderOf(area));
}
inline uint8_t* RowOf(SpriteArea* area, int32_t y) {
    return SpritePixels(area) + int64_t{y} * RowBytesOf(area);
}
inline SpriteInfo InfoOf(SpriteArea* area) {
    SpriteInfo info{};
    EXPECT_EQ(Sprite_ReadInfo(area, SpriteHeaderOf(area)->name, &info), nullptr);
    return info;
}

// 1-bit pixels: true is black.
inline bool BitAt(SpriteArea* area, int32_t x, int32_t y) {
    return (RowOf(area, y)[x / 8] >> (x % 8)) & 1;
}
inline void SetBit(SpriteArea* area, int32_t x, int32_t y, bool black = true) {
    uint8_t& byte = RowOf(area, y)[x / 8];
    if (black)
        byte |= static_cast<uint8_t>(1u << (x % 8));
    else
        byte &= static_cast<uint8_t>(~(1u << (x % 8)));
}
inline int64_t CountBlack(SpriteArea* area) {
    const SpriteInfo info = InfoOf(area);
    int64_t count = 0;
    for (int32_t y = 0; y < info.height; ++y)
        for (int32_t x = 0; x < info.width; ++x)
            count += BitAt(area, x, y);
    return count;
}

// The pixel rows of the area's sprite, padding included.
inline std::vector<uint8_t> PixelBytes(SpriteArea* area) {
    const uint8_t* pixels = SpritePixels(area);
    return std::vector<uint8_t>(pixels, pixels + SpriteHeaderOf(area)->size);
}

// Fills every pixel of a sprite with a reproducible pattern (padding stays 0).
inline void FillPattern(SpriteArea* area, uint32_t seed) {
    const SpriteInfo info = InfoOf(area);
    const int32_t bits = SpriteModeBits(info.mode);
    const int32_t rowBytes = RowBytesOf(area);
    uint32_t state = seed * 2654435761u + 1;
    for (int32_t y = 0; y < info.height; ++y) {
        uint8_t* row = RowOf(area, y);
        for (int32_t i = 0; i < rowBytes; ++i) {
            state = state * 1664525u + 1013904223u;
            row[i] = static_cast<uint8_t>(state >> 24);
        }
        ClearRowPadding(row, info.width, bits, rowBytes);
    }
}

// A scratch folder removed after the test.
class ScratchFolder {
public:
    ScratchFolder() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("sg_images_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(folder_); }
    std::string HostPath(const std::string& name) const { return (folder_ / name).string(); }
    // The scratch paths are ASCII.
    std::u16string Path(const std::string& name) const {
        const std::string host = HostPath(name);
        return std::u16string(host.begin(), host.end());
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(HostPath(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> Read(const std::string& name) const {
        std::ifstream in(HostPath(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path folder_;
};
