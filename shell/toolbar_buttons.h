#pragma once
// One button of a toolbar's or the keypad's set: where it lies, what it shows, its state and
// what pressing it does. The toolbars draw and hit-test their sets; the frame shades buttons by
// kind or by index.

#include <windows.h>

#include <cstdint>

constexpr int32_t kToolbarLabelUnits = 64;

// Kinds of the button kind table that the frame shades by kind: they carry no command.
constexpr int32_t kPreviousScorePageKind = 19;
constexpr int32_t kNextScorePageKind = 20;

struct ToolbarButton {
    int32_t x, y;          // top-left corner in the window's client coordinates
    int32_t width, height; // pixels; keypad buttons hold width - 1 and height - 1
    int32_t gap;           // space left before the button when the set was laid out
    HICON image;           // 16 x 16, null for none
    int32_t keypadCode;    // -1 for toolbar buttons; a keypad button's symbol or control code
    WCHAR label[kToolbarLabelUnits];
    uint8_t inUse;
    // 0 normal, 1 hover, 2 pressed, 3 shaded, 4 separator, 5 text label, 6 selected; a button is
    // hit-tested in states 0, 1, 2 and 6.
    int16_t state;
    int16_t behaviour; // 0 push button, 2 latching, 3 auto-repeat
    int32_t colour;    // drawing colour number of a keypad symbol
    uint8_t part;      // a button with a drop-down beside it: part 1 of 2 and part 2 of 2
    uint8_t partCount;
    int32_t kind;    // row of the button kind table
    int32_t command; // posted to the frame; 0 for none
    int16_t tooltip; // string id of the tooltip; a keypad button's index
};
