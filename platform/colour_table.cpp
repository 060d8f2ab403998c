/*
 * Builds the 64 drawing colours for the display's depth, then the 256-entry colour table of 8-bit
 * images from them. FillDrawColourTable zeroes the table and takes entries 0-15 and 24-28 from the
 * depth's column of kDisplayColours. It fills 16-21 from the system button colours and 32-63 from
 * kSecondSet, leaving 22, 23 and 29-31 at 0. FillDrawDibColours converts those 64 entries to
 * blue-green-red order, replaces entry 1 with paper white and adds a 32-step ramp.
 */
#include "platform/colour_table.h"

namespace {

// Entries 0-15 and 24-28 per display depth: true colour, palette, 16 colours.
struct DepthColours {
    int32_t number;
    uint32_t trueColour;
    uint32_t palette;
    uint32_t sixteen;
};
// Each entry's number is its table index, so the gaps in the numbers are left to
// FillDrawColourTable.
constexpr DepthColours kDisplayColours[] = {
    {0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},  {1, 0xD8D8D8, 0xC0C0C0, 0xC0C0C0},
    {2, 0xAAAAAA, 0x808080, 0xC0C0C0},  {3, 0x999999, 0x999999, 0xA0A0A0},
    {4, 0x777777, 0x777777, 0x808080},  {5, 0x555555, 0x555555, 0x808080},
    {6, 0x333333, 0x333333, 0x808080},  {7, 0x000000, 0x000000, 0x000000},
    {8, 0x800000, 0x800000, 0x800000},  // dark blue
    {9, 0x00EEEE, 0x00EEEE, 0x00FFFF},  // yellow
    {10, 0x229922, 0x229922, 0x00FF00}, // green
    {11, 0x0000DD, 0x0000DD, 0x0000FF}, // red
    {12, 0xDAE5F2, 0xFFFFFF, 0xFFFFFF}, // cream
    {13, 0x008855, 0x008855, 0x008000}, // army green
    {14, 0x00BBFF, 0x00BBFF, 0x008080}, // orange
    {15, 0xFAAAB4, 0xFF0000, 0xFF0000}, // light blue
    {24, 0xBBFFFF, 0xBBFFFF, 0xBBFFFF}, {25, 0xFFBB00, 0xFFBB00, 0xFFBB00},
    {26, 0xFF00FF, 0xFF00FF, 0xFF00FF}, {27, 0xEFE0E0, 0x000000, 0x000000},
    {28, 0x555555, 0x000000, 0x000000},
};

// The second set, the same on every display before matching.
constexpr uint32_t kSecondSet[32] = {
    0xFFFFFF, 0xC0C0C0, 0xA0A0A0, 0xA0A0A0, 0x808080, 0x808080, 0x808080, 0x000000,
    0x800000, 0x00FFFF, 0x00FF00, 0x0000FF, 0xDAE5ED, 0x008000, 0x008080, 0xFAAAB4,
    0x000080, 0x778BDB, 0xC88278, 0xF9697A, 0x808080, 0x404040, 0xA0A0FF, 0x000090,
    0xFF6E3C, 0x00C833, 0x0099FF, 0xDB7BFF, 0x8C0E0E, 0x007120, 0x0060A0, 0x800080,
};

// The classic system greys: face RGB(212, 208, 200), white highlight, grey shadow.
constexpr uint32_t kClassicFace = 0xC8D0D4;
constexpr uint32_t kClassicHighlight = 0xFFFFFF;
constexpr uint32_t kClassicShadow = 0x808080;

// The paper white of 8-bit page images (entry 1): red 0xE9, green 0xE6, blue 0xE0.
constexpr DibColour kPaperWhite = {0xE0, 0xE6, 0xE9, 0};
// The ramp takes entries 64-95, just above the 64 drawing colours.
constexpr int32_t kRampFirst = 64;
constexpr int32_t kRampLength = 32;

constexpr uint32_t Red(uint32_t c) {
    return c & 0xFF;
}
constexpr uint32_t Green(uint32_t c) {
    return (c >> 8) & 0xFF;
}
constexpr uint32_t Blue(uint32_t c) {
    return (c >> 16) & 0xFF;
}
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}

// 0x0000DD (red) becomes blue 0, green 0, red 0xDD.
DibColour ToDib(uint32_t c) {
    return {static_cast<uint8_t>(Blue(c)), static_cast<uint8_t>(Green(c)),
            static_cast<uint8_t>(Red(c)), 0};
}

} // namespace

DisplayDepth DisplayDepthFromNumColours(int32_t numColours) {
    // NUMCOLORS is -1 beyond 256 colours. For example, 16 gives SixteenColours and 256 gives
    // Palette.
    if (numColours < 0)
        return DisplayDepth::TrueColour;
    return numColours <= 16 ? DisplayDepth::SixteenColours : DisplayDepth::Palette;
}

uint32_t LightenButtonFace(uint32_t face) {
    // Each channel moves a third of the way toward 255: face 0xC8D0D4 (212, 208, 200) becomes red
    // 226, green 223, blue 218.
    auto lighten = [](uint32_t c) { return (2 * c + 255) / 3; };
    return Rgb(lighten(Red(face)), lighten(Green(face)), lighten(Blue(face)));
}

void FillDrawColourTable(DisplayDepth depth, const SystemButtonColours& system,
                         uint32_t table[kDrawColourCount]) {
    // Zeroing first keeps entries 22, 23 and 29-31, which nothing below sets, defined.
    for (int32_t i = 0; i < kDrawColourCount; ++i)
        table[i] = 0;
    for (const DepthColours& entry : kDisplayColours) {
        switch (depth) {
        case DisplayDepth::TrueColour:
            table[entry.number] = entry.trueColour;
            break;
        case DisplayDepth::Palette:
            table[entry.number] = entry.palette;
            break;
        case DisplayDepth::SixteenColours:
            table[entry.number] = entry.sixteen;
            break;
        }
    }
    table[16] = system.face;
    table[17] = system.highlight;
    table[18] = system.shadow;
    // Palette displays cannot show the lightened face; they take the face itself.
    table[19] = depth == DisplayDepth::TrueColour ? LightenButtonFace(system.face) : system.face;
    table[20] = system.text;
    table[21] = system.grayText;
    for (int32_t i = 0; i < 32; ++i)
        table[kDisplayMatchedColourFirst + i] = kSecondSet[i];
}

void FillDrawDibColours(const uint32_t table[kDrawColourCount], DibColour dib[kDibColourCount]) {
    for (int32_t i = 0; i < kDrawColourCount; ++i)
        dib[i] = ToDib(table[i]);
    dib[1] = kPaperWhite;
    for (int32_t k = 0; k < kRampLength; ++k) {
        // Step k scales red and green by 238/32 and blue by 206/32, so k 0 is black and k 31 is
        // red and green 230, blue 199.
        auto redGreen = static_cast<uint8_t>((238 * k) / 32);
        auto blue = static_cast<uint8_t>((206 * k) / 32);
        dib[kRampFirst + k] = {blue, redGreen, redGreen, 0};
    }
    // Entries 96-255 are black.
    for (int32_t i = kRampFirst + kRampLength; i < kDibColourCount; ++i)
        dib[i] = {0, 0, 0, 0};
}

uint32_t ArgbFromColour(uint32_t colour, uint8_t alpha) {
    // Red moves to bits 16-23 and blue to bits 0-7: 0x0000DD with alpha 255 gives 0xFFDD0000.
    return (static_cast<uint32_t>(alpha) << 24) | (Red(colour) << 16) | (Green(colour) << 8) |
           Blue(colour);
}

bool UseThemedButtonBitmaps(bool nt51OrLater, uint32_t face, uint32_t highlight, uint32_t shadow) {
    return nt51OrLater &&
           (face != kClassicFace || highlight != kClassicHighlight || shadow != kClassicShadow);
}
