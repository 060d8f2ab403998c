#pragma once
// The numbered drawing colours and the colour table of 8-bit images, computed from what the
// display can show. Colours are COLORREF values throughout: 0x00BBGGRR.

#include <cstdint>

constexpr int32_t kDrawColourCount = 64;
// The second set (32-63) is matched to the display before use.
constexpr int32_t kDisplayMatchedColourFirst = 32;
constexpr int32_t kDibColourCount = 256;

// What the display can show, from the NUMCOLORS device capability.
enum class DisplayDepth : uint8_t {
    TrueColour,     // more than 256 colours (NUMCOLORS -1)
    Palette,        // 256 colours or fewer, through the program's palette
    SixteenColours, // 16 colours or fewer
};
DisplayDepth DisplayDepthFromNumColours(int32_t numColours);

// The system colours the table takes over.
struct SystemButtonColours {
    uint32_t face;
    uint32_t highlight;
    uint32_t shadow;
    uint32_t text;
    uint32_t grayText;
};

// Fills all 64 entries: 0-31 for the display, 32-63 with the second set before matching.
void FillDrawColourTable(DisplayDepth depth, const SystemButtonColours& system,
                         uint32_t table[kDrawColourCount]);

// The button face lightened for highlights: each channel c becomes (2c + 255) / 3.
uint32_t LightenButtonFace(uint32_t face);

// One RGBQUAD: blue, green, red, reserved.
struct DibColour {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};

// The colour table of 8-bit page images: the 64 drawing colours (entry 1 a warm paper white),
// a ramp from black to pale yellow-grey at 64-95, zeros above.
void FillDrawDibColours(const uint32_t table[kDrawColourCount], DibColour dib[kDibColourCount]);

// The GDI+ colour of a COLORREF: alpha in bits 24-31, then red, green, blue.
uint32_t ArgbFromColour(uint32_t colour, uint8_t alpha);

// True when the themed set of the ten button bitmaps suits the system's button colours: on
// Windows XP and later whenever face, highlight or shadow differ from the classic greys.
bool UseThemedButtonBitmaps(bool nt51OrLater, uint32_t face, uint32_t highlight, uint32_t shadow);
