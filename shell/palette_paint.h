#pragma once
// One paint of a window on the shared drawing state: the paint lock held, BeginPaint, the
// program palette selected on palette displays; all released when the holder goes.

#include <windows.h>

#include "platform/win32/draw_state_win32.h"

class PalettePaint {
public:
    explicit PalettePaint(HWND window) : window_(window) {
        dc_ = BeginPaint(window, &paint_);
        if (ProgramPalette != nullptr)
            oldPalette_ = SelectPalette(dc_, ProgramPalette, FALSE);
    }
    ~PalettePaint() {
        if (oldPalette_ != nullptr)
            SelectPalette(dc_, oldPalette_, FALSE);
        EndPaint(window_, &paint_);
    }
    PalettePaint(const PalettePaint&) = delete;
    PalettePaint& operator=(const PalettePaint&) = delete;

    HDC dc() const { return dc_; }

private:
    DrawMutexHold lock_;
    HWND window_;
    PAINTSTRUCT paint_ = {};
    HDC dc_ = nullptr;
    HPALETTE oldPalette_ = nullptr;
};
