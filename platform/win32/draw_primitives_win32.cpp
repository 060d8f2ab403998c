// The drawing primitives over GDI and GDI+ (platform/draw_primitives.h). GDI objects are made
// per call and deleted at once, so no handle is held between paints.

#include <windows.h>

#include <gdiplus.h>

#include "platform/draw_geometry.h"
#include "platform/draw_primitives.h"
#include "platform/os_decision.h"
#include "platform/win32/draw_state_win32.h"

#include <vector>

namespace gp = Gdiplus::DllExports;

namespace {

// A pen and optionally a brush selected into the current DC for one call.
class GdiTools {
public:
    // Selects a new pen of DrawState.colour plus either a solid brush of the same colour or the
    // stock null brush, so Rectangle and Ellipse draw outlines only when brush is false. The
    // previously selected objects are kept for the destructor.
    GdiTools(int penStyle, int width, bool brush) {
        dc_ = DrawState.deviceContext;
        pen_ = CreatePen(penStyle, width, DrawState.colour);
        oldPen_ = SelectObject(dc_, pen_);
        if (brush) {
            brush_ = CreateSolidBrush(DrawState.colour);
            oldBrush_ = SelectObject(dc_, brush_);
        } else {
            oldBrush_ = SelectObject(dc_, GetStockObject(NULL_BRUSH));
        }
    }
    // Restores the old pen and brush before deleting, because a GDI object should not be deleted
    // while it is selected into a DC. The stock null brush is never deleted.
    ~GdiTools() {
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldBrush_);
        DeleteObject(pen_);
        if (brush_ != nullptr)
            DeleteObject(brush_);
    }
    GdiTools(const GdiTools&) = delete;
    GdiTools& operator=(const GdiTools&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HPEN pen_;
    // Stays null when no brush was made, which tells the destructor to skip it.
    HBRUSH brush_ = nullptr;
    HGDIOBJ oldPen_;
    HGDIOBJ oldBrush_;
};

// GraphicsContext holds the GDI+ graphics as an untyped pointer.
Gdiplus::GpGraphics* Graphics(GraphicsContext* gc) {
    return static_cast<Gdiplus::GpGraphics*>(gc->graphics);
}

// Records failures only, so lastStatus holds the most recent failing status and a later success
// never clears it.
void Keep(GraphicsContext* gc, Gdiplus::GpStatus status) {
    if (status != Gdiplus::Ok)
        gc->lastStatus = static_cast<int32_t>(status);
}

Gdiplus::ARGB CurrentArgb() {
    return ArgbFromColour(DrawState.colour, DrawState.alpha);
}

// A GDI+ pen of the current colour, with round caps where asked.
class GdipPen {
public:
    // Width becomes a REAL in world units. kCapRoundStart and kCapRoundEnd are bit flags tested
    // separately. A failed creation is recorded through Keep and leaves pen_ null, which the cap
    // steps check.
    GdipPen(GraphicsContext* gc, int32_t width, int32_t caps) {
        Keep(gc, gp::GdipCreatePen1(CurrentArgb(), static_cast<Gdiplus::REAL>(width),
                                    Gdiplus::UnitWorld, &pen_));
        if (pen_ != nullptr && (caps & kCapRoundStart))
            Keep(gc, gp::GdipSetPenStartCap(pen_, Gdiplus::LineCapRound));
        if (pen_ != nullptr && (caps & kCapRoundEnd))
            Keep(gc, gp::GdipSetPenEndCap(pen_, Gdiplus::LineCapRound));
    }
    ~GdipPen() {
        if (pen_ != nullptr)
            gp::GdipDeletePen(pen_);
    }
    GdipPen(const GdipPen&) = delete;
    GdipPen& operator=(const GdipPen&) = delete;
    Gdiplus::GpPen* get() const { return pen_; }

private:
    Gdiplus::GpPen* pen_ = nullptr;
};

class GdipBrush {
public:
    // A solid fill of DrawState.colour with DrawState.alpha, built through ArgbFromColour.
    explicit GdipBrush(GraphicsContext* gc) {
        Keep(gc, gp::GdipCreateSolidFill(CurrentArgb(), &brush_));
    }
    ~GdipBrush() {
        if (brush_ != nullptr)
            gp::GdipDeleteBrush(reinterpret_cast<Gdiplus::GpBrush*>(brush_));
    }
    GdipBrush(const GdipBrush&) = delete;
    GdipBrush& operator=(const GdipBrush&) = delete;
    // The GpSolidFill is passed where GDI+ expects its base type GpBrush.
    Gdiplus::GpBrush* get() const { return reinterpret_cast<Gdiplus::GpBrush*>(brush_); }

private:
    Gdiplus::GpSolidFill* brush_ = nullptr;
};

// On the ANSI path GDI takes coordinates within -16383..+16383 only; out-of-range points make
// the primitive draw nothing.
bool GdiAccepts(int32_t x, int32_t y) {
    return IsPointInGdiRange(x, y);
}

// dy is y-up, so it is subtracted from the device y kept in DrawState: from (10, -20), dx 5 and dy
// 3 lead to (15, -23). An out-of-range end skips the draw and leaves the current point unchanged.
void LineByWithPen(int32_t dx, int32_t dy, int32_t width, int penStyle) {
    const int32_t x0 = DrawState.currentX;
    const int32_t y0 = DrawState.currentY;
    const int32_t x1 = x0 + dx;
    const int32_t y1 = y0 - dy;
    if (!GdiAccepts(x0, y0) || !GdiAccepts(x1, y1))
        return;
    GdiTools tools(penStyle, width, false);
    MoveToEx(tools.dc(), x0, y0, nullptr);
    LineTo(tools.dc(), x1, y1);
    DrawState.currentX = x1;
    DrawState.currentY = y1;
}

// A GDI rectangle from a y-up corner and size: the device rectangle before normalising.
bool DeviceRect(int32_t x, int32_t y, int32_t w, int32_t h, RECT& out) {
    // Flips y and the height: the y-up corner (10, 20) with size 30 by 40 enters NormaliseRect as
    // (10, -20) with height -40. A false result from the clip means nothing is drawn.
    int32_t left = x, top = -y, width = w, height = -h;
    NormaliseRect(left, top, width, height);
    if (!ClipRectToGdiRange(left, top, width, height))
        return false;
    out = {left, top, left + width, top + height};
    return true;
}

} // namespace

// On NT every point is accepted; otherwise PointInGdiRange decides.
bool IsPointInGdiRange(int32_t x, int32_t y) {
    return IsWinNT() || PointInGdiRange(x, y);
}

bool ClipRectToGdiRange(int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    // On NT the short-circuit returns true without calling ClipRectToGdiLimits, so the rectangle
    // stays as given.
    return IsWinNT() || ClipRectToGdiLimits(x, y, w, h);
}

void Draw_MoveTo(int32_t x, int32_t y, GraphicsContext* gc) {
    // GDI+ calls skip the range check. The current point is stored in device coordinates (y
    // negated) on both paths, but only the GDI path moves the DC's own position.
    if (gc == nullptr && !GdiAccepts(x, -y))
        return;
    DrawState.currentX = x;
    DrawState.currentY = -y;
    if (gc == nullptr)
        MoveToEx(DrawState.deviceContext, x, -y, nullptr);
}

void Draw_LineTo(int32_t x, int32_t y, int32_t width, int32_t caps, GraphicsContext* gc) {
    // The GDI+ path draws from DrawState's current point and then advances it.
    if (gc != nullptr) {
        GdipPen pen(gc, width, caps);
        Keep(gc, gp::GdipDrawLineI(Graphics(gc), pen.get(), DrawState.currentX, DrawState.currentY,
                                   x, -y));
        DrawState.currentX = x;
        DrawState.currentY = -y;
        return;
    }
    if (!GdiAccepts(x, -y))
        return;
    GdiTools tools(PS_SOLID, width, false);
    // LineTo starts from the DC's own current position and moves it; DrawState's current point is
    // left as it was.
    LineTo(tools.dc(), x, -y);
}

void Draw_Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, int32_t caps,
               GraphicsContext* gc) {
    // Both paths draw the same segment, but only the GDI+ path records (x1, -y1) as the current
    // point.
    if (gc != nullptr) {
        GdipPen pen(gc, width, caps);
        Keep(gc, gp::GdipDrawLineI(Graphics(gc), pen.get(), x0, -y0, x1, -y1));
        DrawState.currentX = x1;
        DrawState.currentY = -y1;
        return;
    }
    if (!GdiAccepts(x0, -y0) || !GdiAccepts(x1, -y1))
        return;
    GdiTools tools(PS_SOLID, width, false);
    MoveToEx(tools.dc(), x0, -y0, nullptr);
    LineTo(tools.dc(), x1, -y1);
}

void Draw_LineBy(int32_t dx, int32_t dy, int32_t width) {
    LineByWithPen(dx, dy, width, PS_SOLID);
}

void Draw_DotLineBy(int32_t dx, int32_t dy, int32_t width) {
    LineByWithPen(dx, dy, width, PS_DOT);
}

void Draw_RectangleOutline(int32_t x, int32_t y, int32_t w, int32_t h, int32_t width,
                           GraphicsContext* gc) {
    if (gc != nullptr) {
        // GDI+ takes the normalised rectangle without the GDI range clip.
        int32_t left = x, top = -y, rw = w, rh = -h;
        NormaliseRect(left, top, rw, rh);
        GdipPen pen(gc, width, kCapsNone);
        Keep(gc, gp::GdipDrawRectangleI(Graphics(gc), pen.get(), left, top, rw, rh));
        return;
    }
    RECT r;
    if (!DeviceRect(x, y, w, h, r))
        return;
    GdiTools tools(PS_SOLID, width, false);
    // The null brush selected by GdiTools keeps the inside unpainted.
    Rectangle(tools.dc(), r.left, r.top, r.right, r.bottom);
}

void Draw_DotRectangle(int32_t x, int32_t y, int32_t w, int32_t h) {
    RECT r;
    if (!DeviceRect(x, y, w, h, r))
        return;
    // Width 0 gives a one-pixel pen, the only width at which GDI draws PS_DOT as dots.
    GdiTools tools(PS_DOT, 0, false);
    Rectangle(tools.dc(), r.left, r.top, r.right, r.bottom);
}

void Draw_FillRectangle(int32_t x, int32_t y, int32_t w, int32_t h, GraphicsContext* gc) {
    if (gc != nullptr) {
        int32_t left = x, top = -y, rw = w, rh = -h;
        NormaliseRect(left, top, rw, rh);
        GdipBrush brush(gc);
        Keep(gc, gp::GdipFillRectangleI(Graphics(gc), brush.get(), left, top, rw, rh));
        return;
    }
    RECT r;
    if (!DeviceRect(x, y, w, h, r))
        return;
    // Pen and brush share DrawState.colour, so Rectangle paints the border and the interior as one
    // solid block.
    GdiTools tools(PS_SOLID, 0, true);
    Rectangle(tools.dc(), r.left, r.top, r.right, r.bottom);
}

void Draw_CircleOutline(int32_t x, int32_t y, int32_t radius, int32_t width, GraphicsContext* gc) {
    if (gc != nullptr) {
        GdipPen pen(gc, width, kCapsNone);
        // The bounding box comes from centre and radius: centre (50, 20) with radius 5 gives x
        // 45..55 and device y -25..-15.
        Keep(gc, gp::GdipDrawEllipseI(Graphics(gc), pen.get(), x - radius, -y - radius, 2 * radius,
                                      2 * radius));
        return;
    }
    // Only the centre is range-checked.
    if (!GdiAccepts(x, -y))
        return;
    GdiTools tools(PS_SOLID, width, false);
    Ellipse(tools.dc(), x - radius, -y - radius, x + radius, -y + radius);
}

// The fourth argument is not used.
void Draw_FillCircle(int32_t x, int32_t y, int32_t radius, int32_t, GraphicsContext* gc) {
    if (gc != nullptr) {
        GdipBrush brush(gc);
        Keep(gc, gp::GdipFillEllipseI(Graphics(gc), brush.get(), x - radius, -y - radius,
                                      2 * radius, 2 * radius));
        return;
    }
    if (!GdiAccepts(x, -y))
        return;
    GdiTools tools(PS_SOLID, 0, true);
    Ellipse(tools.dc(), x - radius, -y - radius, x + radius, -y + radius);
}

void Draw_FillTriangle(GraphicsContext* gc, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       int32_t x3, int32_t y3) {
    if (gc != nullptr) {
        const Gdiplus::GpPoint points[3] = {{x1, -y1}, {x2, -y2}, {x3, -y3}};
        GdipBrush brush(gc);
        Keep(gc, gp::GdipFillPolygonI(Graphics(gc), brush.get(), points, 3,
                                      Gdiplus::FillModeAlternate));
        return;
    }
    if (!GdiAccepts(x1, -y1) || !GdiAccepts(x2, -y2) || !GdiAccepts(x3, -y3))
        return;
    const POINT points[3] = {{x1, -y1}, {x2, -y2}, {x3, -y3}};
    // Draws with whatever pen and brush are already selected into the DC; no GdiTools is made
    // here.
    Polygon(DrawState.deviceContext, points, 3);
}

void Plot_FillTriangle(GraphicsContext* gc, float x1, float y1, float x2, float y2, float x3,
                       float y3) {
    // static_cast truncates toward zero: 2.7 becomes 2 and -2.7 becomes -2.
    Draw_FillTriangle(gc, static_cast<int32_t>(x1), static_cast<int32_t>(y1),
                      static_cast<int32_t>(x2), static_cast<int32_t>(y2), static_cast<int32_t>(x3),
                      static_cast<int32_t>(y3));
}

void Plot_FillQuad(GraphicsContext* gc, float x1, float y1, float x2, float y2, float x3, float y3,
                   float x4, float y4) {
    // Splits along the 1-3 diagonal into (1, 2, 3) and (1, 3, 4). This covers the quad when its
    // corners run in order around a convex outline.
    Plot_FillTriangle(gc, x1, y1, x2, y2, x3, y3);
    Plot_FillTriangle(gc, x1, y1, x3, y3, x4, y4);
}

void Plot_FillPolygon(std::span<const FloatPoint> corners) {
    std::vector<FloatPoint> triangles;
    // TriangulatePolygon writes the corners three per triangle. A trailing group of fewer than
    // three points is skipped, and each triangle goes to the GDI path because gc is null.
    TriangulatePolygon(corners, triangles);
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        Plot_FillTriangle(nullptr, triangles[i].x, triangles[i].y, triangles[i + 1].x,
                          triangles[i + 1].y, triangles[i + 2].x, triangles[i + 2].y);
}

namespace {

// The pen and brush of the filled path between Draw_BeginFilledPath and Draw_EndFilledPath.
HPEN pathPen = nullptr;
HBRUSH pathBrush = nullptr;
// The DC's previous pen and brush, restored by Draw_EndFilledPath.
HGDIOBJ pathOldPen = nullptr;
HGDIOBJ pathOldBrush = nullptr;

} // namespace

// Must be followed by Draw_EndFilledPath on the same DrawState.deviceContext. Between the two
// calls, drawing on that DC adds to the path instead of painting.
void Draw_BeginFilledPath() {
    HDC dc = DrawState.deviceContext;
    const LOGBRUSH solid = {BS_SOLID, DrawState.colour, 0};
    pathBrush = CreateBrushIndirect(&solid);
    pathPen = CreatePen(PS_SOLID, 0, DrawState.colour);
    pathOldPen = SelectObject(dc, pathPen);
    pathOldBrush = SelectObject(dc, pathBrush);
    BeginPath(dc);
}

void Draw_EndFilledPath() {
    HDC dc = DrawState.deviceContext;
    EndPath(dc);
    // Fills the path with pathBrush and outlines it with the width-0 pathPen, both in the colour
    // DrawState had when Draw_BeginFilledPath ran.
    StrokeAndFillPath(dc);
    SelectObject(dc, pathOldPen);
    SelectObject(dc, pathOldBrush);
    DeleteObject(pathPen);
    DeleteObject(pathBrush);
    // Nulled so the globals do not refer to deleted objects.
    pathPen = nullptr;
    pathBrush = nullptr;
}

void Draw_SlurPath(int32_t x0, int32_t y0, int32_t xm, int32_t ym, int32_t x1, int32_t y1,
                   int32_t thickness) {
    // ComputeSlurOutline gives a start point and six control points, which PolyBezierTo draws as
    // two cubic Bézier segments of three points each.
    const SlurOutline outline =
        ComputeSlurOutline(x0, y0, xm, ym, x1, y1, thickness, DrawState.unitScaleX);
    POINT curves[6];
    for (int32_t i = 0; i < 6; ++i) {
        curves[i] = {outline.curves[i].x, -outline.curves[i].y};
        // All six points are checked before the path begins, so an out-of-range slur draws nothing
        // rather than part of a path.
        if (!GdiAccepts(curves[i].x, curves[i].y))
            return;
    }
    Draw_BeginFilledPath();
    MoveToEx(DrawState.deviceContext, outline.start.x, -outline.start.y, nullptr);
    PolyBezierTo(DrawState.deviceContext, curves, 6);
    Draw_EndFilledPath();
}
