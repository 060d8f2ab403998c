// The contour walk table "otable": followed from the white pixel left of a blob's first ink
// pixel, the walk goes round the outside of the blob over white pixels and comes back.

#include "tests/resources/resource_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Next state by move code (the direction of the step just made).
constexpr int kNextState[16] = {0, 4, 6, 5, 0, 0, 7, 0, 2, 3, 0, 0, 1, 0, 0, 0};

struct Picture {
    std::vector<std::string> rows; // '#' ink
    bool Ink(int x, int y) const {
        return y >= 0 && y < int(rows.size()) && x >= 0 && x < int(rows[y].size()) &&
               rows[y][x] == '#';
    }
};

int NeighbourCode(const Picture& p, int x, int y) {
    const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    const int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    int code = 0;
    for (int bit = 0; bit < 8; ++bit)
        code |= p.Ink(x + dx[bit], y + dy[bit]) ? 1 << bit : 0;
    return code;
}

// The pixels of the blob that holds (x, y), 8-connected.
std::set<std::pair<int, int>> Blob(const Picture& p, int x, int y) {
    std::set<std::pair<int, int>> blob;
    std::vector<std::pair<int, int>> todo = {{x, y}};
    while (!todo.empty()) {
        auto [cx, cy] = todo.back();
        todo.pop_back();
        if (!p.Ink(cx, cy) || !blob.insert({cx, cy}).second)
            continue;
        for (int ny = -1; ny <= 1; ++ny)
            for (int nx = -1; nx <= 1; ++nx)
                todo.push_back({cx + nx, cy + ny});
    }
    return blob;
}

TEST(ContourTable, WalksRoundEveryBlobOutside) {
    const std::vector<uint8_t> table = ReadResource("otable");
    ASSERT_EQ(table.size(), 2048u);
    const std::vector<Picture> pictures = {
        {{"#"}},
        {{"###", "###", "###"}},
        {{"#..", "#..", "###"}},
        {{"#####", "#...#", "#.#.#", "#...#", "#####"}}, // a ring with an island inside
        {{"#..#", "#..#", "####"}},                      // a cup: the walk goes into it
        {{"#.", ".#", "#."}},                            // diagonal joins
        {{".#.", "#.#", ".#."}},                         // a diamond of diagonal pixels
        {{".#", "##"}},                                  // ink below the start
        {{"#.#", "#.#", "#.#"}},                         // two bars a pixel apart: one blob each
    };
    for (const Picture& picture : pictures) {
        std::string name;
        for (const std::string& row : picture.rows)
            name += row + "/";
        SCOPED_TRACE(name);
        // The first ink pixel in reading order; the walk starts left of it as the blob scan
        // starts it: after a step up, or after a step right when the pixel below is ink.
        int x0 = 0, y0 = 0;
        while (!picture.Ink(x0, y0)) {
            if (++x0 == int(picture.rows[y0].size())) {
                x0 = 0;
                ++y0;
            }
        }
        const auto blob = Blob(picture, x0, y0);
        int cx = x0 - 1, cy = y0, state = picture.Ink(x0 - 1, y0 + 1) ? 4 : 2;
        int minX = cx, maxX = cx, minY = cy, maxY = cy;
        bool closed = false;
        for (int step = 0; step < 200 && !closed; ++step) {
            const int move = table[state * 256 + NeighbourCode(picture, cx, cy)];
            ASSERT_NE(move, 0);
            cx += (move & 1) - ((move >> 2) & 1);
            cy += ((move >> 1) & 1) - ((move >> 3) & 1);
            state = kNextState[move];
            ASSERT_FALSE(picture.Ink(cx, cy)) << "the walk stepped onto ink";
            bool touches = false;
            for (int ny = -1; ny <= 1; ++ny)
                for (int nx = -1; nx <= 1; ++nx)
                    touches = touches || blob.count({cx + nx, cy + ny}) != 0;
            ASSERT_TRUE(touches) << "the walk left the blob at " << cx << "," << cy;
            minX = std::min(minX, cx);
            maxX = std::max(maxX, cx);
            minY = std::min(minY, cy);
            maxY = std::max(maxY, cy);
            closed = cx == x0 - 1 && cy == y0;
        }
        EXPECT_TRUE(closed);
        // Round the outside: the walk's box is the blob's box grown by one pixel.
        int bx0 = 1000, bx1 = -1, by0 = 1000, by1 = -1;
        for (auto [x, y] : blob) {
            bx0 = std::min(bx0, x);
            bx1 = std::max(bx1, x);
            by0 = std::min(by0, y);
            by1 = std::max(by1, y);
        }
        EXPECT_EQ(minX, bx0 - 1);
        EXPECT_EQ(maxX, bx1 + 1);
        EXPECT_EQ(minY, by0 - 1);
        EXPECT_EQ(maxY, by1 + 1);
    }
}

} // namespace
