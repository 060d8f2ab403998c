/*
 * Tests the drawing primitives by rendering into a white 200×200 memory bitmap and reading pixels
 * back. Canvas makes that bitmap the current drawing device context and can also supply an
 * anti-aliased GDI+ context, so most cases run once through GDI (a null context) and once through
 * GDI+. Primitives take y-up coordinates, so y = -r lands on device row r, while DrawState's
 * current point is kept in device rows. GDI+ is started once for the whole suite, before any
 * Canvas makes a graphics object.
 */
#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include <gdiplus.h>

#include "platform/draw_primitives.h"
#include "platform/os_decision.h"
#include "platform/win32/draw_state_win32.h"
#include "platform/win32/numbered_windows_win32.h"
#include "tests/platform/win32/gui/gui_test_support.h"

#include <cstring>
#include <vector>

namespace gp = Gdiplus::DllExports;

namespace {

constexpr int kSize = 200;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr uint32_t kWhitePixel = 0xFFFFFF;
// Bitmap pixels are 0x00RRGGBB, while COLORREF values are 0x00BBGGRR, so RGB(255,0,0) reads back
// as 0xFF0000 here.
constexpr uint32_t kRedPixel = 0xFF0000; // DIB pixels are 0x00RRGGBB

// A 32-bit memory bitmap as the current drawing DC, white, drawing in red.
class Canvas {
public:
    Canvas() {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = kSize;
        // A negative height makes row 0 the top, so bits_[y * kSize + x] is the pixel at device
        // row y.
        info.bmiHeader.biHeight = -kSize; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                   nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        // Every byte set to 0xFF paints the canvas white before any drawing.
        std::memset(bits_, 0xFF, kSize * kSize * 4);
        DrawState.deviceContext = dc_;
        Draw_SetColourRGB(kRed);
        Draw_SetAlpha(255);
    }
    ~Canvas() {
        // The GDI+ graphics object is deleted and the drawing context cleared before the bitmap
        // and DC it uses are released, and the old bitmap is selected back before the new one is
        // deleted.
        EndGdiPlus();
        DrawState.deviceContext = nullptr;
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    // The GDI+ context on this canvas, anti-aliased.
    GraphicsContext* GdiPlus() {
        if (graphics_ == nullptr) {
            gp::GdipCreateFromHDC(dc_, &graphics_);
            gp::GdipSetSmoothingMode(graphics_, Gdiplus::SmoothingModeAntiAlias);
            // The context is built once and reused. A later EndGdiPlus deletes the graphics
            // object, and the next call here makes a new one.
            gc_ = {graphics_, 0};
        }
        return &gc_;
    }
    // Flushes GDI+ drawing into the bitmap.
    void EndGdiPlus() {
        if (graphics_ != nullptr)
            gp::GdipDeleteGraphics(graphics_);
        graphics_ = nullptr;
    }
    uint32_t Pixel(int x, int y) {
        EndGdiPlus();
        // GDI+ output is only certain to be in the bitmap after its graphics object is deleted,
        // and GDI output after GdiFlush. Both happen before the pixel is read.
        GdiFlush();
        return bits_[y * kSize + x] & 0xFFFFFF;
    }
    bool IsRed(int x, int y) { return Pixel(x, y) == kRedPixel; }
    bool IsWhite(int x, int y) { return Pixel(x, y) == kWhitePixel; }
    int CountNonWhite() {
        // This read is made only for its flushing; its value is ignored.
        Pixel(0, 0);
        int n = 0;
        for (int i = 0; i < kSize * kSize; ++i)
            n += (bits_[i] & 0xFFFFFF) != kWhitePixel;
        return n;
    }
    std::vector<uint32_t> Pixels() {
        Pixel(0, 0);
        return std::vector<uint32_t>(bits_, bits_ + kSize * kSize);
    }
    HDC dc() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
    Gdiplus::GpGraphics* graphics_ = nullptr;
    GraphicsContext gc_ = {nullptr, 0};
};

class DrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Gdiplus::GdiplusStartupInput input = {};
        input.GdiplusVersion = 1;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(token); }
    static ULONG_PTR token;
};
ULONG_PTR DrawingTest::token = 0;

// Each primitive in red on both back ends: points inside are red, points outside stay white.
// Coordinates are y-up, so a device row r is y = -r.
TEST_F(DrawingTest, EachPrimitiveOnBothBackEnds) {
    struct Case {
        const char* name;
        void (*draw)(GraphicsContext* gc);
        POINT inside[2];
        POINT outside[2];
    };
    // The rectangle arguments are x, y, width, height. (20, -20, 60, -40) covers x 20 to 80 and
    // device rows 20 to 60, so (50,40) is inside and (90,40) is outside. The line and quad cases
    // are laid out the same way.
    const Case cases[] = {
        {"fill rectangle",
         [](GraphicsContext* gc) { Draw_FillRectangle(20, -20, 60, -40, gc); },
         {{50, 40}, {25, 25}},
         {{10, 10}, {90, 40}}},
        {"rectangle outline",
         [](GraphicsContext* gc) { Draw_RectangleOutline(20, -20, 60, -40, 3, gc); },
         {{50, 20}, {20, 40}},
         {{50, 40}, {100, 100}}},
        {"line",
         [](GraphicsContext* gc) { Draw_Line(10, -100, 190, -100, 5, kCapsNone, gc); },
         {{100, 100}, {30, 100}},
         {{100, 90}, {100, 110}}},
        {"move and line to",
         [](GraphicsContext* gc) {
             Draw_MoveTo(100, -10, gc);
             Draw_LineTo(100, -190, 5, kCapsNone, gc);
         },
         {{100, 100}, {100, 30}},
         {{90, 100}, {110, 100}}},
        {"circle outline",
         [](GraphicsContext* gc) { Draw_CircleOutline(100, -100, 40, 3, gc); },
         {{140, 100}, {100, 60}},
         {{100, 100}, {170, 100}}},
        {"fill circle",
         [](GraphicsContext* gc) { Draw_FillCircle(100, -100, 30, 0, gc); },
         {{100, 100}, {120, 100}},
         {{100, 140}, {135, 100}}},
        {"fill quad",
         [](GraphicsContext* gc) {
             Plot_FillQuad(gc, 20.0f, -20.0f, 180.0f, -20.0f, 180.0f, -60.0f, 20.0f, -60.0f);
         },
         {{40, 50}, {160, 30}},
         {{100, 80}, {10, 40}}},
    };
    for (bool plus : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (plus ? " (GDI+)" : " (GDI)"));
            Canvas canvas;
            // The GDI triangle fills with the DC's own brush, as the callers set it up.
            HBRUSH brush = CreateSolidBrush(kRed);
            HGDIOBJ oldBrush = SelectObject(canvas.dc(), brush);
            // With the null pen, a GDI polygon gets no outline, so only the fill can change
            // pixels.
            HGDIOBJ oldPen = SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
            // A null context selects the GDI path, and a canvas context selects GDI+.
            c.draw(plus ? canvas.GdiPlus() : nullptr);
            for (const POINT& p : c.inside)
                EXPECT_TRUE(canvas.IsRed(p.x, p.y))
                    << p.x << "," << p.y << " is " << std::hex << canvas.Pixel(p.x, p.y);
            for (const POINT& p : c.outside)
                EXPECT_TRUE(canvas.IsWhite(p.x, p.y))
                    << p.x << "," << p.y << " is " << std::hex << canvas.Pixel(p.x, p.y);
            SelectObject(canvas.dc(), oldPen);
            SelectObject(canvas.dc(), oldBrush);
            DeleteObject(brush);
        }
    }
}

TEST_F(DrawingTest, NegativeRectangleSizesFillTheSamePixels) {
    for (bool plus : {false, true}) {
        SCOPED_TRACE(plus ? "GDI+" : "GDI");
        Canvas positive;
        Draw_FillRectangle(20, -20, 60, -40, plus ? positive.GdiPlus() : nullptr);
        std::vector<uint32_t> expected = positive.Pixels();
        Canvas negative;
        // Width -60 from x 80 and height 40 from y -60 cover the same x 20 to 80 and rows 20 to 60
        // as the positive rectangle, so the pixels must match exactly.
        Draw_FillRectangle(80, -60, -60, 40, plus ? negative.GdiPlus() : nullptr);
        EXPECT_EQ(negative.Pixels(), expected);
        // The rectangle is 60×40, which is 2400 pixels, so the count shows it was really drawn.
        EXPECT_GT(positive.CountNonWhite(), 2000);
    }
}

TEST_F(DrawingTest, RoundCapsOnGdiPlusLines) {
    Canvas plain;
    Draw_Line(50, -100, 150, -100, 20, kCapsNone, plain.GdiPlus());
    // A 20-wide line with round caps reaches half its width, 10 pixels, past each end. x 44 lies 6
    // pixels beyond the start at x 50, so it is only red when the caps are round.
    EXPECT_TRUE(plain.IsWhite(44, 100));
    Canvas round;
    Draw_Line(50, -100, 150, -100, 20, kCapsRound, round.GdiPlus());
    EXPECT_TRUE(round.IsRed(44, 100));
    EXPECT_TRUE(round.IsRed(156, 100));
    // The GDI+ line leaves the current point at its end.
    EXPECT_EQ(DrawState.currentX, 150);
    EXPECT_EQ(DrawState.currentY, 100);
}

TEST_F(DrawingTest, RelativeAndDottedLinesMoveTheCurrentPoint) {
    Canvas canvas;
    Draw_MoveTo(10, -30, nullptr);
    Draw_LineBy(100, 0, 1);
    EXPECT_TRUE(canvas.IsRed(60, 30));
    // MoveTo(10, -30) followed by LineBy(100, 0) leaves the current point at x 110. DotLineBy(0,
    // -100) then moves it from row 30 to row 130.
    EXPECT_EQ(DrawState.currentX, 110);
    Draw_DotLineBy(0, -100, 1);
    EXPECT_EQ(DrawState.currentY, 130);
    int red = 0;
    // Of the 99 pixels in the column below the start, a dotted line must colour some but not all.
    for (int y = 31; y < 130; ++y)
        red += canvas.IsRed(110, y);
    // A dotted line: some of the column, not all of it.
    EXPECT_GT(red, 20);
    EXPECT_LT(red, 90);
    Canvas dotted;
    Draw_DotRectangle(20, -20, 150, -150);
    red = 0;
    for (int x = 21; x < 169; ++x)
        red += dotted.IsRed(x, 20);
    EXPECT_GT(red, 30);
    EXPECT_LT(red, 140);
}

TEST_F(DrawingTest, SlurIsAFilledBandBetweenTwoCurves) {
    Canvas canvas;
    // The thickness of 6 separates the two curves, and the band between them is filled. Row 58
    // lies between the curve middles at 55.5 and 60, while rows 50 and 65 lie outside.
    Plot_SlurShape(20, -150, 100, -60, 180, -150, 6);
    // The lower curve's middle is at device row 60, the upper one's at 55.5.
    EXPECT_TRUE(canvas.IsRed(100, 58));
    EXPECT_TRUE(canvas.IsWhite(100, 50));
    EXPECT_TRUE(canvas.IsWhite(100, 65));
    Canvas flat;
    Plot_SlurShape(20, -150, 100, -60, 180, -150, 0);
    // Thickness 0: an outline with no area, still drawn.
    EXPECT_GT(flat.CountNonWhite(), 100);
    EXPECT_LT(flat.CountNonWhite(), canvas.CountNonWhite());
}

TEST_F(DrawingTest, ConcavePolygonIsFilledAroundItsNotch) {
    Canvas canvas;
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(canvas.dc(), brush);
    // An L: the notch at the top right stays white.
    const FloatPoint l[] = {{20, -20}, {80, -20}, {80, -120}, {180, -120}, {180, -180}, {20, -180}};
    Plot_FillPolygon(l);
    EXPECT_TRUE(canvas.IsRed(50, 50));
    EXPECT_TRUE(canvas.IsRed(150, 150));
    EXPECT_TRUE(canvas.IsWhite(150, 60));
    SelectObject(canvas.dc(), oldBrush);
    DeleteObject(brush);
}

TEST_F(DrawingTest, AnsiPathSkipsCoordinatesOutsideTheGdiRange) {
    const UnicodeDecisionState saved = UnicodeDecision;
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide path" : "ANSI path");
        // The wide case uses the Unicode path on XP or later. The narrow case uses the ANSI path
        // on 95 or NT4, where the line out to x 20000 is not drawn at all.
        UnicodeDecision = {true, wide, wide ? kOsVersionXPOrLater : kOsVersion95OrNT4};
        Canvas canvas;
        Draw_Line(10, -100, 20000, -100, 3, kCapsNone, nullptr);
        EXPECT_EQ(canvas.IsRed(100, 100), wide);
        // A rectangle reaching past the range is clipped, not skipped.
        Draw_FillRectangle(-30000, -10, 30100, -20, nullptr);
        EXPECT_TRUE(canvas.IsRed(50, 20));
    }
    // UnicodeDecision is shared state, so it is restored for later tests.
    UnicodeDecision = saved;
}

TEST_F(DrawingTest, ColourNumbersAndAlpha) {
    // InitDrawing fills the colour table that Draw_SetColour uses to turn colour numbers into
    // values.
    InitDrawing();
    Canvas canvas;
    Draw_SetColour(11); // red 0x0000DD on a true-colour display
    EXPECT_EQ(DrawState.colour, 0x0000DDu);
    Draw_SetColour(12);
    EXPECT_EQ(DrawState.colour, 0xDAE5F2u);
    Draw_SetAlpha(128);
    Draw_FillRectangle(0, 0, 50, -50, canvas.GdiPlus());
    // Half-transparent cream over white: the blue channel between the cream's 0xDA and white.
    const uint32_t blue = canvas.Pixel(25, 25) & 0xFF;
    EXPECT_GT(blue, 0xDAu);
    EXPECT_LT(blue, 0xFFu);
    // Alpha is restored because later drawing reads it from the shared state.
    Draw_SetAlpha(255);
}

TEST_F(DrawingTest, InitDrawingTwiceKeepsMutex) {
    InitDrawing();
    HANDLE mutex = DrawMutex;
    ASSERT_NE(mutex, nullptr);
    // A second call keeps the existing mutex instead of creating a new one.
    InitDrawing();
    EXPECT_EQ(DrawMutex, mutex);
    // True-colour display: entry 19 is the lightened button face.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Each channel is two parts button face and one part white. A face channel of 192, for
    // example, gives (384+255)/3 = 213.
    EXPECT_EQ(DrawColourTable[19],
              RGB((2 * GetRValue(face) + 255) / 3, (2 * GetGValue(face) + 255) / 3,
                  (2 * GetBValue(face) + 255) / 3));
    EXPECT_EQ(DrawDibColours[1].rgbRed, 0xE9);
}

// A window painted through the redraw entry points, then read back from its own device context.
LRESULT CALLBACK PaintedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        // Validating the window before drawing stops Windows from repeating WM_PAINT. The drawing
        // then goes through the redraw calls, with the drawing mutex held for the whole block.
        EndPaint(window, &paint);
        DrawMutexHold hold;
        WindowState state = {};
        state.window = window;
        BYTE more = 0;
        Window_BeginRedraw(&state, &more);
        Draw_SetColourRGB(RGB(0, 0, 255));
        Draw_FillRectangle(10, -10, 50, -30, nullptr);
        Draw_FillCircle(120, -60, 20, 0, nullptr);
        Window_EndRedraw(&state, &more);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(DrawingTest, WindowRedrawShowsThePrimitives) {
    HWND window =
        MakeTestWindow(L"Drawing", WS_POPUP | WS_VISIBLE, 200, 120, nullptr, PaintedWindowProc);
    ASSERT_NE(window, nullptr);
    // The window is painted straight away, and the short pump lets any remaining paint messages
    // run before its pixels are copied.
    Window_UpdateNow(window);
    PumpMessages(100);
    HDC screen = GetDC(window);
    Canvas copy;
    BitBlt(copy.dc(), 0, 0, 200, 120, screen, 0, 0, SRCCOPY);
    ReleaseDC(window, screen);
    // RGB(0,0,255) reads back as 0x0000FF. (30,25) lies in the rectangle at x 10 to 60, rows 10 to
    // 40, and (120,60) is the circle's centre, while (90,25) lies outside both.
    EXPECT_EQ(copy.Pixel(30, 25), 0x0000FFu);
    EXPECT_EQ(copy.Pixel(120, 60), 0x0000FFu);
    EXPECT_EQ(copy.Pixel(90, 25), kWhitePixel);
    DestroyWindow(window);
}

} // namespace
