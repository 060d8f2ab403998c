/*
 * Shows the loading window on a thread of its own. SplashThread registers the "Loader" class,
 * loads the splash picture, centres a bordered 475 by 386 pop-up on the screen and pumps that
 * thread's messages for 3.5 seconds. It then destroys the window and frees the picture.
 * LoaderWndProc hands each paint to PaintSplash, which copies the picture and draws two
 * right-aligned credit lines over it. The picture handle is shared between the thread and the
 * painter, and is cleared before the thread ends.
 */
#include "shell/splash.h"

#include "platform/ui_services.h"
#include "platform/win32/draw_state_win32.h"
#include "platform/win32/ui_helpers_win32.h"
#include "platform/win32/uni_wrappers.h"
#include "shell/palette_paint.h"
#include "shell/resource.h"

namespace {

// The window is two pixels wider and taller than the picture, which leaves room for the thin
// WS_BORDER frame on each side.
constexpr int32_t kSplashWidth = 475;
constexpr int32_t kSplashHeight = 386;
constexpr int32_t kPictureWidth = 473;
constexpr int32_t kPictureHeight = 384;
constexpr DWORD kShownMilliseconds = 3500;
// The credit lines: right-aligned at x 450 on two baselines, in 7-point Arial.
constexpr int32_t kCreditRight = 450;
// With TA_BASELINE these are baseline heights, so the second line sits 12 pixels below the first.
constexpr int32_t kCreditBaselines[2] = {294, 306};
constexpr int32_t kCreditPoints = 7;
const WCHAR* const kCreditLines[2] = {L"OCR (Text recognition) and Linguistic technology",
                                      L"by the OCR library's authors"};

// The picture painted by the loading window, owned by the splash thread.
HBITMAP SplashPicture;

void PaintSplash(HWND window) {
    PalettePaint paint(window);
    HDC dc = paint.dc();
    // When the picture failed to load, only the credit lines are drawn on the window.
    if (SplashPicture != nullptr) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, SplashPicture);
        BitBlt(dc, 0, 0, kPictureWidth, kPictureHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    // A negative height asks for the character height in pixels: at 96 dots per inch, 7 * 96 / 72
    // = 9.33, which MulDiv rounds to 9, giving -9.
    const int height = -MulDiv(kCreditPoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, L"Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // The point passed to TextOutW becomes the right end of the baseline, so both lines end at x
    // 450 whatever their lengths.
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    for (int i = 0; i < 2; ++i)
        TextOutW(dc, kCreditRight, kCreditBaselines[i], kCreditLines[i], lstrlenW(kCreditLines[i]));
    // The old font is put back before the new one is deleted, because a font still selected into a
    // device context must not be deleted.
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

} // namespace

// WM_CREATE, WM_DESTROY and WM_COMMAND are swallowed with 0. WM_DESTROY posts no quit message, so
// the thread's timed loop, not WM_QUIT, decides when it ends.
LRESULT CALLBACK LoaderWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintSplash(window);
        return 0;
    case WM_CREATE:
    case WM_DESTROY:
    case WM_COMMAND:
        return 0;
    default:
        return UniDefWindowProc(window, message, wParam, lParam);
    }
}

DWORD WINAPI SplashThread(void* parameter) {
    HINSTANCE instance = static_cast<HINSTANCE>(parameter);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = LoaderWndProc;
    windowClass.cbWndExtra = 4;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = L"Loader";
    UniRegisterClassEx(&windowClass);
    SplashPicture = static_cast<HBITMAP>(
        UniLoadImage(instance, MAKEINTRESOURCEW(IDB_SPLASH), IMAGE_BITMAP, LR_CREATEDIBSECTION));
    WCHAR caption[256];
    LoadResString(caption, IDS_LOADING, 256);
    // Centring example: on a 1024 by 768 screen, x = (1024 - 475) / 2 = 274 and y = (768 - 386) /
    // 2 = 191.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kSplashWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kSplashHeight) / 2;
    HWND window =
        UniCreateWindowEx(0, L"Loader", caption, WS_POPUP | WS_VISIBLE | WS_BORDER, x, y,
                          kSplashWidth, kSplashHeight, nullptr, nullptr, instance, nullptr);
    const uint32_t start = UiMilliseconds();
    // PeekMessage never blocks, so the loop ends on time even when no message arrives; Sleep(10)
    // keeps it from spinning between checks.
    while (UiMilliseconds() - start < kShownMilliseconds) {
        MSG message;
        while (UniPeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            UniDispatchMessage(&message);
        }
        Sleep(10);
    }
    // Creation may have failed, leaving the handle null.
    if (window != nullptr)
        DestroyWindow(window);
    if (SplashPicture != nullptr)
        DeleteObject(SplashPicture);
    SplashPicture = nullptr;
    return 0;
}
