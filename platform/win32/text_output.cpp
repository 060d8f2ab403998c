/*
 * Guards TextOutW against a null text or a non-positive count.
 */
#include "platform/win32/text_output.h"

BOOL TextOutChecked(HDC dc, int x, int y, const WCHAR* text, int count) {
    if (text == nullptr || count < 1)
        return FALSE;
    return TextOutW(dc, x, y, text, count);
}
