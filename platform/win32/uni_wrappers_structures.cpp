// The wrappers whose arguments are structures holding texts: on the ANSI path an A structure is
// built field by field with converted texts, the A call is made, and what it returns is
// converted back into the caller's W structure.

#include "platform/win32/uni_wrappers.h"

#include "platform/os_decision.h"
#include "platform/win32/draw_state_win32.h"
#include "platform/win32/window_globals.h"

#include <cstring>

namespace {

// Converts text into a fixed narrow field of count bytes (always terminated).
void NarrowInto(const WCHAR* text, char* field, int count) {
    // WideCharToMultiByte with length -1 converts the terminator too, and returns 0 when it fails,
    // for example when the text does not fit in count bytes. The field may then lack a terminator,
    // so its last byte is set to 0, which keeps whatever was written terminated.
    if (WideCharToMultiByte(CP_ACP, 0, text, -1, field, count, nullptr, nullptr) == 0)
        field[count - 1] = 0;
}

// Widens one byte of the ANSI code page to its UTF-16 unit. The length 1 leaves the terminator
// out, and the zeroed result gives 0 when the conversion fails.
WCHAR WidenChar(BYTE c) {
    char narrow[2] = {static_cast<char>(c), 0};
    WCHAR wide[2] = {};
    MultiByteToWideChar(CP_ACP, 0, narrow, 1, wide, 2);
    return wide[0];
}

} // namespace

BOOL UniShellNotifyIcon(DWORD message, NOTIFYICONDATAW* data) {
    if (IsWinNT())
        return Shell_NotifyIconW(message, data);
    // The full A structure (508 bytes on 32-bit systems).
    NOTIFYICONDATAA narrow = {};
    // cbSize is the A structure's own size. Every non-text field is copied as it is, and the three
    // texts are converted into their fixed A fields by NarrowInto.
    narrow.cbSize = sizeof(narrow);
    narrow.hWnd = data->hWnd;
    narrow.uID = data->uID;
    narrow.uFlags = data->uFlags;
    narrow.uCallbackMessage = data->uCallbackMessage;
    narrow.hIcon = data->hIcon;
    narrow.dwState = data->dwState;
    narrow.dwStateMask = data->dwStateMask;
    narrow.uTimeout = data->uTimeout;
    narrow.dwInfoFlags = data->dwInfoFlags;
    NarrowInto(data->szTip, narrow.szTip, sizeof(narrow.szTip));
    NarrowInto(data->szInfo, narrow.szInfo, sizeof(narrow.szInfo));
    NarrowInto(data->szInfoTitle, narrow.szInfoTitle, sizeof(narrow.szInfoTitle));
    return Shell_NotifyIconA(message, &narrow);
}

// The ANSI path returns FALSE without drawing. DrawState.deviceContext is the DC that a paint's
// caller set up. A size of 0 by 0 lets DrawStateW take the image's own size, and no output
// callback is given.
BOOL UniDrawState(HBRUSH brush, LPARAM data, int x, int y, UINT flags) {
    if (!IsWinNT())
        return FALSE;
    return DrawStateW(DrawState.deviceContext, brush, nullptr, data, 0, x, y, 0, 0, flags);
}

int UniStartDoc(HDC dc, const DOCINFOW* info) {
    if (IsWinNT())
        return StartDocW(dc, info);
    // Each NarrowArg owns its copy until the function returns, so the pointers stored in narrow
    // stay valid through StartDocA.
    NarrowArg name(info->lpszDocName);
    NarrowArg output(info->lpszOutput);
    NarrowArg dataType(info->lpszDatatype);
    DOCINFOA narrow = {};
    narrow.cbSize = sizeof(narrow);
    narrow.lpszDocName = name.Get();
    narrow.lpszOutput = output.Get();
    narrow.lpszDatatype = dataType.Get();
    narrow.fwType = info->fwType;
    return StartDocA(dc, &narrow);
}

BOOL UniGetTextMetrics(HDC dc, TEXTMETRICW* metrics) {
    if (IsWinNT())
        return GetTextMetricsW(dc, metrics);
    // When the call fails, narrow stays zeroed, so every field copied below becomes 0 and the
    // failing result is still returned. The four character fields are single bytes in the A form
    // and are widened through the code page; every other field keeps its value.
    TEXTMETRICA narrow = {};
    BOOL result = GetTextMetricsA(dc, &narrow);
    metrics->tmHeight = narrow.tmHeight;
    metrics->tmAscent = narrow.tmAscent;
    metrics->tmDescent = narrow.tmDescent;
    metrics->tmInternalLeading = narrow.tmInternalLeading;
    metrics->tmExternalLeading = narrow.tmExternalLeading;
    metrics->tmAveCharWidth = narrow.tmAveCharWidth;
    metrics->tmMaxCharWidth = narrow.tmMaxCharWidth;
    metrics->tmWeight = narrow.tmWeight;
    metrics->tmOverhang = narrow.tmOverhang;
    metrics->tmDigitizedAspectX = narrow.tmDigitizedAspectX;
    metrics->tmDigitizedAspectY = narrow.tmDigitizedAspectY;
    metrics->tmFirstChar = WidenChar(narrow.tmFirstChar);
    metrics->tmLastChar = WidenChar(narrow.tmLastChar);
    metrics->tmDefaultChar = WidenChar(narrow.tmDefaultChar);
    metrics->tmBreakChar = WidenChar(narrow.tmBreakChar);
    metrics->tmItalic = narrow.tmItalic;
    metrics->tmUnderlined = narrow.tmUnderlined;
    metrics->tmStruckOut = narrow.tmStruckOut;
    metrics->tmPitchAndFamily = narrow.tmPitchAndFamily;
    metrics->tmCharSet = narrow.tmCharSet;
    return result;
}

HFONT UniCreateFontIndirect(const LOGFONTW* font) {
    if (IsWinNT())
        return CreateFontIndirectW(font);
    LOGFONTA narrow;
    // LOGFONTA and LOGFONTW have the same layout up to lfFaceName (only LONG and BYTE fields), so
    // one copy of those bytes moves every field from height through pitch and family. Only the
    // face name needs converting, into LF_FACESIZE (32) bytes.
    std::memcpy(&narrow, font, offsetof(LOGFONTA, lfFaceName));
    NarrowInto(font->lfFaceName, narrow.lfFaceName, LF_FACESIZE);
    return CreateFontIndirectA(&narrow);
}

HINSTANCE UniShellExecute(const WCHAR* verb, const WCHAR* file, const WCHAR* parameters,
                          const WCHAR* folder) {
    if (IsWinNT())
        return ShellExecuteW(MainFrame, verb, file, parameters, folder, SW_SHOWDEFAULT);
    NarrowArg narrowVerb(verb);
    NarrowArg narrowFile(file);
    NarrowArg narrowParameters(parameters);
    NarrowArg narrowFolder(folder);
    return ShellExecuteA(MainFrame, narrowVerb.Get(), narrowFile.Get(), narrowParameters.Get(),
                         narrowFolder.Get(), SW_SHOWDEFAULT);
}
