#pragma once
// Test pages for the engine: pictures drawn as text ('#' black, anything else white) or
// bit matrices, installed as the engine's page, and an engine that is reset around each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_reset.h"
#include "engine/core/engine_state.h"
#include "engine/core/page_bitmap.h"

// Rows of 32-bit words in the page layout for a picture.
inline std::vector<uint32_t> PageWords(const std::vector<std::string>& picture, int32_t width) {
    int32_t words = (width + 31) / 32;
    std::vector<uint32_t> rows(picture.size() * words, 0);
    for (size_t r = 0; r < picture.size(); ++r)
        for (size_t c = 0; c < picture[r].size() && static_cast<int32_t>(c) < width; ++c)
            if (picture[r][c] == '#')
                rows[r * words + (c >> 5)] |= 1u << (c & 31);
    return rows;
}

inline void InstallPicture(const std::vector<std::string>& picture, int32_t width = -1,
                           int32_t widen = 0) {
    if (width < 0)
        width = static_cast<int32_t>(picture.at(0).size());
    std::vector<uint32_t> rows = PageWords(picture, width);
    ASSERT_EQ(SetPageBitmap(rows.data(), width, static_cast<int32_t>(picture.size()), widen),
              nullptr);
}

// The page as a picture again.
inline std::vector<std::string> PagePicture() {
    std::vector<std::string> picture;
    for (int32_t r = 0; r < PageBits.height; ++r) {
        std::string row;
        for (int32_t c = 0; c < PageBits.width; ++c)
            row.push_back(
                (PageBits.rows[r * PageBits.wordsPerRow + (c >> 5)] >> (c & 31)) & 1 ? '#' : '.');
        picture.push_back(row);
    }
    return picture;
}

// A pseudo-random page of the given ink density (per mille), the same for the same seed.
inline std::vector<uint32_t> RandomPageWords(int32_t width, int32_t height, uint32_t seed,
                                             uint32_t perMille) {
    int32_t words = (width + 31) / 32;
    std::vector<uint32_t> rows(static_cast<size_t>(height) * words, 0);
    uint32_t state = seed * 2654435761u + 1;
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c) {
            state = state * 1664525u + 1013904223u;
            if ((state >> 8) % 1000 < perMille)
                rows[static_cast<size_t>(r) * words + (c >> 5)] |= 1u << (c & 31);
        }
    return rows;
}

// Every test starts with a fresh arena and leaves nothing behind.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        ASSERT_EQ(ArenaCreate(), 1);
        PageStaveSpace = 0;
    }
    void TearDown() override { ResetEngine(); }
};
