#include "shell/portable/key_codes.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyCodes, VirtualKeysBecomeProgramCodes) {
    const struct {
        int32_t vk;
        bool ctrl, shift, alt;
        int32_t code;
    } cases[] = {
        {0x26, false, false, false, 399},       // Up
        {0x26, false, true, false, 415},        // Shift+Up is Page Up's code
        {0x21, false, false, false, 415},       // Page Up
        {0x24, true, false, false, 62},         // Ctrl+Home
        {0x24, false, false, false, 30},        // Home
        {0x61, false, false, false, 65},        // numeric keypad 1 arrives as "A"
        {0x6F, false, false, false, 79},        // numeric keypad divide
        {'A', true, true, false, 65 + 1536},    // Ctrl+Shift+A
        {'A', false, false, true, 65 + 2048},   // Alt+A
        {'5', true, false, false, 53 + 512},    // Ctrl+5
        {'5', false, true, false, 53 + 1024},   // Shift+5
        {0x70, false, true, false, 385 + 16},   // Shift+F1
        {0x7B, true, false, false, 460 + 32},   // Ctrl+F12
        {0x2D, false, false, true, 461 + 2048}, // Alt+Insert
        {0x2E, false, false, false, 127},       // Delete
        {0x1B, false, false, false, 27},        // Escape
        {0x09, false, false, false, 394},       // Tab
        {0xBC, true, false, false, 0xBC},       // other keys keep their value
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TranslateKeyCode(c.vk, c.ctrl, c.shift, c.alt), c.code)
            << c.vk << (c.ctrl ? " ctrl" : "") << (c.shift ? " shift" : "")
            << (c.alt ? " alt" : "");
    }
}

} // namespace
