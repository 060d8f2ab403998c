#pragma once
// The shared drawing globals: the current device context, colour, alpha and point that every
// drawing primitive uses, the numbered drawing colours, the cursors and button bitmaps, and the
// paint lock. InitDrawing fills them at start-up, after the frame window and the palette exist.

#include <windows.h>

// The drawing globals are named DrawState throughout the program; the system's DrawState
// function is reached by its wide name (UniDrawState).
#undef DrawState

#include "platform/colour_table.h"

#include <cstdint>

struct DrawStateRecord {
    HDC deviceContext; // the DC every primitive draws on
    COLORREF colour;   // pens, brushes and GDI+ colours
    BYTE alpha;        // combined with colour for GDI+ (255 at start)
    BYTE handwritingAlpha;
    int32_t currentX; // the current point as stored for GDI: y already negated
    int32_t currentY;
    // The drawing "screen" (UpdateScreenMetrics): size in pixels, resolution value and unit
    // scales; the x unit scale is also the step of slur thicknesses.
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t screenResolution;
    int32_t unitScaleX;
    int32_t unitScaleY;
};
extern DrawStateRecord DrawState;

// The program's logical palette for displays of 256 colours or fewer (made at start-up).
extern HPALETTE ProgramPalette;
// Every paint on the shared DC, on any thread, holds this mutex (DrawMutexHold).
extern HANDLE DrawMutex;

extern COLORREF DrawColourTable[kDrawColourCount];
extern RGBQUAD DrawDibColours[kDibColourCount];

// The cursors InitDrawing loads, each kept for the windows that select it.
struct DrawCursorSet {
    HCURSOR arrow;       // every window's default
    HCURSOR editorArrow; // the score editor's own arrow
    HCURSOR sizeAll, sizeNorthSouth, sizeWestEast, sizeNorthEastSouthWest, sizeNorthWestSouthEast;
    HCURSOR hand;
    HCURSOR scoreView[5];   // program cursors 109, 148, 206, 210, 211
    HCURSOR editor;         // 149
    HCURSOR handwriting[2]; // 564, 565
    HCURSOR pageList[2];    // 208, 209
    HCURSOR spare[2];       // 150, 212: loaded and released only
};
extern DrawCursorSet DrawCursors;

// 40 DIB sections, then the ten device bitmaps, then the ten of the button colour set.
constexpr int32_t kButtonBitmapCount = 60;
extern HBITMAP ButtonBitmaps[kButtonBitmapCount];

void InitDrawing();
void LoadButtonBitmaps();
// Destroys the eleven program cursors and the hand before the font manager is rebuilt (which
// calls InitDrawing again).
void DestroyDrawingCursors();
// Deletes the button bitmaps at shutdown.
void FreeButtonBitmaps();
// The red, green and blue of the display palette's entry nearest to colour; the colour itself
// when there is no palette.
COLORREF NearestPaletteColour(COLORREF colour);
// Text on the current DC with a one-pixel halo of RGB(246, 241, 237); leaves colour as the DC's
// text colour.
void DrawHaloText(int32_t x, int32_t y, const WCHAR* text, COLORREF colour);
void SetArrowCursor();
void SetCursorTo(HCURSOR cursor);
void ShowArrowCursor();
void ShowWaitCursor();

// The paint lock, waited for without time-out. The mutex is made on first use when InitDrawing
// has not run yet. A thread may take it again while it holds it.
void LockDrawMutex();
void UnlockDrawMutex();
class DrawMutexHold {
public:
    DrawMutexHold() { LockDrawMutex(); }
    ~DrawMutexHold() { UnlockDrawMutex(); }
    DrawMutexHold(const DrawMutexHold&) = delete;
    DrawMutexHold& operator=(const DrawMutexHold&) = delete;
};
