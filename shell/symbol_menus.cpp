// The owner-drawn items of the Create menu: barlines from the barline strip, and symbols of the
// music font.

#include "shell/frame_window.h"
#include "shell/resource.h"
#include "shell/shell_state.h"

namespace {

constexpr int32_t kSymbolItemWidth = 25, kSymbolItemHeight = 35;
constexpr int32_t kBarlineItemWidth = 25, kBarlineItemHeight = 27;

bool IsSymbolItem(UINT id) {
    const UINT low = LOWORD(id);
    return low >= CMD_SYMBOL_FIRST && low < CMD_SYMBOL_FIRST + 100;
}
bool IsBarlineItem(UINT id) {
    const UINT low = LOWORD(id);
    return low >= CMD_BARLINE_FIRST && low < CMD_BARLINE_FIRST + 100;
}

} // namespace

bool MeasureSymbolMenuItem(MEASUREITEMSTRUCT* item) {
    if (item->CtlType != ODT_MENU)
        return false;
    if (IsSymbolItem(item->itemID)) {
        item->itemWidth = kSymbolItemWidth;
        item->itemHeight = kSymbolItemHeight;
        return true;
    }
    if (IsBarlineItem(item->itemID)) {
        item->itemWidth = kBarlineItemWidth;
        item->itemHeight = kBarlineItemHeight;
        return true;
    }
    return false;
}

bool DrawSymbolMenuItem(const DRAWITEMSTRUCT* item) {
    if (item->CtlType != ODT_MENU || (!IsSymbolItem(item->itemID) && !IsBarlineItem(item->itemID)))
        return false;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    if (IsBarlineItem(item->itemID) && BarlineImages != nullptr) {
        const int32_t cell = static_cast<int32_t>(LOWORD(item->itemID)) - CMD_BARLINE_FIRST;
        const int32_t x = r.left + (r.right - r.left - kBarlineItemWidth) / 2;
        const int32_t y = r.top + (r.bottom - r.top - kBarlineItemHeight) / 2;
        ImageList_Draw(BarlineImages, cell, dc, x, y, ILD_TRANSPARENT);
    }
    // The symbols are glyphs of the music font, which the score's renderer provides; until it
    // does, their items show only their background (the symbol commands are greyed).
    return true;
}
