// Levelling a page by a small angle and turning it by 90 or 180 degrees.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "pages/page_raster.h"
#include "pages/page_images.h"
#include "pages/page_preparation.h"
#include "pages/step_progress.h"

namespace {

constexpr int32_t kMsgNoMemoryToProcess = 10012;
constexpr int32_t kMsgNoMemoryToLoad = 10036;
constexpr int32_t kMsgRotating180 = 10099;
constexpr int32_t kMsgLevelling = 10104;
constexpr int32_t kMsgTurningOnSide = 10105;

// Lets an image variable take a new area; the page image keeps its name and information
// current.
void AssignImage(SpriteArea** variable, SpriteArea* area) {
    if (variable == &PageImageArea) {
        ReplacePageImage(area);
        return;
    }
    if (*variable != area)
        FreeSpriteArea(*variable);
    *variable = area;
}

void ReportRows(int32_t y, int32_t height) {
    if (y % 64 == 0)
        SetStepProgress(static_cast<int32_t>(int64_t{100} * y / std::max(height, 1)));
}

// Reverses a 1-bit row of width pixels into out (the same row bytes): pixel x becomes pixel
// width - 1 - x; padding stays 0.
void ReverseBitRow(const uint8_t* in, uint8_t* out, int32_t width, int32_t rowBytes,
                   std::vector<uint8_t>& scratch) {
    scratch.assign(static_cast<size_t>(rowBytes) + 1, 0);
    for (int32_t i = 0; i < rowBytes; ++i)
        scratch[static_cast<size_t>(i)] = kReversedBits[in[rowBytes - 1 - i]];
    // Byte reversal puts pixel x at bit position 8 x rowBytes - 1 - x; shifting down by the pad
    // bits puts it at width - 1 - x.
    const int32_t pad = 8 * rowBytes - width;
    const int32_t byteShift = pad / 8;
    const int32_t bitShift = pad % 8;
    for (int32_t i = 0; i < rowBytes; ++i) {
        const int32_t j = i + byteShift;
        const uint32_t low = j < rowBytes ? scratch[static_cast<size_t>(j)] : 0;
        const uint32_t high = j + 1 < rowBytes ? scratch[static_cast<size_t>(j + 1)] : 0;
        out[i] = static_cast<uint8_t>((low >> bitShift) | (high << (8 - bitShift)));
    }
    ClearRowPadding(out, width, 1, rowBytes);
}

// Turns an 8-bit image by 90 degrees into a new area; null when the memory cannot be had.
SpriteArea* TurnGreyImage(SpriteArea* area, bool clockwise) {
    const PageRaster in = RasterOf(area);
    if (in.pixels == nullptr || in.bits != 8)
        return nullptr;
    SpriteArea* turned = NewPageSprite(in.height, in.width, kSpriteMode8Bit, kMsgNoMemoryToLoad);
    if (turned == nullptr)
        return nullptr;
    const PageRaster out = RasterOf(turned);
    for (int32_t y = 0; y < out.height; ++y) {
        uint8_t* row = out.Row(y);
        for (int32_t x = 0; x < out.width; ++x)
            row[x] = clockwise ? in.Row(in.height - 1 - x)[y] : in.Row(x)[in.width - 1 - y];
    }
    return turned;
}

} // namespace

void RotatePageImage(SpriteArea** area, double angle) {
    if (angle == 0) {
        if (LoadedImageArea != nullptr) {
            SpriteArea* loaded = LoadedImageArea;
            LoadedImageArea = nullptr;
            AssignImage(area, loaded);
        }
        return;
    }
    ShowPreparationStep(kMsgLevelling);
    const PageRaster in = RasterOf(LoadedImageArea);
    if (in.pixels == nullptr)
        return;
    const double r = angle * std::numbers::pi / 180;
    const double c = std::cos(r);
    const double s = std::sin(r);
    const int32_t w = in.width;
    const int32_t h = in.height;
    const auto newWidth = std::max(
        static_cast<int32_t>(std::abs(std::trunc(w * c)) + std::abs(std::trunc((h + 1) * s))), 1);
    const auto newHeight = std::max(
        static_cast<int32_t>(std::abs(std::trunc((h + 1) * c)) + std::abs(std::trunc(w * s))), 1);
    SpriteArea* rotated = nullptr;
    if (newWidth <= kSpriteMaxDimension && newHeight <= kSpriteMaxDimension)
        rotated = NewPageSprite(newWidth, newHeight, kSpriteMode1Bit, kMsgNoMemoryToProcess);
    if (rotated == nullptr) {
        // The page stays as it was, unlevelled.
        RotatePageImage(area, 0);
        return;
    }
    const PageRaster out = RasterOf(rotated);

    // The source of destination pixel (X, Y) is (x0 + X c - Y s, y0 + X s + Y c).
    double x0;
    double y0;
    if (angle > 0) {
        x0 = w * s * s;
        y0 = -w * s * c;
    } else {
        const double sm = std::sin(-r);
        const double cm = std::cos(-r);
        x0 = -h * sm * cm;
        y0 = h * sm * sm;
    }
    auto black = [&](int32_t x, int32_t y) -> double { return in.Black(x, y) ? 1.0 : 0.0; };
    for (int32_t Y = 0; Y < newHeight; ++Y) {
        double sx = x0 - Y * s;
        double sy = y0 + Y * c;
        for (int32_t X = 0; X < newWidth; ++X, sx += c, sy += s) {
            if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                continue;
            const auto ix = static_cast<int32_t>(sx);
            const auto iy = static_cast<int32_t>(sy);
            const double fx = sx - ix;
            const double fy = sy - iy;
            // A neighbour counts only when the point lies past the pixel towards it.
            const bool right = fx > 0 && ix + 1 < w;
            const bool below = fy > 0 && iy + 1 < h;
            double v = black(ix, iy) * (1 - fx) * (1 - fy);
            if (below)
                v += black(ix, iy + 1) * (1 - fx) * fy;
            if (right && below)
                v += black(ix + 1, iy + 1) * fx * fy;
            if (right)
                v += black(ix + 1, iy) * fx * (1 - fy);
            if (v >= 0.5)
                out.SetBlack(X, Y);
        }
        ReportRows(Y, newHeight);
    }
    FreeLoadedImage();
    AssignImage(area, rotated);
}

void TurnPageOnSide(bool clockwise) {
    ShowPreparationStep(kMsgTurningOnSide);
    const PageRaster in = RasterOf(PageImageArea);
    if (in.pixels == nullptr)
        return;
    SpriteArea* turned = NewPageSprite(in.height, in.width, kSpriteMode1Bit, kMsgNoMemoryToProcess);
    if (turned == nullptr)
        return;
    const PageRaster out = RasterOf(turned);
    // Walk the source, skipping white bytes: source pixel (xs, ys) lands at (ys, W - 1 - xs)
    // anticlockwise and at (H - 1 - ys, xs) clockwise.
    for (int32_t ys = 0; ys < in.height; ++ys) {
        const uint8_t* row = in.Row(ys);
        for (int32_t b = 0; b < in.rowBytes; ++b) {
            if (row[b] == 0)
                continue;
            for (int32_t bit = 0; bit < 8; ++bit) {
                const int32_t xs = 8 * b + bit;
                if (xs >= in.width || !((row[b] >> bit) & 1))
                    continue;
                if (clockwise)
                    out.SetBlack(in.height - 1 - ys, xs);
                else
                    out.SetBlack(ys, in.width - 1 - xs);
            }
        }
        ReportRows(ys, in.height);
    }
    if (OriginalPageImage != nullptr) {
        if (SpriteArea* original = TurnGreyImage(OriginalPageImage, clockwise))
            ReplaceOriginalImage(original);
    }
    ReplacePageImage(turned);
}

void RotatePage180() {
    ShowPreparationStep(kMsgRotating180);
    const PageRaster page = RasterOf(PageImageArea);
    if (page.pixels != nullptr) {
        std::vector<uint8_t> top(static_cast<size_t>(page.rowBytes));
        std::vector<uint8_t> bottom(static_cast<size_t>(page.rowBytes));
        std::vector<uint8_t> scratch;
        for (int32_t y = 0; y <= (page.height - 1) / 2; ++y) {
            const int32_t y2 = page.height - 1 - y;
            ReverseBitRow(page.Row(y), top.data(), page.width, page.rowBytes, scratch);
            ReverseBitRow(page.Row(y2), bottom.data(), page.width, page.rowBytes, scratch);
            std::memcpy(page.Row(y2), top.data(), top.size());
            if (y2 != y)
                std::memcpy(page.Row(y), bottom.data(), bottom.size());
            ReportRows(y, page.height / 2 + 1);
        }
    }
    const PageRaster original = RasterOf(OriginalPageImage);
    if (original.pixels != nullptr && original.bits == 8) {
        for (int32_t y = 0; y <= (original.height - 1) / 2; ++y) {
            uint8_t* a = original.Row(y);
            uint8_t* b = original.Row(original.height - 1 - y);
            if (a == b) {
                std::reverse(a, a + original.width);
                continue;
            }
            std::reverse(a, a + original.width);
            std::reverse(b, b + original.width);
            std::swap_ranges(a, a + original.width, b);
        }
    }
}
