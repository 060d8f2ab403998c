/*
 * Grabs a rectangle of the X root window and returns it as packed 8-bit RGB, row by row, three
 * bytes per pixel. CaptureScreenRect clips the rectangle to the screen and writes the clipped
 * width and height back through its references. It fails when the display cannot be opened or no
 * part of the rectangle is on the screen. Channel takes each colour out of a pixel by the image's
 * mask and scales it to 0–255.
 */
#include "tests/shell/win32/screen_capture_x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The shift that brings a colour mask's lowest set bit to bit 0, and the mask's top value.
int MaskShift(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

uint8_t Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask would make top zero, so that case returns 0 before the division.
    if (mask == 0)
        return 0;
    // For a 5-bit mask 0xF800 the shift is 11 and top is 31, so a value of 31 gives 255 and 16
    // gives 16 × 255 / 31 = 131.
    const unsigned long value = (pixel & mask) >> MaskShift(mask);
    const unsigned long top = mask >> MaskShift(mask);
    return static_cast<uint8_t>(value * 255 / top);
}

} // namespace

bool CaptureScreenRect(int x, int y, int& width, int& height, std::vector<uint8_t>& rgb) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    // Keep the rectangle on the screen.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    // The right and bottom edges are clipped after the left and top: x 1000 with width 100 on a
    // 1024-wide screen gives width 24.
    width = x + width > attributes.width ? attributes.width - x : width;
    height = y + height > attributes.height ? attributes.height - y : height;
    XImage* image = width > 0 && height > 0
                        ? XGetImage(display, root, x, y, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), AllPlanes, ZPixmap)
                        : nullptr;
    if (image == nullptr) {
        XCloseDisplay(display);
        return false;
    }
    rgb.clear();
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            rgb.push_back(Channel(pixel, image->red_mask));
            rgb.push_back(Channel(pixel, image->green_mask));
            rgb.push_back(Channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}
