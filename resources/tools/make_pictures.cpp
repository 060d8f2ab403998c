// Draws the program's pictures: the region textures of the resource folder, and the bitmaps,
// icons and cursors that the resource script compiles in (splash, palette, toolbar and barline
// strips, window and toolbar icons, view cursors). Everything is drawn here from simple shapes,
// so the build needs no image files.
// Usage: make_pictures RESOURCE_FOLDER PICTURE_FOLDER

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Colours are 0xAARRGGBB.
constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kInk = 0xFF1E2A3A;   // dark slate: staff lines and notes
constexpr uint32_t kBlue = 0xFF2F6DB5;  // the program's accent
constexpr uint32_t kPaper = 0xFFFBF8F1; // score paper
constexpr uint32_t kRed = 0xFFC0392B;
constexpr uint32_t kGreen = 0xFF2E8B57;
constexpr uint32_t kGold = 0xFFE0A526;
constexpr uint32_t kGrey = 0xFF8A929C;
constexpr uint32_t kMagenta = 0xFFFF00FF; // transparent colour of the image-list strips

uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | (uint32_t(std::clamp(r, 0, 255)) << 16) |
           (uint32_t(std::clamp(g, 0, 255)) << 8) | uint32_t(std::clamp(b, 0, 255));
}
int Red(uint32_t c) {
    return (c >> 16) & 0xFF;
}
int Green(uint32_t c) {
    return (c >> 8) & 0xFF;
}
int Blue(uint32_t c) {
    return c & 0xFF;
}
int Alpha(uint32_t c) {
    return c >> 24;
}

// Holds pixels row by row in 0xAARRGGBB with colour channels not premultiplied by alpha. Every
// shape method below goes through Fill and then Blend, and Blend is the only place that checks
// bounds.
struct Canvas {
    int width;
    int height;
    std::vector<uint32_t> pixels;

    // The size is computed in size_t so that width times height cannot overflow int before the
    // vector is built.
    Canvas(int w, int h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    // No bounds check: callers such as SaveBmp24, PutMask and Texture must keep x in 0..width-1
    // and y in 0..height-1.
    uint32_t& At(int x, int y) { return pixels[size_t(y) * width + x]; }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }

    // Blends colour over the pixel with the given coverage (0..1).
    void Blend(int x, int y, uint32_t colour, double coverage) {
        if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0)
            return;
        // The source weight combines coverage with the colour's own alpha. For example, half
        // coverage of an alpha-0x40 lens tint gives a = 0.5 * 64 / 255 ≈ 0.125.
        const double a = coverage * Alpha(colour) / 255.0;
        uint32_t& p = At(x, y);
        const double pa = Alpha(p) / 255.0;
        // This is the resulting alpha. Over a clear pixel pa is 0, so oa equals a and the channels
        // come out exactly as the source colour.
        const double oa = a + pa * (1 - a);
        // This is reached only when both the source weight and the existing alpha are zero, for
        // example a fully transparent colour drawn on a clear pixel. It also avoids dividing by
        // zero in mix.
        if (oa <= 0) {
            p = kClear;
            return;
        }
        // Weights each channel by its alpha contribution, then divides by oa to undo the
        // premultiplication. For example, black at a = 0.5 over opaque white gives (0 + 255 * 0.5)
        // / 1 = 127.5, which rounds to 128.
        auto mix = [&](int src, int dst) {
            return int(std::lround((src * a + dst * pa * (1 - a)) / oa));
        };
        p = (uint32_t(std::lround(oa * 255)) << 24) | (uint32_t(mix(Red(colour), Red(p))) << 16) |
            (uint32_t(mix(Green(colour), Green(p))) << 8) | uint32_t(mix(Blue(colour), Blue(p)));
    }

    // Fills the points for which inside(x, y) holds, with 4 x 4 samples a pixel for smooth edges.
    void Fill(double x0, double y0, double x1, double y1, uint32_t colour,
              const std::function<bool(double, double)>& inside) {
        // The bounding box is widened to whole pixels (floor and ceil) and clipped to the canvas.
        // The predicate alone decides which of these pixels get any coverage.
        const int ix0 = std::max(0, int(std::floor(x0)));
        const int iy0 = std::max(0, int(std::floor(y0)));
        const int ix1 = std::min(width - 1, int(std::ceil(x1)));
        const int iy1 = std::min(height - 1, int(std::ceil(y1)));
        for (int y = iy0; y <= iy1; ++y) {
            for (int x = ix0; x <= ix1; ++x) {
                int hits = 0;
                // Takes a 4 x 4 grid of samples at offsets 0.125, 0.375, 0.625 and 0.875 inside
                // each pixel.
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
                }
                // Coverage is the share of samples that hit. For example, 8 of 16 gives 0.5.
                // Pixels with no hits pass 0, and Blend returns at once for them.
                Blend(x, y, colour, hits / 16.0);
            }
        }
    }
    // The rectangle is half-open, [x0, x1) by [y0, y1). So Rect(0, y, 473, y + 1) fills exactly
    // one full row of a 473-wide canvas.
    void Rect(double x0, double y0, double x1, double y1, uint32_t colour) {
        Fill(x0, y0, x1, y1, colour,
             [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; });
    }
    // Clamps the sample into the rectangle shrunk by r on every side and tests its distance to
    // that clamped point. Inside the shrunk area the distance is zero; near the corners the test
    // traces quarter circles of radius r.
    void RoundRect(double x0, double y0, double x1, double y1, double r, uint32_t colour) {
        Fill(x0, y0, x1, y1, colour, [=](double x, double y) {
            if (x < x0 || x >= x1 || y < y0 || y >= y1)
                return false;
            const double cx = std::clamp(x, x0 + r, x1 - r);
            const double cy = std::clamp(y, y0 + r, y1 - r);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        });
    }
    // Draws a capsule: the samples within thickness / 2 of the segment. The projection t is
    // clamped to the segment, so the ends are round caps reaching h past the endpoints, which is
    // why the box is widened by h.
    void Line(double x0, double y0, double x1, double y1, double thickness, uint32_t colour) {
        const double h = thickness / 2;
        Fill(std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h,
             colour, [=](double x, double y) {
                 const double dx = x1 - x0, dy = y1 - y0;
                 const double len2 = dx * dx + dy * dy;
                 // For a zero-length segment t stays 0, and the shape becomes a disc of radius h
                 // around (x0, y0).
                 double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
                 t = std::clamp(t, 0.0, 1.0);
                 const double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
                 return ex * ex + ey * ey <= h * h;
             });
    }
    // An ellipse with radii rx, ry turned by angle (radians).
    void Ellipse(double cx, double cy, double rx, double ry, double angle, uint32_t colour,
                 double holeScale = 0) {
        const double c = std::cos(angle), s = std::sin(angle);
        // A square of the larger radius bounds the ellipse at any angle.
        const double r = std::max(rx, ry);
        Fill(cx - r, cy - r, cx + r, cy + r, colour, [=](double x, double y) {
            const double u = ((x - cx) * c + (y - cy) * s) / rx;
            const double v = (-(x - cx) * s + (y - cy) * c) / ry;
            const double d = u * u + v * v;
            return d <= 1 && (holeScale == 0 || d >= holeScale * holeScale);
        });
    }
    // The ring's thickness is measured inward from radius, so the outer edge stays at radius
    // whatever the thickness.
    void Ring(double cx, double cy, double radius, double thickness, uint32_t colour) {
        Fill(cx - radius, cy - radius, cx + radius, cy + radius, colour, [=](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            return d <= radius && d >= radius - thickness;
        });
    }
    // Fills with the even-odd rule: a ray cast to the right from each sample toggles `in` at every
    // edge it crosses. Vertex order, clockwise or not, does not matter.
    void Polygon(const std::vector<std::pair<double, double>>& points, uint32_t colour) {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (auto [x, y] : points) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
        Fill(x0, y0, x1, y1, colour, [&](double x, double y) {
            bool in = false;
            // j starts at the last vertex, so the first edge tested joins the last point back to
            // the first and closes the shape.
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                auto [xi, yi] = points[i];
                auto [xj, yj] = points[j];
                // The division is reached only when yi and yj lie on opposite sides of y, so yj -
                // yi is never zero there.
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                    in = !in;
            }
            return in;
        });
    }
};

// ---- A 5 x 7 pixel font for the few words the pictures carry.

struct Glyph {
    // Each row is five characters, and '#' marks a lit dot. Rows run from top to bottom.
    char c;
    const char* rows[7];
};
const Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "..##.", ".#...", "#....", "#####"}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'?', {".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

// Draws text with square dots of size scale; returns the width drawn.
double Text(Canvas& canvas, double x, double y, const std::string& text, double scale,
            uint32_t colour, double spacing = 1) {
    // Each character is looked up in kFont by a linear search. A character with no glyph draws
    // nothing but still advances, like the space.
    const double start = x;
    for (char c : text) {
        for (const Glyph& g : kFont) {
            if (g.c != c)
                continue;
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (g.rows[row][col] == '#')
                        canvas.Rect(x + col * scale, y + row * scale, x + (col + 1) * scale,
                                    y + (row + 1) * scale, colour);
                }
            }
        }
        // The advance is (5 + spacing) * scale per character. For example, ten characters at scale
        // 4.2 and spacing 1.2 advance 26.04 each, 260.4 in all. The returned width includes the
        // gap after the last character.
        x += (5 + spacing) * scale;
    }
    return x - start;
}

// ---- Musical marks shared by the pictures.

void Staff(Canvas& c, double x0, double x1, double top, double space, double thickness,
           uint32_t colour) {
    // The lines are spaced by `space` starting at top, so the bottom line lies at top + 4 * space.
    for (int line = 0; line < 5; ++line)
        c.Line(x0, top + line * space, x1, top + line * space, thickness, colour);
}

// A notehead at (x, y) for stave space s, with a stem up to stemTop (none when it is not above
// the head).
void Note(Canvas& c, double x, double y, double s, double stemTop, uint32_t colour,
          bool hollow = false) {
    // The head is tilted by -0.35 radians and is 0.62 * s across its half-width. The stem sits at
    // x + 0.55 * s, near the head's right edge, and rises from just above its centre.
    c.Ellipse(x, y, s * 0.62, s * 0.42, -0.35, colour, hollow ? 0.55 : 0);
    if (stemTop < y)
        c.Line(x + s * 0.55, y - s * 0.1, x + s * 0.55, stemTop, s * 0.12, colour);
}

// The magnifying glass of the program's mark.
void Glass(Canvas& c, double cx, double cy, double r, uint32_t rim, uint32_t lens) {
    // The lens goes down first so the rim ring covers its edge. A translucent lens colour lets
    // what lies beneath show through.
    c.Ellipse(cx, cy, r, r, 0, lens);
    c.Ring(cx, cy, r, r * 0.18, rim);
    // The handle starts 0.7 * r along each axis, about 0.99 * r from the centre and so on the rim.
    // It runs 0.9 * r further down and to the right.
    const double hx = cx + r * 0.7, hy = cy + r * 0.7;
    c.Line(hx, hy, hx + r * 0.9, hy + r * 0.9, r * 0.32, rim);
}

// ---- File writers.

void PutU16(Bytes& b, uint32_t v) {
    // Writes little-endian, low byte first. Only the low 16 bits of v are used.
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutU32(Bytes& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// Opening or writing can fail, and either way the stream state ends up false. The program then
// stops with status 1, so the remaining pictures are not written.
void Save(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_pictures: %s cannot be written\n", path.c_str());
        std::exit(1);
    }
}

// Writes the 40-byte BITMAPINFOHEADER. Its fields are the header size, width, height, one plane,
// bits per pixel, compression 0 (uncompressed), image byte count, horizontal and vertical pixels
// per metre, colours used, and 0 important colours.
void PutInfoHeader(Bytes& b, int width, int height, int bits, uint32_t imageBytes,
                   uint32_t colours) {
    PutU32(b, 40);
    PutU32(b, uint32_t(width));
    PutU32(b, uint32_t(height));
    PutU16(b, 1);
    PutU16(b, uint32_t(bits));
    PutU32(b, 0);
    PutU32(b, imageBytes);
    // 2835 pixels per metre is 72 per inch, since a metre is about 39.37 inches.
    PutU32(b, 2835); // 72 dpi
    PutU32(b, 2835);
    PutU32(b, colours);
    PutU32(b, 0);
}

// A 24-bit bottom-up BMP; transparent pixels become their colour over white.
void SaveBmp24(const std::string& path, const Canvas& c) {
    // Each row is padded to a multiple of 4 bytes. For example, a width of 473 needs 1419 bytes,
    // which pads to 1420.
    const int stride = (c.width * 3 + 3) & ~3;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    // The file size is the 14-byte file header plus the 40-byte info header (54 together) plus the
    // pixel rows. With no colour table, the pixels start at offset 54.
    PutU32(b, uint32_t(54 + stride * c.height));
    PutU32(b, 0);
    PutU32(b, 54);
    PutInfoHeader(b, c.width, c.height, 24, uint32_t(stride * c.height), 0);
    // A positive height means bottom-up rows, so the last canvas row is written first.
    for (int y = c.height - 1; y >= 0; --y) {
        for (int x = 0; x < c.width; ++x) {
            const uint32_t p = c.At(x, y);
            // Composites each pixel over white and writes it in blue, green, red order. A clear
            // pixel becomes white; an opaque one keeps its colour.
            const double a = Alpha(p) / 255.0;
            b.push_back(uint8_t(std::lround(Blue(p) * a + 255 * (1 - a))));
            b.push_back(uint8_t(std::lround(Green(p) * a + 255 * (1 - a))));
            b.push_back(uint8_t(std::lround(Red(p) * a + 255 * (1 - a))));
        }
        // Zero bytes fill the row out to the stride.
        b.resize(b.size() + size_t(stride - c.width * 3), 0);
    }
    Save(path, b);
}

// An 8-bit BMP with its own 256-colour table.
void SaveBmp8(const std::string& path, int width, int height, const std::vector<uint32_t>& table,
              const std::vector<uint8_t>& indices) {
    // The 1024 bytes are 256 table entries of 4 bytes each. The offsets assume the table has
    // exactly 256 entries and that indices holds width * height values in top-down rows.
    const int stride = (width + 3) & ~3;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    PutU32(b, uint32_t(54 + 1024 + stride * height));
    PutU32(b, 0);
    PutU32(b, 54 + 1024);
    PutInfoHeader(b, width, height, 8, uint32_t(stride * height), 256);
    for (uint32_t colour : table) {
        b.push_back(uint8_t(Blue(colour)));
        b.push_back(uint8_t(Green(colour)));
        b.push_back(uint8_t(Red(colour)));
        // The fourth byte of each table entry is reserved and written as 0.
        b.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            b.push_back(indices[size_t(y) * width + x]);
        b.resize(b.size() + size_t(stride - width), 0);
    }
    Save(path, b);
}

// The AND mask of an icon or cursor image: 1 where the picture is transparent.
void PutMask(Bytes& b, const Canvas& c) {
    // Mask rows are 1 bit per pixel, padded to 32 bits. Both 16 and 32 pixels therefore take 4
    // bytes a row.
    const int stride = ((c.width + 31) / 32) * 4;
    for (int y = c.height - 1; y >= 0; --y) {
        Bytes row(size_t(stride), 0);
        for (int x = 0; x < c.width; ++x) {
            // The most significant bit of each byte is the leftmost of its 8 pixels. A set bit
            // (alpha below half) marks the pixel as transparent.
            if (Alpha(c.At(x, y)) < 128)
                row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
        b.insert(b.end(), row.begin(), row.end());
    }
}

// An icon file with one 32-bit image per canvas.
void SaveIcon(const std::string& path, const std::vector<Canvas>& images) {
    Bytes b;
    // The icon directory holds reserved 0, type 1 (icon) and the image count. It is followed by
    // one 16-byte entry per image, then the image bodies.
    PutU16(b, 0);
    PutU16(b, 1);
    PutU16(b, uint32_t(images.size()));
    std::vector<Bytes> bodies;
    for (const Canvas& c : images) {
        Bytes body;
        const int maskStride = ((c.width + 31) / 32) * 4;
        // The height is doubled because each body holds the colour rows followed by the mask rows.
        // For 32 x 32 that is 4096 colour bytes plus 128 mask bytes, so with the header the body
        // is 4264 bytes.
        PutInfoHeader(body, c.width, c.height * 2, 32,
                      uint32_t(c.width * c.height * 4 + maskStride * c.height), 0);
        for (int y = c.height - 1; y >= 0; --y) {
            for (int x = 0; x < c.width; ++x) {
                const uint32_t p = c.At(x, y);
                body.push_back(uint8_t(Blue(p)));
                body.push_back(uint8_t(Green(p)));
                body.push_back(uint8_t(Red(p)));
                body.push_back(uint8_t(Alpha(p)));
            }
        }
        PutMask(body, c);
        bodies.push_back(body);
    }
    // The first body starts after the 6-byte directory header and all of the entries. With two
    // images that is 6 + 32 = 38.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // Width and height each take one byte, which fits the 16 and 32 pixel sizes used here.
        b.push_back(uint8_t(images[i].width));
        b.push_back(uint8_t(images[i].height));
        // These are the colour count (0 for a 32-bit image) and a reserved byte.
        b.push_back(0);
        b.push_back(0);
        // These are the planes and bits per pixel. They are followed by the body size and its
        // offset from the file start.
        PutU16(b, 1);
        PutU16(b, 32);
        PutU32(b, uint32_t(bodies[i].size()));
        PutU32(b, offset);
        offset += uint32_t(bodies[i].size());
    }
    for (const Bytes& body : bodies)
        b.insert(b.end(), body.begin(), body.end());
    Save(path, b);
}

// A monochrome 32 x 32 cursor: dark pixels black, light ones white, the rest transparent.
void SaveCursor(const std::string& path, const Canvas& c, int hotX, int hotY) {
    // Always reads a 32 x 32 area, so the canvas must be at least that large. The body is an info
    // header, a two-entry colour table, 32 rows of 1-bit colour and 32 rows of mask: 40 + 8 + 128
    // + 128 = 304 bytes.
    Bytes body;
    const int stride = 4;
    // The height of 64 covers the colour rows and the mask rows together, 4 * 32 * 2 = 256 bytes.
    PutInfoHeader(body, 32, 64, 1, uint32_t(stride * 32 * 2), 2);
    // Index 0 is black and index 1 is white.
    PutU32(body, 0x00000000);
    PutU32(body, 0x00FFFFFF);
    for (int y = 31; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < 32; ++x) {
            const uint32_t p = c.At(x, y);
            // A pixel counts as light when its channel sum exceeds 384, an average above 128.
            // Opaque light pixels get index 1 (white) and opaque dark ones keep 0 (black).
            // Transparent pixels keep 0 with a mask bit of 1, so the screen shows through them.
            const bool light = Red(p) + Green(p) + Blue(p) > 384;
            if (Alpha(p) >= 128 && light)
                row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
        body.insert(body.end(), row.begin(), row.end());
    }
    PutMask(body, c);
    Bytes b;
    PutU16(b, 0);
    // The header holds reserved 0, type 2 (cursor) and one image.
    PutU16(b, 2);
    PutU16(b, 1);
    // These are width 32, height 32, two colours and a reserved byte. For cursors the next two
    // fields hold the hot spot where icons hold planes and bits.
    b.push_back(32);
    b.push_back(32);
    b.push_back(2);
    b.push_back(0);
    PutU16(b, uint32_t(hotX));
    PutU16(b, uint32_t(hotY));
    PutU32(b, uint32_t(body.size()));
    // The single body starts right after the 6-byte header and the one 16-byte entry, at offset
    // 22.
    PutU32(b, 22);
    b.insert(b.end(), body.begin(), body.end());
    Save(path, b);
}

// ---- Region textures: quiet paper grain that tiles every 128 pixels.

double Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps modulo 2^32, so the mixing is well defined, and negative x or y
    // simply convert. The same inputs always give the same value, so every run writes identical
    // textures.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 16 mixed bits and scales them to 0..1.
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Smooth noise on a lattice of the given period that wraps at 128 pixels.
double TileNoise(int x, int y, int cell, int seed) {
    // n is the number of lattice points across 128 pixels: cell 32 gives 4 and cell 8 gives 16.
    // The wrap is exact only when cell divides 128.
    const int n = 128 / cell;
    const double fx = double(x) / cell, fy = double(y) / cell;
    // For example, x = 40 with cell 32 gives fx = 1.25, x0 = 1 and tx = 0.25.
    const int x0 = int(fx), y0 = int(fy);
    const double tx = fx - x0, ty = fy - y0;
    // Lattice indices wrap modulo n, also for negatives. Lattice point n is the same as point 0,
    // so pixel 127 blends toward the value at pixel 0 and the tile joins seamlessly.
    auto v = [&](int i, int j) { return Hash(((i % n) + n) % n, ((j % n) + n) % n, seed); };
    // Smoothstep (3t² − 2t³) has zero slope at the lattice points, so the bilinear blend shows no
    // creases. With tx = 0.25 it gives 0.15625.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * sx;
    const double b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

Canvas Texture(uint32_t base, double strength, int seed) {
    Canvas c(128, 128, base);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // The weights 0.5, 0.3 and 0.2 add up to 1, so grain stays within 0..1. The last term
            // is plain per-pixel noise.
            const double grain = TileNoise(x, y, 32, seed) * 0.5 +
                                 TileNoise(x, y, 8, seed + 1) * 0.3 + Hash(x, y, seed + 2) * 0.2;
            // This turns grain into an offset of plus or minus strength / 2 around the base
            // colour. For example, strength 16 gives -8..+8. Rgb then clamps each channel.
            const int d = int(std::lround((grain - 0.5) * strength));
            // The same offset goes to all three channels so the base hue keeps its tint. The pixel
            // is written directly, without blending.
            c.At(x, y) = Rgb(Red(base) + d, Green(base) + d, Blue(base) + d);
        }
    }
    return c;
}

// ---- The splash picture (473 x 384).

Canvas Splash() {
    Canvas c(473, 384, kWhite);
    // Draws a vertical gradient one row at a time over rows 0..269, from Rgb(22, 48, 92) at the
    // top to Rgb(40, 108, 162) at row 269.
    for (int y = 0; y < 270; ++y) {
        const double t = y / 269.0;
        c.Rect(0, y, 473, y + 1, Rgb(int(22 + 18 * t), int(48 + 60 * t), int(92 + 70 * t)));
    }
    c.Rect(0, 270, 473, 384, Rgb(246, 244, 238));
    // The gold band covers rows 268..271, over the seam between the gradient and the light lower
    // panel.
    c.Rect(0, 268, 473, 272, kGold);
    // A sheet of music with a few notes, and the glass over it.
    c.RoundRect(40, 40, 300, 210, 6, kPaper);
    // The staves have a space of 11, so the first runs from 80 to 124 and the second from 150 to
    // 194.
    Staff(c, 58, 282, 80, 11, 1.6, kInk);
    Staff(c, 58, 282, 150, 11, 1.6, kInk);
    const double xs[] = {90, 120, 150, 180, 215, 245};
    const int steps[] = {4, 3, 2, 5, 6, 4};
    for (int i = 0; i < 6; ++i)
        Note(c, xs[i], 80 + 44 - steps[i] * 5.5, 11, 80 + 44 - steps[i] * 5.5 - 32, kInk, i == 3);
    // This beam joins the stem tops of the first two notes, which lie at 124 − 22 − 32 = 70 and
    // 124 − 16.5 − 32 = 75.5.
    c.Line(96.6, 80 + 44 - 4 * 5.5 - 32, 126.6, 80 + 44 - 3 * 5.5 - 32, 5, kInk);
    // Notes on the lower staff alternate between its middle line (172) and its fourth line (183),
    // and the third note is hollow.
    for (int i = 0; i < 4; ++i)
        Note(c, 90 + i * 50, 150 + 22 + (i % 2) * 11, 11, 150 + 22 + (i % 2) * 11 - 32, kInk,
             i == 2);
    // The lens alpha of 0x40 keeps the notes under the glass visible.
    Glass(c, 250, 128, 48, Rgb(235, 240, 248), 0x40A8D0FF);
    // The name.
    Text(c, 40, 226, "STAVEGLASS", 4.2, kWhite, 1.2);
    c.Line(332, 70, 430, 70, 2, Rgb(120, 160, 210));
    // The stems of these two notes end at 78 and 66 (x = 360.8 and 408.8). The next line's beam
    // sits just above those tops.
    Note(c, 352, 120, 16, 78, kGold);
    Note(c, 400, 108, 16, 66, kGold);
    c.Line(360.8, 76, 408.8, 64, 8, kGold);
    return c;
}

// ---- The palette bitmap: its colour table is the program's logical palette.

void PaletteBitmap(const std::string& path) {
    std::vector<uint32_t> table;
    // The colour table is the 16 standard colours, then a 6 × 6 × 6 cube at levels 0, 51, …, 255
    // (216 entries, 232 in all), then greys up to 256 entries.
    const uint32_t system[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,
                                 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
                                 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    table.assign(system, system + 16);
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b)
                table.push_back(Rgb(r * 51, g * 51, b * 51));
        }
    }
    // Adds 24 greys, with levels 8, 18, …, 238.
    for (int i = 0; table.size() < 256; ++i) {
        const int level = 8 + i * 10;
        table.push_back(Rgb(level, level, level));
    }
    // The 16 × 16 picture shows each table entry once: entry i is at row i / 16 and column i % 16,
    // and the top row holds entries 0..15.
    std::vector<uint8_t> indices(256);
    for (int i = 0; i < 256; ++i)
        indices[size_t(i)] = uint8_t(i);
    SaveBmp8(path, 16, 16, table, indices);
}

// ---- Small pictograms for the 16 x 16 icons and the 18 x 18 toolbar cells, drawn at size s.

using Pictogram = std::function<void(Canvas&, double ox, double oy, double s)>;

// Each pictogram draws in a square of side s at (ox, oy), with every coordinate a fraction of s.
// The order of the vector sets both a pictogram's toolbar cell and its toolN.ico number, so
// inserting an entry shifts all later ones.
std::vector<Pictogram> Pictograms() {
    // Draws an ink outline page with its top-right corner cut off, then an inner copy in `fill`
    // inset by 0.06 * s, which leaves a dark border.
    auto page = [](Canvas& c, double ox, double oy, double s, uint32_t fill) {
        c.Polygon({{ox + s * .18, oy + s * .05},
                   {ox + s * .62, oy + s * .05},
                   {ox + s * .82, oy + s * .25},
                   {ox + s * .82, oy + s * .95},
                   {ox + s * .18, oy + s * .95}},
                  kInk);
        c.Polygon({{ox + s * .24, oy + s * .11},
                   {ox + s * .58, oy + s * .11},
                   {ox + s * .76, oy + s * .29},
                   {ox + s * .76, oy + s * .89},
                   {ox + s * .24, oy + s * .89}},
                  fill);
    };
    std::vector<Pictogram> p;
    p.push_back([](Canvas& c, double ox, double oy, double s) { // open folder
        c.RoundRect(ox + s * .05, oy + s * .22, ox + s * .5, oy + s * .4, s * .05, kGold);
        c.RoundRect(ox + s * .05, oy + s * .3, ox + s * .85, oy + s * .85, s * .06, kGold);
        c.Polygon({{ox + s * .18, oy + s * .48},
                   {ox + s * .98, oy + s * .48},
                   {ox + s * .85, oy + s * .85},
                   {ox + s * .05, oy + s * .85}},
                  Rgb(246, 196, 80));
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // scanner
        c.RoundRect(ox + s * .05, oy + s * .45, ox + s * .95, oy + s * .85, s * .08, kGrey);
        c.Rect(ox + s * .12, oy + s * .52, ox + s * .88, oy + s * .6, Rgb(120, 220, 140));
        c.Polygon({{ox + s * .1, oy + s * .42},
                   {ox + s * .3, oy + s * .1},
                   {ox + s * .9, oy + s * .1},
                   {ox + s * .9, oy + s * .42}},
                  Rgb(200, 205, 212));
    });
    p.push_back([page](Canvas& c, double ox, double oy, double s) { // PDF page
        page(c, ox, oy, s, kWhite);
        c.Rect(ox + s * .12, oy + s * .5, ox + s * .88, oy + s * .78, kRed);
        c.Rect(ox + s * .2, oy + s * .58, ox + s * .8, oy + s * .7, Rgb(250, 220, 215));
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // pen
        c.Line(ox + s * .2, oy + s * .8, ox + s * .8, oy + s * .2, s * .18, kBlue);
        c.Polygon({{ox + s * .08, oy + s * .92},
                   {ox + s * .14, oy + s * .7},
                   {ox + s * .3, oy + s * .86}},
                  kInk);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // gear
        const double cx = ox + s * .5, cy = oy + s * .5;
        for (int i = 0; i < 8; ++i) {
            const double a = i * 3.14159265 / 4;
            c.Line(cx, cy, cx + std::cos(a) * s * .44, cy + std::sin(a) * s * .44, s * .16, kGrey);
        }
        c.Ellipse(cx, cy, s * .32, s * .32, 0, kGrey);
        c.Ellipse(cx, cy, s * .12, s * .12, 0, kWhite);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // help
        c.Ellipse(ox + s * .5, oy + s * .5, s * .46, s * .46, 0, kBlue);
        // The glyph is 0.5 * s wide and 0.7 * s tall at this scale, so subtracting half of each
        // centres it in the disc.
        Text(c, ox + s * .5 - s * .25, oy + s * .5 - s * .35, "?", s * .1, kWhite);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // globe
        const double cx = ox + s * .5, cy = oy + s * .5;
        c.Ellipse(cx, cy, s * .45, s * .45, 0, Rgb(70, 140, 210));
        c.Ring(cx, cy, s * .45, s * .07, kInk);
        c.Line(cx - s * .44, cy, cx + s * .44, cy, s * .06, kInk);
        // With a hole scale of 0.7, this narrow ellipse becomes a meridian outline.
        c.Ellipse(cx, cy, s * .2, s * .44, 0, kInk, 0.7);
    });
    p.push_back([page](Canvas& c, double ox, double oy, double s) { // read a page
        page(c, ox, oy, s, kWhite);
        Staff(c, ox + s * .3, ox + s * .7, oy + s * .3, s * .1, s * .04, kInk);
        c.Polygon(
            {{ox + s * .45, oy + s * .7}, {ox + s * .95, oy + s * .7}, {ox + s * .7, oy + s * .98}},
            kGreen);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // previous
        c.Polygon(
            {{ox + s * .7, oy + s * .15}, {ox + s * .7, oy + s * .85}, {ox + s * .2, oy + s * .5}},
            kBlue);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // next
        c.Polygon(
            {{ox + s * .3, oy + s * .15}, {ox + s * .3, oy + s * .85}, {ox + s * .8, oy + s * .5}},
            kBlue);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // zoom to fit
        c.Rect(ox + s * .2, oy + s * .2, ox + s * .8, oy + s * .8, Rgb(220, 230, 245));
        // At each of the four points (0.1 or 0.7 of s on each axis), draws two ink bars: one 0.2
        // wide across and one 0.2 tall down.
        for (double x : {.1, .7})
            for (double y : {.1, .7}) {
                c.Rect(ox + s * x, oy + s * y, ox + s * (x + .2), oy + s * (y + .06), kInk);
                c.Rect(ox + s * x, oy + s * y, ox + s * (x + .06), oy + s * (y + .2), kInk);
            }
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // magnifier
        Glass(c, ox + s * .4, oy + s * .4, s * .3, kInk, 0xFFD8ECFF);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // turn upside down
        c.Ring(ox + s * .5, oy + s * .5, s * .4, s * .12, kGreen);
        c.Polygon({{ox + s * .02, oy + s * .45},
                   {ox + s * .36, oy + s * .45},
                   {ox + s * .19, oy + s * .72}},
                  kGreen);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // rotate
        c.Ring(ox + s * .5, oy + s * .55, s * .36, s * .12, kBlue);
        c.Polygon(
            {{ox + s * .5, oy + s * .02}, {ox + s * .5, oy + s * .38}, {ox + s * .78, oy + s * .2}},
            kBlue);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // staves
        c.Rect(ox + s * .05, oy + s * .1, ox + s * .95, oy + s * .9, kWhite);
        Staff(c, ox + s * .1, ox + s * .9, oy + s * .22, s * .14, s * .06, kInk);
        c.Rect(ox + s * .05, oy + s * .12, ox + s * .12, oy + s * .84, kRed);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // save
        c.RoundRect(ox + s * .1, oy + s * .1, ox + s * .9, oy + s * .9, s * .08, kBlue);
        c.Rect(ox + s * .25, oy + s * .1, ox + s * .75, oy + s * .4, kWhite);
        c.Rect(ox + s * .25, oy + s * .58, ox + s * .75, oy + s * .9, Rgb(220, 228, 240));
    });
    p.push_back([page](Canvas& c, double ox, double oy, double s) { // MusicXML
        page(c, ox, oy, s, kWhite);
        // Three glyphs at 0.054 * s with spacing 0.6 take (3 * 5.6 − 0.6) * 0.054 ≈ 0.87 * s.
        // Starting at 0.1 * s, the text fits inside the page.
        Text(c, ox + s * .1, oy + s * .42, "XML", s * .054, kGreen, 0.6);
    });
    p.push_back([page](Canvas& c, double ox, double oy, double s) { // send
        // The page is moved left by 0.1 * s to make room for the arrow, whose tip reaches the
        // right edge of the square at ox + s.
        page(c, ox - s * .1, oy, s, kWhite);
        c.Polygon({{ox + s * .45, oy + s * .35},
                   {ox + s * .75, oy + s * .35},
                   {ox + s * .75, oy + s * .15},
                   {ox + s * 1.0, oy + s * .5},
                   {ox + s * .75, oy + s * .85},
                   {ox + s * .75, oy + s * .65},
                   {ox + s * .45, oy + s * .65}},
                  kGreen);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // print
        c.Rect(ox + s * .25, oy + s * .08, ox + s * .75, oy + s * .4, kWhite);
        c.RoundRect(ox + s * .05, oy + s * .35, ox + s * .95, oy + s * .75, s * .08, kGrey);
        c.Rect(ox + s * .25, oy + s * .6, ox + s * .75, oy + s * .95, kWhite);
        c.Rect(ox + s * .25, oy + s * .6, ox + s * .75, oy + s * .64, kInk);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // transpose
        Note(c, ox + s * .3, oy + s * .75, s * .3, oy + s * .3, kInk);
        Note(c, ox + s * .68, oy + s * .55, s * .3, oy + s * .1, kBlue);
    });
    p.push_back([page](Canvas& c, double ox, double oy, double s) { // parts
        // Two pages at 0.9 scale: the tinted back one goes first so the white front one overlaps
        // it.
        page(c, ox + s * .12, oy - s * .02, s * .9, Rgb(225, 232, 242));
        page(c, ox - s * .06, oy + s * .1, s * .9, kWhite);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // play
        c.Polygon({{ox + s * .25, oy + s * .12},
                   {ox + s * .25, oy + s * .88},
                   {ox + s * .88, oy + s * .5}},
                  kGreen);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // pause
        c.Rect(ox + s * .22, oy + s * .15, ox + s * .42, oy + s * .85, kGreen);
        c.Rect(ox + s * .58, oy + s * .15, ox + s * .78, oy + s * .85, kGreen);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // stop
        c.RoundRect(ox + s * .2, oy + s * .2, ox + s * .8, oy + s * .8, s * .06, kRed);
    });
    p.push_back([page](Canvas& c, double ox, double oy, double s) { // delete
        page(c, ox, oy, s, kWhite);
        c.Line(ox + s * .3, oy + s * .3, ox + s * .8, oy + s * .85, s * .14, kRed);
        c.Line(ox + s * .8, oy + s * .3, ox + s * .3, oy + s * .85, s * .14, kRed);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // performance
        c.RoundRect(ox + s * .05, oy + s * .12, ox + s * .95, oy + s * .75, s * .06, kInk);
        c.Rect(ox + s * .12, oy + s * .19, ox + s * .88, oy + s * .68, kPaper);
        c.Rect(ox + s * .4, oy + s * .75, ox + s * .6, oy + s * .9, kInk);
        Staff(c, ox + s * .18, ox + s * .82, oy + s * .3, s * .08, s * .04, kInk);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // note
        Note(c, ox + s * .38, oy + s * .75, s * .4, oy + s * .1, kInk);
        c.Line(ox + s * .6, oy + s * .12, ox + s * .85, oy + s * .4, s * .1, kInk);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // keypad
        // Draws a 3 × 3 grid of keys 0.24 * s wide on a 0.3 * s pitch. Only the centre key is
        // blue.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                c.RoundRect(ox + s * (.08 + i * .3), oy + s * (.08 + j * .3),
                            ox + s * (.32 + i * .3), oy + s * (.32 + j * .3), s * .05,
                            j == 1 && i == 1 ? kBlue : kGrey);
    });
    p.push_back([](Canvas& c, double ox, double oy, double s) { // eraser
        c.Polygon({{ox + s * .1, oy + s * .65},
                   {ox + s * .55, oy + s * .15},
                   {ox + s * .9, oy + s * .45},
                   {ox + s * .45, oy + s * .95}},
                  Rgb(235, 120, 140));
        c.Line(ox + s * .3, oy + s * .45, ox + s * .68, oy + s * .78, s * .06, kWhite);
    });
    return p;
}

// The canvas starts clear, so the pictogram's soft edges keep partial alpha in the 32-bit icon.
Canvas IconImage(const Pictogram& picture, int size) {
    Canvas c(size, size, kClear);
    picture(c, 0, 0, size);
    return c;
}

// The program's own icons: a page of music under the glass, in 32 and 16 pixels.
Canvas ProgramIcon(int size, uint32_t back) {
    const double s = size;
    Canvas c(size, size, kClear);
    c.RoundRect(s * .04, s * .04, s * .96, s * .96, s * .16, back);
    c.RoundRect(s * .14, s * .14, s * .72, s * .86, s * .05, kPaper);
    // std::max keeps the staff lines at least one pixel thick. At 16 pixels, 0.035 * s is 0.56,
    // which is raised to 1. At 32 pixels it is 1.12.
    Staff(c, s * .18, s * .68, s * .3, s * .1, std::max(1.0, s * .035), kInk);
    Glass(c, s * .56, s * .56, s * .22, kWhite, 0x5090C8F0);
    return c;
}

// Kind 0 draws a score and kind 1 a scanned page. Any other value draws handwriting.
Canvas DocumentIcon(int size, int kind) {
    const double s = size;
    Canvas c(size, size, kClear);
    c.RoundRect(s * .12, s * .04, s * .88, s * .96, s * .06, kInk);
    c.Rect(s * .17, s * .09, s * .83, s * .91, kind == 1 ? Rgb(236, 233, 226) : kPaper);
    if (kind == 0) { // the score
        Staff(c, s * .22, s * .78, s * .22, s * .07, std::max(1.0, s * .03), kInk);
        Staff(c, s * .22, s * .78, s * .58, s * .07, std::max(1.0, s * .03), kInk);
        Note(c, s * .4, s * .36, s * .07, s * .2, kBlue);
    } else if (kind == 1) { // a scanned page
        for (int i = 0; i < 5; ++i)
            c.Line(s * .22, s * (.25 + i * .06), s * .78, s * (.27 + i * .06),
                   std::max(1.0, s * .025), kGrey);
        c.Rect(s * .17, s * .7, s * .83, s * .78, Rgb(120, 220, 140));
    } else { // handwriting
        Staff(c, s * .22, s * .78, s * .3, s * .08, std::max(1.0, s * .03), kGrey);
        c.Line(s * .3, s * .75, s * .75, s * .3, s * .09, kBlue);
        c.Polygon({{s * .22, s * .85}, {s * .26, s * .7}, {s * .36, s * .8}}, kInk);
    }
    return c;
}

// Barline cells (25 x 27): single, double, final, start repeat, end repeat, both, dashed.
// Copies a picture drawn on a clear canvas onto the transparent colour without soft edges, which
// would show as fringes of that colour.
Canvas OnTransparentColour(const Canvas& picture) {
    // Pixels with alpha of at least 96 become fully opaque in their drawn colour. All others
    // become the transparent colour. No blending happens, so edges stay hard and no magenta fringe
    // appears. Blend keeps the colour unpremultiplied, so forcing the alpha does not darken edges.
    Canvas out(picture.width, picture.height, kMagenta);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.At(x, y);
            if (Alpha(p) >= 96)
                out.At(x, y) = p | 0xFF000000u;
        }
    }
    return out;
}

Canvas BarlineStrip() {
    // Places seven 25-pixel cells side by side. Each cell's grey staff has lines at y = 5, 9, 13,
    // 17 and 21, and each barline spans y 5..21.
    Canvas c(25 * 7, 27, kClear);
    for (int kind = 0; kind < 7; ++kind) {
        const double ox = kind * 25.0;
        Staff(c, ox + 2, ox + 23, 5, 4, 1, Rgb(150, 156, 166));
        // Thin bars are 1 pixel wide and thick bars 3 pixels, both measured from x within the
        // cell.
        auto thin = [&](double x) { c.Rect(ox + x, 5, ox + x + 1, 22, kInk); };
        auto thick = [&](double x) { c.Rect(ox + x, 5, ox + x + 3, 22, kInk); };
        auto dots = [&](double x) {
            // The repeat dots sit at y = 11 and 15, the centres of the two middle spaces.
            c.Ellipse(ox + x, 11, 1.3, 1.3, 0, kInk);
            c.Ellipse(ox + x, 15, 1.3, 1.3, 0, kInk);
        };
        switch (kind) {
        case 0:
            thin(12);
            break;
        case 1:
            thin(10);
            thin(14);
            break;
        case 2:
            thin(9);
            thick(13);
            break;
        case 3:
            thick(8);
            thin(13);
            dots(17);
            break;
        case 4:
            dots(7.5);
            thin(11);
            thick(14);
            break;
        case 5:
            dots(5);
            thin(8.5);
            thick(11);
            thin(15.5);
            dots(19.5);
            break;
        default:
            // Dashes are 2 pixels long, starting every 4 pixels from y = 5.
            for (int y = 5; y < 22; y += 4)
                c.Rect(ox + 12, y, ox + 13, y + 2, kInk);
        }
    }
    return OnTransparentColour(c);
}

// Cursors, drawn black with a white rim on a clear 32 x 32 canvas.
Canvas CursorPicture(int kind) {
    // Each kind number matches a row of the hot-spot table in main. Kinds 11 and above draw the
    // eraser.
    Canvas c(32, 32, kClear);
    // Draws each shape twice: first in white, grown by 2.2, then in black at its plain size. This
    // leaves a white rim about 1.1 pixels wide that SaveCursor keeps as white.
    auto rimmed = [&](const std::function<void(uint32_t, double)>& draw) {
        draw(kWhite, 2.2);
        draw(kBlack, 0);
    };
    auto arrow = [&](uint32_t colour, double grow) {
        // Grow pushes the arrow's vertices outward, so the white copy surrounds the black one. The
        // tip sits near (1, 1), the hot spot for kinds 1 and 8.
        c.Polygon({{1 - grow * .4, 1 - grow},
                   {1 - grow * .4, 17 + grow},
                   {5, 13 + grow * .3},
                   {8, 20 + grow},
                   {11 + grow, 18},
                   {8.5, 12},
                   {13 + grow, 12}},
                  colour);
    };
    switch (kind) {
    case 0: // crosshair
        rimmed([&](uint32_t col, double g) {
            c.Rect(15 - g / 2, 2 - g / 2, 17 + g / 2, 30 + g / 2, col);
            c.Rect(2 - g / 2, 15 - g / 2, 30 + g / 2, 17 + g / 2, col);
        });
        break;
    case 1: // arrow with a plus
        rimmed(arrow);
        rimmed([&](uint32_t col, double g) {
            c.Rect(20 - g / 2, 15 - g / 2, 22 + g / 2, 27 + g / 2, col);
            c.Rect(15 - g / 2, 20 - g / 2, 27 + g / 2, 22 + g / 2, col);
        });
        break;
    case 2: // pencil
        // The pencil's white rim comes from adding g to the thickness. The white stroke drawn
        // after it marks the inside of the body.
        rimmed([&](uint32_t col, double g) { c.Line(3, 29, 26, 6, 5 + g, col); });
        c.Line(7, 25, 24, 8, 2, kWhite);
        break;
    case 3: // drag hand: a fist outline
        rimmed([&](uint32_t col, double g) {
            c.RoundRect(8 - g / 2, 10 - g / 2, 24 + g / 2, 26 + g / 2, 5, col);
        });
        for (int i = 0; i < 3; ++i)
            c.Line(12 + i * 4, 11, 12 + i * 4, 16, 1.2, kWhite);
        break;
    case 4: // up and down
    case 5: // left and right
    case 6: // four ways
        rimmed([&](uint32_t col, double g) {
            auto vertical = [&] {
                c.Rect(15 - g / 2, 5, 17 + g / 2, 27, col);
                c.Polygon({{16, 1 - g}, {10 - g, 8 + g / 2}, {22 + g, 8 + g / 2}}, col);
                c.Polygon({{16, 31 + g}, {10 - g, 24 - g / 2}, {22 + g, 24 - g / 2}}, col);
            };
            auto horizontal = [&] {
                c.Rect(5, 15 - g / 2, 27, 17 + g / 2, col);
                c.Polygon({{1 - g, 16}, {8 + g / 2, 10 - g}, {8 + g / 2, 22 + g}}, col);
                c.Polygon({{31 + g, 16}, {24 - g / 2, 10 - g}, {24 - g / 2, 22 + g}}, col);
            };
            // Kind 4 draws only the vertical arrow, kind 5 only the horizontal one, and kind 6
            // both.
            if (kind != 5)
                vertical();
            if (kind != 4)
                horizontal();
        });
        break;
    case 7: // magnifier
        rimmed([&](uint32_t col, double g) {
            c.Ring(12, 12, 9 + g / 2, 3 + g, col);
            c.Line(18, 18, 28, 28, 4 + g, col);
        });
        break;
    case 8: // arrow with a page
        rimmed(arrow);
        rimmed([&](uint32_t col, double g) {
            c.Rect(16 - g / 2, 16 - g / 2, 27 + g / 2, 30 + g / 2, col);
        });
        // This white rectangle is drawn after the rimmed page, so the page shows as a black frame
        // with a white inside.
        c.Rect(18, 18, 25, 28, kWhite);
        break;
    case 9: // no drop
        rimmed([&](uint32_t col, double g) {
            c.Ring(16, 16, 12 + g / 2, 3.5 + g, col);
            c.Line(8, 8, 24, 24, 3.5 + g, col);
        });
        break;
    case 10: // pen nib
        rimmed([&](uint32_t col, double g) {
            c.Polygon(
                {{2, 30}, {6 - g, 18 - g}, {22 + g, 2 - g}, {30 + g, 10 + g}, {14 + g, 26 + g}},
                col);
        });
        c.Line(4, 28, 12, 20, 1, kWhite);
        break;
    default: // eraser
        rimmed([&](uint32_t col, double g) {
            c.Polygon({{4 - g, 20}, {18, 5 - g}, {29 + g, 15}, {15, 30 + g}}, col);
        });
        c.Polygon({{7, 20}, {12, 15}, {21, 24}, {16, 28}}, kWhite);
    }
    return c;
}

// Toolbar image-list strip of 18 x 18 cells on the transparent colour.
Canvas ToolbarStrip(const std::vector<Pictogram>& pictures, bool highlighted) {
    // Each cell is 18 pixels wide, and the pictogram is drawn at 16 with a 1-pixel margin.
    Canvas c(18 * int(pictures.size()), 18, kClear);
    for (size_t i = 0; i < pictures.size(); ++i) {
        // In the highlighted strip, an opaque light-blue rounded backing goes under each
        // pictogram. OnTransparentColour keeps its soft corner pixels whenever their alpha is at
        // least 96.
        if (highlighted)
            c.RoundRect(i * 18.0, 0, i * 18.0 + 18, 18, 3, 0xFFDCE8F8);
        pictures[i](c, i * 18.0 + 1, 1, 16);
    }
    return OnTransparentColour(c);
}

} // namespace

int main(int argc, char** argv) {
    // Exactly two folder arguments are required. Otherwise the program prints the usage line and
    // exits with status 2.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_pictures RESOURCE_FOLDER PICTURE_FOLDER\n");
        return 2;
    }
    const std::string resources = argv[1];
    const std::string pictures = argv[2];

    // The two textures differ only in base colour, grain strength (16 against 10) and seed. Each
    // seed also seeds the next two noise layers.
    SaveBmp24(resources + "/InputRegionTexture.bmp", Texture(Rgb(226, 224, 218), 16, 11));
    SaveBmp24(resources + "/ScoreRegionTexture.bmp", Texture(Rgb(250, 247, 240), 10, 23));

    SaveBmp24(pictures + "/splash.bmp", Splash());
    PaletteBitmap(pictures + "/palette.bmp");
    SaveBmp24(pictures + "/barlines.bmp", BarlineStrip());
    const std::vector<Pictogram> library = Pictograms();
    SaveBmp24(pictures + "/toolbar.bmp", ToolbarStrip(library, false));
    SaveBmp24(pictures + "/toolbar_hot.bmp", ToolbarStrip(library, true));
    // This is a plain 8 × 8 tile of one opaque colour.
    Canvas keypadBack(8, 8, Rgb(236, 238, 242));
    SaveBmp24(pictures + "/keypad_back.bmp", keypadBack);

    // The two-size files hold the 32-pixel image first and the 16-pixel image second. The small
    // files hold only the 16-pixel image.
    SaveIcon(pictures + "/program.ico", {ProgramIcon(32, kBlue), ProgramIcon(16, kBlue)});
    SaveIcon(pictures + "/program_small.ico", {ProgramIcon(16, kBlue)});
    SaveIcon(pictures + "/score.ico", {DocumentIcon(32, 0), DocumentIcon(16, 0)});
    SaveIcon(pictures + "/score_small.ico", {DocumentIcon(16, 0)});
    SaveIcon(pictures + "/scanned.ico", {DocumentIcon(32, 1), DocumentIcon(16, 1)});
    SaveIcon(pictures + "/handwriting.ico", {DocumentIcon(32, 2), DocumentIcon(16, 2)});
    // Writes one 16-pixel icon per pictogram, numbered from 0 in the same order as the toolbar
    // cells.
    for (size_t i = 0; i < library.size(); ++i)
        SaveIcon(pictures + "/tool" + std::to_string(i) + ".ico", {IconImage(library[i], 16)});

    // Rows give the hot spot (x, y) of each cursor kind 0..11. For example, (3, 29) is the
    // pencil's tip and (12, 12) the magnifier ring's centre.
    const int hotSpots[12][2] = {{16, 16}, {1, 1},   {3, 29}, {16, 16}, {16, 16}, {16, 16},
                                 {16, 16}, {12, 12}, {1, 1},  {16, 16}, {2, 30},  {5, 21}};
    for (int kind = 0; kind < 12; ++kind)
        SaveCursor(pictures + "/cursor" + std::to_string(kind) + ".cur", CursorPicture(kind),
                   hotSpots[kind][0], hotSpots[kind][1]);
    return 0;
}
