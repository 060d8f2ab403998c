#include "tests/win32/wine_gtest.h"

#include <windows.h>

namespace {

// The width of a line of text in a face at 40 pixels.
LONG TextWidth(const WCHAR* face) {
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW font = {};
    font.lfHeight = -40;
    lstrcpyW(font.lfFaceName, face);
    HFONT handle = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(dc, handle);
    const WCHAR text[] = L"Allegro ma non troppo - 1234567890";
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    SelectObject(dc, old);
    DeleteObject(handle);
    DeleteDC(dc);
    return size.cx;
}

// The prefix maps the faces the program names to the metric-compatible Liberation fonts, so
// titles and labels keep their widths and line breaks.
TEST(FontMapping, NamedFacesUseMetricCompatibleFonts) {
    EXPECT_EQ(TextWidth(L"Arial"), TextWidth(L"Liberation Sans"));
    EXPECT_EQ(TextWidth(L"Times New Roman"), TextWidth(L"Liberation Serif"));
    EXPECT_NE(TextWidth(L"Liberation Sans"), TextWidth(L"Liberation Serif"));
}

} // namespace
