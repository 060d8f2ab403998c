#pragma once
// Synthetic music pages for the page preparation tests and benchmarks: staves with barlines,
// noteheads and stems drawn into a 1-bit ink mask, which can be skewed, or rendered as a grey
// scan under uneven light.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "pages/page_raster.h"
#include "platform/sprite_area.h"

namespace synthetic {

struct AreaDeleter {
    void operator()(SpriteArea* area) const { FreeSpriteArea(area); }
};
using Area = std::unique_ptr<SpriteArea, AreaDeleter>;

inline Area NewArea(int32_t width, int32_t height, int32_t mode) {
    Area area(AllocSpriteArea(SpriteRowBytes(width, mode) * height + 64));
    Sprite_Create(area.get(), "scanned", width, height, mode);
    return area;
}

inline void FillRect(const PageRaster& page, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = std::max(y0, 0); y < std::min(y1, page.height); ++y)
        for (int32_t x = std::max(x0, 0); x < std::min(x1, page.width); ++x)
            page.SetBlack(x, y);
}

inline void FillEllipse(const PageRaster& page, double cx, double cy, double rx, double ry) {
    for (int32_t y = static_cast<int32_t>(cy - ry); y <= static_cast<int32_t>(cy + ry); ++y)
        for (int32_t x = static_cast<int32_t>(cx - rx); x <= static_cast<int32_t>(cx + rx); ++x) {
            const double dx = (x - cx) / rx;
            const double dy = (y - cy) / ry;
            if (dx * dx + dy * dy <= 1 && x >= 0 && y >= 0 && x < page.width && y < page.height)
                page.SetBlack(x, y);
        }
}

inline int64_t CountInk(SpriteArea* area) {
    const PageRaster page = RasterOf(area);
    int64_t count = 0;
    for (int32_t y = 0; y < page.height; ++y)
        for (int32_t x = 0; x < page.width; ++x)
            count += page.Black(x, y);
    return count;
}

// Where the staves of a page lie: top-line y of each stave, and the geometry shared by all.
struct StaveLayout {
    std::vector<int32_t> tops;
    int32_t left = 0;
    int32_t right = 0;
    int32_t space = 0;     // pixels between lines
    int32_t thickness = 0; // of a line
};

// Draws a page of staves (five lines, barlines, noteheads with stems) into a 1-bit mask.
inline StaveLayout DrawStavePage(SpriteArea* area, int32_t dpi, uint32_t seed = 1) {
    const PageRaster page = RasterOf(area);
    StaveLayout layout;
    layout.space = std::max(dpi * 7 / 100, 6);
    layout.thickness = std::max(dpi / 150, 2);
    layout.left = dpi * 6 / 10;
    layout.right = page.width - dpi * 6 / 10;
    uint32_t state = seed;
    auto next = [&state](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    const int32_t staveHeight = 4 * layout.space;
    for (int32_t top = dpi * 8 / 10; top + staveHeight + dpi / 2 < page.height;
         top += staveHeight + 5 * layout.space) {
        layout.tops.push_back(top);
        for (int32_t line = 0; line < 5; ++line) {
            const int32_t y = top + line * layout.space;
            FillRect(page, layout.left, y, layout.right, y + layout.thickness);
        }
        const int32_t bars = 4;
        const int32_t barWidth = (layout.right - layout.left) / bars;
        for (int32_t b = 0; b <= bars; ++b) {
            const int32_t x = layout.left + b * barWidth;
            FillRect(page, x, top, x + layout.thickness + 1, top + staveHeight + layout.thickness);
        }
        for (int32_t x = layout.left + layout.space * 2; x < layout.right - layout.space * 2;
             x += layout.space * 3) {
            if (next(4) == 0)
                continue;
            const int32_t step = static_cast<int32_t>(next(9));
            const double cy = top + step * layout.space / 2.0;
            FillEllipse(page, x, cy, layout.space * 0.65, layout.space * 0.45);
            const int32_t stemX = x + static_cast<int32_t>(layout.space * 0.55);
            FillRect(page, stemX, static_cast<int32_t>(cy - 3.5 * layout.space), stemX + 2,
                     static_cast<int32_t>(cy));
        }
    }
    return layout;
}

// A copy of a 1-bit mask turned through angle degrees about its centre (nearest pixel), the
// same size: a page that lay askew on the scanner. Positive angles turn the lines down to the
// right.
inline Area SkewMask(SpriteArea* mask, double angle) {
    const PageRaster in = RasterOf(mask);
    Area out = NewArea(in.width, in.height, kSpriteMode1Bit);
    const PageRaster to = RasterOf(out.get());
    const double r = angle * std::numbers::pi / 180;
    const double c = std::cos(r);
    const double s = std::sin(r);
    const double cx = in.width / 2.0;
    const double cy = in.height / 2.0;
    for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x) {
            // Destination (x, y) shows the mask point turned back by the angle.
            const double dx = x - cx;
            const double dy = y - cy;
            const auto sx = static_cast<int32_t>(std::lround(cx + dx * c + dy * s));
            const auto sy = static_cast<int32_t>(std::lround(cy - dx * s + dy * c));
            if (sx >= 0 && sy >= 0 && sx < in.width && sy < in.height && in.Black(sx, sy))
                to.SetBlack(x, y);
        }
    return out;
}

// Renders a mask as an 8-bit grey scan: light falling off from one corner to the other
// (245 down to about 135), ink at a sixth of the light, softened edges and a little noise.
inline Area RenderGreyScan(SpriteArea* mask, uint32_t seed = 7) {
    const PageRaster in = RasterOf(mask);
    Area out = NewArea(in.width, in.height, kSpriteMode8Bit);
    const PageRaster to = RasterOf(out.get());
    std::vector<float> sharp(static_cast<size_t>(in.width) * in.height);
    for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x) {
            const double light =
                245.0 -
                110.0 * (static_cast<double>(x) / in.width + static_cast<double>(y) / in.height) /
                    2;
            sharp[static_cast<size_t>(y) * in.width + x] =
                static_cast<float>(in.Black(x, y) ? light / 6 : light);
        }
    uint32_t state = seed;
    for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x) {
            // A small blur: the centre weighs as much as its four neighbours together.
            double sum = 4 * sharp[static_cast<size_t>(y) * in.width + x];
            int32_t weight = 4;
            const int32_t nx[4] = {x - 1, x + 1, x, x};
            const int32_t ny[4] = {y, y, y - 1, y + 1};
            for (int32_t i = 0; i < 4; ++i)
                if (nx[i] >= 0 && ny[i] >= 0 && nx[i] < in.width && ny[i] < in.height) {
                    sum += sharp[static_cast<size_t>(ny[i]) * in.width + nx[i]];
                    ++weight;
                }
            state = state * 1664525u + 1013904223u;
            const double noise = static_cast<double>((state >> 16) % 13) - 6;
            to.Row(y)[x] = static_cast<uint8_t>(std::clamp(sum / weight + noise, 0.0, 255.0));
        }
    return out;
}

// Ink of the mask that the result shows black (pixels inside the ink: all four neighbours are
// ink), and paper well away from ink that the result shows black.
struct InkComparison {
    double inkFound = 0;    // fraction of inner ink pixels that are black
    double paperMarked = 0; // fraction of clear paper pixels that are black
};

inline InkComparison CompareInk(SpriteArea* mask, SpriteArea* result) {
    const PageRaster m = RasterOf(mask);
    const PageRaster r = RasterOf(result);
    int64_t inner = 0;
    int64_t innerFound = 0;
    int64_t paper = 0;
    int64_t paperBlack = 0;
    for (int32_t y = 2; y < m.height - 2; ++y)
        for (int32_t x = 2; x < m.width - 2; ++x) {
            if (m.Black(x, y)) {
                if (m.Black(x - 1, y) && m.Black(x + 1, y) && m.Black(x, y - 1) &&
                    m.Black(x, y + 1)) {
                    ++inner;
                    innerFound += r.Black(x, y);
                }
                continue;
            }
            bool clear = true;
            for (int32_t dy = -2; dy <= 2 && clear; ++dy)
                for (int32_t dx = -2; dx <= 2 && clear; ++dx)
                    clear = !m.Black(x + dx, y + dy);
            if (clear) {
                ++paper;
                paperBlack += r.Black(x, y);
            }
        }
    InkComparison c;
    c.inkFound = inner == 0 ? 1 : static_cast<double>(innerFound) / static_cast<double>(inner);
    c.paperMarked = paper == 0 ? 0 : static_cast<double>(paperBlack) / static_cast<double>(paper);
    return c;
}

} // namespace synthetic
