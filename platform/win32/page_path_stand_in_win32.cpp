// Stand-in for the page store's current image path as the Win32 layer asks for it (the progress
// window's title), until the page views provide it: none. A file of its own, so that a test can
// give its own path. A plain definition: the owner deletes it in the commit that brings its own.

#include "platform/win32/window_globals.h"

const WCHAR* GetCurrentImagePath() {
    return L"";
}
