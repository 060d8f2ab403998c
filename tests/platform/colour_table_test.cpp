/*
 * Tests the drawing colour table. A display depth is chosen from the colour count, and each table
 * entry gets its colour at each depth from the system button colours. It also tests the DIB
 * colours derived from that table, the ARGB conversion and the themed button bitmap choice.
 * Colours are 0xBBGGRR values, with red in the low byte.
 */
#include "platform/colour_table.h"

#include <gtest/gtest.h>

namespace {

// Classic Windows greys: face RGB(212, 208, 200).
const SystemButtonColours kClassic = {0xC8D0D4, 0xFFFFFF, 0x808080, 0x000000, 0x808080};

TEST(ColourTable, DisplayDepthFollowsNumColours) {
    // A count of -1 means true colour; 20 and 256 both give a palette, while 16 gives the
    // sixteen-colour set.
    EXPECT_EQ(DisplayDepthFromNumColours(-1), DisplayDepth::TrueColour);
    EXPECT_EQ(DisplayDepthFromNumColours(256), DisplayDepth::Palette);
    EXPECT_EQ(DisplayDepthFromNumColours(20), DisplayDepth::Palette);
    EXPECT_EQ(DisplayDepthFromNumColours(16), DisplayDepth::SixteenColours);
}

TEST(ColourTable, EntriesPerDisplayDepth) {
    struct Case {
        DisplayDepth depth;
        int32_t number;
        uint32_t colour;
    };
    // Some entries differ by depth; entries 22 and 31 are 0 and entry 16 equals kClassic.face at
    // true colour.
    const Case cases[] = {
        {DisplayDepth::TrueColour, 12, 0xDAE5F2},
        {DisplayDepth::Palette, 12, 0xFFFFFF},
        {DisplayDepth::TrueColour, 15, 0xFAAAB4},
        {DisplayDepth::Palette, 15, 0xFF0000},
        {DisplayDepth::SixteenColours, 9, 0x00FFFF},
        {DisplayDepth::SixteenColours, 2, 0xC0C0C0},
        {DisplayDepth::TrueColour, 27, 0xEFE0E0},
        {DisplayDepth::Palette, 27, 0x000000},
        {DisplayDepth::TrueColour, 16, 0xC8D0D4},
        {DisplayDepth::TrueColour, 20, 0x000000},
        {DisplayDepth::TrueColour, 22, 0},
        {DisplayDepth::TrueColour, 31, 0},
        // The second set is the same everywhere before matching.
        {DisplayDepth::SixteenColours, 44, 0xDAE5ED},
        {DisplayDepth::TrueColour, 63, 0x800080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Each case fills a fresh table, so the cases do not affect one another.
        uint32_t table[kDrawColourCount];
        FillDrawColourTable(c.depth, kClassic, table);
        EXPECT_EQ(table[c.number], c.colour);
    }
}

TEST(ColourTable, LightenedFaceOnlyOnTrueColour) {
    uint32_t table[kDrawColourCount];
    FillDrawColourTable(DisplayDepth::TrueColour, kClassic, table);
    // (2c + 255) / 3 of 212, 208, 200.
    EXPECT_EQ(table[19], 226u | (223u << 8) | (218u << 16));
    FillDrawColourTable(DisplayDepth::Palette, kClassic, table);
    // On a palette display, entry 19 is the face colour unchanged.
    EXPECT_EQ(table[19], kClassic.face);
}

TEST(ColourTable, DibColoursCarryTableRampAndPaper) {
    uint32_t table[kDrawColourCount];
    FillDrawColourTable(DisplayDepth::TrueColour, kClassic, table);
    DibColour dib[kDibColourCount];
    // The DIB colours are built from the filled table, and blue and red are split back out of each
    // 0xBBGGRR entry.
    FillDrawDibColours(table, dib);
    // Entry 11 is red 0x0000DD: blue 0, green 0, red 0xDD.
    EXPECT_EQ(dib[11].red, 0xDD);
    EXPECT_EQ(dib[11].blue, 0);
    // Entry 1 is the paper white of page images.
    EXPECT_EQ(dib[1].red, 0xE9);
    EXPECT_EQ(dib[1].green, 0xE6);
    EXPECT_EQ(dib[1].blue, 0xE0);
    // The ramp: black at 64, (238 * 31) / 32 and (206 * 31) / 32 at 95.
    EXPECT_EQ(dib[64].red, 0);
    // The products are truncated: 7378/32 gives 230 and 6386/32 gives 199.
    EXPECT_EQ(dib[95].red, 230);
    EXPECT_EQ(dib[95].green, 230);
    EXPECT_EQ(dib[95].blue, 199);
    // Entries after the ramp are zero.
    EXPECT_EQ(dib[96].red, 0);
    EXPECT_EQ(dib[255].blue, 0);
}

TEST(ColourTable, ArgbAndButtonBitmapChoice) {
    // Red and blue are swapped and alpha goes on top: 0x00332211 becomes 0x80112233.
    EXPECT_EQ(ArgbFromColour(0x00332211, 0x80), 0x80112233u);
    // With the first flag set, the classic face and shadow give false, while a different face or a
    // different shadow gives true; with the flag clear, the result is false.
    EXPECT_FALSE(UseThemedButtonBitmaps(true, 0xC8D0D4, 0xFFFFFF, 0x808080));
    EXPECT_TRUE(UseThemedButtonBitmaps(true, 0xD8E9EC, 0xFFFFFF, 0x808080));
    EXPECT_TRUE(UseThemedButtonBitmaps(true, 0xC8D0D4, 0xFFFFFF, 0x707070));
    EXPECT_FALSE(UseThemedButtonBitmaps(false, 0xD8E9EC, 0xFFFFFF, 0x808080));
}

} // namespace
