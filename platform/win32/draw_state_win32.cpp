/*
 * Keeps the drawing globals that every primitive reads, and sets them up. InitDrawing reads the
 * display's depth and the system button colours. It fills the numbered colour table, matching its
 * later entries to the display or the program palette, and builds the DIB colours from the matched
 * table. It then loads the cursors and button bitmaps and makes the paint mutex. Draw_SetColour,
 * Draw_SetColourRGB and Draw_SetAlpha change DrawState between primitives, and LockDrawMutex and
 * UnlockDrawMutex bracket painting on any thread.
 */
#include "platform/win32/draw_state_win32.h"

#include "platform/draw_primitives.h"
#include "platform/os_decision.h"
#include "platform/win32/uni_wrappers.h"
#include "platform/win32/window_globals.h"

// Starts with no DC, colour 0 (black) and both alphas at 255. The current point and screen size
// start at zero, the resolution value at 90 and the unit scales at 1.
DrawStateRecord DrawState = {nullptr, 0, 255, 255, 0, 0, 0, 0, 90, 1, 1};
// While this is null, NearestPaletteColour returns every colour unchanged.
HPALETTE ProgramPalette = nullptr;
// EnsureDrawMutex makes this on first use, from InitDrawing or from the first LockDrawMutex.
HANDLE DrawMutex = nullptr;
COLORREF DrawColourTable[kDrawColourCount] = {};
RGBQUAD DrawDibColours[kDibColourCount] = {};
DrawCursorSet DrawCursors = {};
// Slots 0 to 39 hold the DIB sections, 40 to 49 the device bitmaps, and 50 to 59 the themed or
// classic set.
HBITMAP ButtonBitmaps[kButtonBitmapCount] = {};

namespace {

// Button bitmaps by resource number: the toolbar and keypad skins and symbols as DIB sections,
// then the ten device bitmaps, then the ten whose look follows the system's button colours.
constexpr int32_t kDibSectionBitmaps[40] = {353, 354, 421, 422, 355, 356, 358, 359, 423, 424,
                                            360, 362, 363, 425, 426, 351, 365, 366, 367, 368,
                                            369, 370, 371, 372, 373, 374, 375, 376, 377, 378,
                                            364, 386, 385, 382, 387, 384, 383, 420, 419, 650};
// These are loaded with UniLoadBitmap rather than as DIB sections.
constexpr int32_t kDeviceBitmaps[10] = {391, 389, 393, 395, 397, 402, 400, 404, 406, 408};
// The themed and classic tables are alternatives for the same ten slots; UseThemedButtonBitmaps
// picks one of them.
constexpr int32_t kThemedBitmaps[10] = {409, 413, 411, 410, 412, 414, 418, 416, 415, 417};
constexpr int32_t kClassicBitmaps[10] = {390, 398, 392, 394, 396, 401, 399, 403, 405, 407};

// The halo behind text drawn over page images.
constexpr COLORREF kHaloColour = RGB(246, 241, 237);

// The system cursor ids are numbers in the A form's type.
HCURSOR SystemCursor(LPCSTR id) {
    // Only the integer id inside the pointer reaches LoadCursorW; no text is read through it.
    return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(id));
}
HCURSOR ProgramCursor(int32_t id) {
    return UniLoadCursor(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
}

// Both arrow fields get the same system arrow, while the program cursors come from the
// executable's own resources.
void LoadCursors() {
    DrawCursorSet& c = DrawCursors;
    c.arrow = SystemCursor(IDC_ARROW);
    c.editorArrow = SystemCursor(IDC_ARROW);
    c.sizeAll = SystemCursor(IDC_SIZEALL);
    c.sizeNorthSouth = SystemCursor(IDC_SIZENS);
    c.sizeWestEast = SystemCursor(IDC_SIZEWE);
    c.sizeNorthEastSouthWest = SystemCursor(IDC_SIZENESW);
    c.sizeNorthWestSouthEast = SystemCursor(IDC_SIZENWSE);
    c.hand = SystemCursor(IDC_HAND);
    // Loaded so the system has them ready; the program never selects them itself.
    SystemCursor(IDC_APPSTARTING);
    SystemCursor(IDC_IBEAM);
    const int32_t scoreView[5] = {109, 148, 206, 210, 211};
    for (int32_t i = 0; i < 5; ++i)
        c.scoreView[i] = ProgramCursor(scoreView[i]);
    c.editor = ProgramCursor(149);
    c.handwriting[0] = ProgramCursor(564);
    c.handwriting[1] = ProgramCursor(565);
    c.pageList[0] = ProgramCursor(208);
    c.pageList[1] = ProgramCursor(209);
    c.spare[0] = ProgramCursor(150);
    c.spare[1] = ProgramCursor(212);
}

// NUMCOLORS is -1 on displays of more than 8 bits per pixel, where the system finds nearest
// colours itself.
bool MatchesByNearestColour(HDC dc) {
    return GetDeviceCaps(dc, NUMCOLORS) == -1;
}

// A null DC leaves the colour as it is. A deep display uses GetNearestColor and keeps the colour
// when that fails, and any other display goes through the program palette.
COLORREF MatchToDisplay(HDC dc, COLORREF colour) {
    if (dc == nullptr)
        return colour;
    if (MatchesByNearestColour(dc)) {
        COLORREF nearest = GetNearestColor(dc, colour);
        return nearest == CLR_INVALID ? colour : nearest;
    }
    return NearestPaletteColour(colour);
}

// Several threads may find the mutex missing at once. The compare-exchange stores only the first
// handle made, and each later handle is closed, so all threads share one mutex.
HANDLE EnsureDrawMutex() {
    if (DrawMutex == nullptr) {
        HANDLE made = UniCreateMutex();
        if (InterlockedCompareExchangePointer(&DrawMutex, made, nullptr) != nullptr)
            CloseHandle(made); // another thread made it first
    }
    return DrawMutex;
}

} // namespace

// If the lookup fails, either with no index or with an unreadable entry, the colour comes back
// unchanged.
COLORREF NearestPaletteColour(COLORREF colour) {
    if (ProgramPalette == nullptr)
        return colour;
    UINT index = GetNearestPaletteIndex(ProgramPalette, colour);
    PALETTEENTRY entry = {};
    if (index == CLR_INVALID || GetPaletteEntries(ProgramPalette, index, 1, &entry) != 1)
        return colour;
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

void InitDrawing() {
    HDC dc = GetDC(MainFrame);
    const DisplayDepth depth = DisplayDepthFromNumColours(GetDeviceCaps(dc, NUMCOLORS));
    const SystemButtonColours system = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT),
                                        GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNTEXT),
                                        GetSysColor(COLOR_GRAYTEXT)};
    uint32_t table[kDrawColourCount];
    FillDrawColourTable(depth, system, table);
    for (int32_t i = 0; i < kDrawColourCount; ++i) {
        DrawColourTable[i] = table[i];
        // Entries before kDisplayMatchedColourFirst are kept as filled. On a true-colour display
        // the rest are matched through the DC; on other displays they snap to the program palette.
        if (i >= kDisplayMatchedColourFirst)
            DrawColourTable[i] = depth == DisplayDepth::TrueColour ? MatchToDisplay(dc, table[i])
                                                                   : NearestPaletteColour(table[i]);
    }
    ReleaseDC(MainFrame, dc);

    // Building the DIB colours from the matched table gives bitmaps the same colours as the GDI
    // pens and brushes.
    DibColour dib[kDibColourCount];
    uint32_t matched[kDrawColourCount];
    for (int32_t i = 0; i < kDrawColourCount; ++i)
        matched[i] = DrawColourTable[i];
    FillDrawDibColours(matched, dib);
    for (int32_t i = 0; i < kDibColourCount; ++i)
        DrawDibColours[i] = {dib[i].blue, dib[i].green, dib[i].red, 0};

    LoadCursors();
    LoadButtonBitmaps();
    EnsureDrawMutex();
}

// Each slot is nulled after it is deleted, so repeated calls never delete a bitmap twice.
void FreeButtonBitmaps() {
    for (HBITMAP& bitmap : ButtonBitmaps) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

// The old set is freed first, so this can run again. The three loops fill 40, 10 and 10 slots,
// which together make kButtonBitmapCount.
void LoadButtonBitmaps() {
    FreeButtonBitmaps();
    HINSTANCE module = GetModuleHandleW(nullptr);
    int32_t slot = 0;
    for (int32_t id : kDibSectionBitmaps)
        ButtonBitmaps[slot++] = static_cast<HBITMAP>(
            UniLoadImage(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, LR_CREATEDIBSECTION));
    for (int32_t id : kDeviceBitmaps)
        ButtonBitmaps[slot++] = UniLoadBitmap(MAKEINTRESOURCEW(id));
    const bool nt51 = IsWinNT() && GetOsVersionCode() >= kOsVersionXPOrLater;
    const bool themed =
        UseThemedButtonBitmaps(nt51, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT),
                               GetSysColor(COLOR_BTNSHADOW));
    for (int32_t id : themed ? kThemedBitmaps : kClassicBitmaps)
        ButtonBitmaps[slot++] = static_cast<HBITMAP>(
            UniLoadImage(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

// Destroys the ten listed program cursors and the hand, nulling each one so that a second call
// does nothing. The other fields are left as they are.
void DestroyDrawingCursors() {
    HCURSOR* owned[] = {
        &DrawCursors.scoreView[0],   &DrawCursors.scoreView[1], &DrawCursors.editor,
        &DrawCursors.spare[0],       &DrawCursors.scoreView[2], &DrawCursors.scoreView[3],
        &DrawCursors.scoreView[4],   &DrawCursors.spare[1],     &DrawCursors.handwriting[0],
        &DrawCursors.handwriting[1], &DrawCursors.hand};
    for (HCURSOR* cursor : owned) {
        if (*cursor != nullptr)
            DestroyCursor(*cursor);
        *cursor = nullptr;
    }
}

// Draws the text eight times in the halo colour, offset by one pixel diagonally and straight in
// every direction. It then draws it once in colour on top, so the halo shows only around the
// edges.
void DrawHaloText(int32_t x, int32_t y, const WCHAR* text, COLORREF colour) {
    HDC dc = DrawState.deviceContext;
    const int length = lstrlenW(text);
    const POINT halo[8] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    SetTextColor(dc, kHaloColour);
    for (const POINT& offset : halo)
        TextOutW(dc, x + offset.x, y + offset.y, text, length);
    SetTextColor(dc, colour);
    TextOutW(dc, x, y, text, length);
}

void SetArrowCursor() {
    SetCursor(DrawCursors.arrow);
}
void SetCursorTo(HCURSOR cursor) {
    SetCursor(cursor);
}
// Unlike SetArrowCursor, these two functions ask the system for their cursor on each call.
void ShowArrowCursor() {
    SetCursor(SystemCursor(IDC_ARROW));
}
void ShowWaitCursor() {
    SetCursor(SystemCursor(IDC_WAIT));
}

// Goes through EnsureDrawMutex, so painting that starts before InitDrawing still has a mutex to
// wait on.
void LockDrawMutex() {
    WaitForSingleObject(EnsureDrawMutex(), INFINITE);
}
void UnlockDrawMutex() {
    ReleaseMutex(DrawMutex);
}

// Numbers outside the table are ignored and leave the colour as it was. Colour 5, for example, is
// matched to the current DC, while 16 to 19 are used as the table holds them.
void Draw_SetColour(int32_t colourNumber) {
    if (colourNumber < 0 || colourNumber >= kDrawColourCount)
        return;
    COLORREF colour = DrawColourTable[colourNumber];
    HDC dc = DrawState.deviceContext;
    // The system button colours are the display's own already.
    if (colourNumber < 16 || colourNumber > 19)
        colour = MatchToDisplay(dc, colour);
    DrawState.colour = colour;
    // Sets plain copying, so a mix mode left on the DC by earlier drawing does not alter the
    // strokes of the new colour.
    if (dc != nullptr && GetROP2(dc) != R2_COPYPEN)
        SetROP2(dc, R2_COPYPEN);
}

// Takes the COLORREF as given, with no table lookup and no display matching.
void Draw_SetColourRGB(uint32_t colour) {
    DrawState.colour = colour;
}

// One value sets both the general alpha and the handwriting alpha.
void Draw_SetAlpha(uint8_t alpha) {
    DrawState.alpha = alpha;
    DrawState.handwritingAlpha = alpha;
}
