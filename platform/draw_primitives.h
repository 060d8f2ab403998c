#pragma once
// The drawing primitives: every line, rectangle, circle, triangle, polygon and slur the program
// draws goes through these, on the shared drawing state (current device context, colour, alpha
// and point). Coordinates are pixels with y growing upwards; the primitives negate y for the
// device. With a GraphicsContext they draw anti-aliased through GDI+; without one through GDI,
// with a pen and brush of the current colour made for the call. Callers hold the paint lock
// while drawing. The Win32 build implements them (platform/win32/draw_primitives_win32.cpp).

#include "platform/triangulation.h"

#include <cstdint>
#include <span>

// The caller's GDI+ context: the GDI+ graphics object, and the last status of a GDI+ call that
// failed (0 is Ok). A failing call stores its status and the drawing goes on.
struct GraphicsContext {
    void* graphics;
    int32_t lastStatus;
};

// Round line caps of GDI+ lines.
enum LineCaps : int32_t {
    kCapsNone = 0,
    kCapRoundStart = 1,
    kCapRoundEnd = 2,
    kCapsRound = 3,
};

// The current drawing colour: by number from the drawing colour table (matched to the
// display), or a COLORREF (0x00BBGGRR) as given; and the alpha of GDI+ colours (255 opaque;
// also the alpha of handwriting drawing).
void Draw_SetColour(int32_t colourNumber);
void Draw_SetColourRGB(uint32_t colour);
void Draw_SetAlpha(uint8_t alpha);

// Records the current point (and moves the device's own point there through GDI).
void Draw_MoveTo(int32_t x, int32_t y, GraphicsContext* gc);
// GDI+: a line from the current point, which moves to its end. GDI: LineTo from the device's
// own point, which moves; the recorded current point does not.
void Draw_LineTo(int32_t x, int32_t y, int32_t width, int32_t caps, GraphicsContext* gc);
// GDI+: the end becomes the current point. GDI: the recorded current point does not change.
void Draw_Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, int32_t caps,
               GraphicsContext* gc);
// GDI only: solid and dotted lines from the current point, which moves by (dx, dy).
void Draw_LineBy(int32_t dx, int32_t dy, int32_t width);
void Draw_DotLineBy(int32_t dx, int32_t dy, int32_t width);
void Draw_RectangleOutline(int32_t x, int32_t y, int32_t w, int32_t h, int32_t width,
                           GraphicsContext* gc);
// GDI only: a dotted outline of width 0.
void Draw_DotRectangle(int32_t x, int32_t y, int32_t w, int32_t h);
// w and h may be negative: the same pixels as the positive size from the opposite corner.
void Draw_FillRectangle(int32_t x, int32_t y, int32_t w, int32_t h, GraphicsContext* gc);
void Draw_CircleOutline(int32_t x, int32_t y, int32_t radius, int32_t width, GraphicsContext* gc);
// quality is kept for callers; neither back end uses it.
void Draw_FillCircle(int32_t x, int32_t y, int32_t radius, int32_t quality, GraphicsContext* gc);
// GDI+: filled in the current colour. GDI: a polygon with the device's current pen and brush.
void Draw_FillTriangle(GraphicsContext* gc, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       int32_t x3, int32_t y3);
// GDI only: a filled path in the current colour, begun and ended around path calls.
void Draw_BeginFilledPath();
void Draw_EndFilledPath();
// GDI only: the filled outline of a slur (draw_geometry.h ComputeSlurOutline).
void Draw_SlurPath(int32_t x0, int32_t y0, int32_t xm, int32_t ym, int32_t x1, int32_t y1,
                   int32_t thickness);

// The ANSI path's range helpers; both answer true at once on the wide path.
bool IsPointInGdiRange(int32_t x, int32_t y);
bool ClipRectToGdiRange(int32_t& x, int32_t& y, int32_t& w, int32_t& h);

// The entry points the rest of the program uses.
inline void Plot_MoveTo(int32_t x, int32_t y, GraphicsContext* gc) {
    Draw_MoveTo(x, y, gc);
}
inline void Plot_LineTo(int32_t x, int32_t y, int32_t width, int32_t caps, GraphicsContext* gc) {
    Draw_LineTo(x, y, width, caps, gc);
}
inline void Plot_Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, int32_t caps,
                      GraphicsContext* gc) {
    Draw_Line(x0, y0, x1, y1, width, caps, gc);
}
inline void Plot_LineBy(int32_t dx, int32_t dy, int32_t width) {
    Draw_LineBy(dx, dy, width);
}
inline void Plot_DotLineBy(int32_t dx, int32_t dy, int32_t width) {
    Draw_DotLineBy(dx, dy, width);
}
inline void Plot_RectangleOutline(int32_t x, int32_t y, int32_t w, int32_t h, int32_t width,
                                  GraphicsContext* gc) {
    Draw_RectangleOutline(x, y, w, h, width, gc);
}
inline void Plot_DotRectangle(int32_t x, int32_t y, int32_t w, int32_t h) {
    Draw_DotRectangle(x, y, w, h);
}
inline void Plot_FillRectangle(int32_t x, int32_t y, int32_t w, int32_t h, GraphicsContext* gc) {
    Draw_FillRectangle(x, y, w, h, gc);
}
inline void Plot_CircleOutline(int32_t x, int32_t y, int32_t radius, int32_t width,
                               GraphicsContext* gc) {
    Draw_CircleOutline(x, y, radius, width, gc);
}
inline void Plot_FillCircle(int32_t x, int32_t y, int32_t radius, int32_t quality,
                            GraphicsContext* gc) {
    Draw_FillCircle(x, y, radius, quality, gc);
}
// Corners as floats, truncated to whole pixels.
void Plot_FillTriangle(GraphicsContext* gc, float x1, float y1, float x2, float y2, float x3,
                       float y3);
// Two triangles: corners 1-2-3 and 1-3-4.
void Plot_FillQuad(GraphicsContext* gc, float x1, float y1, float x2, float y2, float x3, float y3,
                   float x4, float y4);
// Triangulates a simple polygon and fills each triangle through GDI.
void Plot_FillPolygon(std::span<const FloatPoint> corners);
inline void Plot_SlurShape(int32_t x0, int32_t y0, int32_t xm, int32_t ym, int32_t x1, int32_t y1,
                           int32_t thickness) {
    Draw_SlurPath(x0, y0, xm, ym, x1, y1, thickness);
}
