/*
 * Opens the default X display and reads the root window's _NET_SUPPORTING_WM_CHECK property. It
 * reports true only when that property holds exactly one window-typed item. Once the display has
 * opened, it is closed again on every path.
 */
#include "tests/shell/win32/window_manager_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool WindowManagerRunning() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool named =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) == Success &&
        type == XA_WINDOW && items == 1;
    if (data != nullptr)
        XFree(data);
    XCloseDisplay(display);
    return named;
}
