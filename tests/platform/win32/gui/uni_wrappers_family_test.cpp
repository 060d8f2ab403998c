/*
 * Checks the Uni wrappers for window text, class names, SendMessage text arguments, string
 * comparison, cursors, menus, dialog items, fonts and the ANSI open-file dialog. Three of the four
 * tests run their body through OnBothPaths. It overwrites the global UnicodeDecision so each
 * wrapper runs once on the wide calls and once on the ANSI calls, then restores the saved
 * decision. Texts are written as char16_t literals and cast to WCHAR with W, and results are cast
 * back with U so they compare as std::u16string. The file-dialog test passes FakeOpenDialog as the
 * narrow routine, then checks the request it received and how its multiple-selection answer is
 * widened.
 */
#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "platform/os_decision.h"
#include "platform/win32/uni_wrappers.h"
#include "tests/platform/win32/gui/gui_test_support.h"

#include <cstring>
#include <string>

namespace {

// Reinterprets rather than converts: a u"" literal is handed to the wrappers as is, relying on
// WCHAR units having the layout of char16_t.
const WCHAR* W(const char16_t* text) {
    return reinterpret_cast<const WCHAR*>(text);
}
std::u16string U(const WCHAR* text) {
    // Reads up to the first zero unit, so the buffer must be terminated for the comparison to mean
    // anything.
    return reinterpret_cast<const char16_t*>(text);
}

// Runs body once on each side of the decision, restoring the process's own decision after.
template <typename Body> void OnBothPaths(Body body) {
    // A fatal ASSERT inside body returns only from the lambda, so the loop still goes on and the
    // saved decision is still restored.
    const UnicodeDecisionState saved = UnicodeDecision;
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide path" : "ANSI path");
        // The wide path is paired with kOsVersionXPOrLater and the ANSI path with
        // kOsVersion95OrNT4, and the first field is true on both.
        UnicodeDecision = {true, wide, wide ? kOsVersionXPOrLater : kOsVersion95OrNT4};
        body(wide);
    }
    UnicodeDecision = saved;
}

TEST(UniWrappersFamily, TextsGoInAndComeBackOnBothPaths) {
    OnBothPaths([](bool) {
        // The title holds a non-ASCII letter, so on the ANSI path it must survive conversion to
        // the code page and back to compare equal below.
        HWND window = UniCreateWindowEx(0, W(u"STATIC"), W(u"Caf\u00e9 score"), WS_POPUP, 0, 0, 50,
                                        50, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        WCHAR text[64] = {};
        UniGetWindowText(window, text, 64);
        EXPECT_EQ(U(text), u"Caf\u00e9 score");
        // The class was created as STATIC and is compared without case against Static, so either
        // spelling of the reported name passes.
        UniGetClassName(window, text);
        EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text, -1, L"Static", -1),
                  CSTR_EQUAL);

        // A text handed through SendMessage as prepared for the path in use.
        SysStringArg title(W(u"Tempo \u00e0 piacere"));
        UniSendMessage(window, WM_SETTEXT, 0, title.Get());
        WCHAR buffer[64] = {};
        SysStringBuffer answer(buffer);
        // wParam 64 is the buffer size in characters; ToUniString turns whatever the active path
        // wrote into buffer back into wide text.
        UniSendMessage(window, WM_GETTEXT, 64, answer.Get());
        EXPECT_EQ(std::u16string(answer.ToUniString().Text()), u"Tempo \u00e0 piacere");
        DestroyWindow(window);

        EXPECT_EQ(UniCompareString(W(u"Allegro"), 0, W(u"Allegro")), CSTR_EQUAL);
        // Texts differing only in case must not compare equal, so flag 0 gives a case-sensitive
        // comparison.
        EXPECT_NE(UniCompareString(W(u"Allegro"), 0, W(u"allegro")), CSTR_EQUAL);
        // Numbers below 0x10000 pass through as resource numbers.
        EXPECT_EQ(UniLoadCursor(nullptr, reinterpret_cast<const WCHAR*>(IDC_ARROW)),
                  LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    });
}

TEST(UniWrappersFamily, MenusTakeAndGiveTheirTexts) {
    OnBothPaths([](bool) {
        HMENU menu = CreatePopupMenu();
        UniAppendMenu(menu, MF_STRING, 40012, W(u"Exit"));
        // Inserted by a command id the menu does not hold; the checks below expect the new item at
        // position 0 and Exit at position 1.
        UniInsertMenu(menu, MF_BYCOMMAND | MF_STRING, 55000, W(u"1 Sonat\u00e9.opt"));
        // UniGetMenuString takes no length, so the buffer is sized kMenuStringUnits.
        WCHAR text[kMenuStringUnits] = {};
        // The recent file went above Exit.
        UniGetMenuString(menu, 0, text, MF_BYPOSITION);
        EXPECT_EQ(U(text), u"1 Sonat\u00e9.opt");
        UniGetMenuString(menu, 1, text, MF_BYPOSITION);
        EXPECT_EQ(U(text), u"Exit");
        DestroyMenu(menu);
    });
}

TEST(UniWrappersFamily, DialogTextsAndFontsOnBothPaths) {
    OnBothPaths([](bool) {
        HWND parent = MakeTestWindow(L"Parent", WS_POPUP, 100, 100);
        // Child id 7 goes through the HMENU parameter, which is how a child window gets its
        // control id for the DlgItem wrappers.
        CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 80, 20, parent, reinterpret_cast<HMENU>(7),
                        GetModuleHandleW(nullptr), nullptr);
        UniSetDlgItemText(parent, 7, W(u"Fl\u00fbte"));
        WCHAR text[32] = {};
        // The return is the length without the terminator: five letters.
        EXPECT_EQ(UniGetDlgItemText(parent, 7, text, 32), 5u);
        EXPECT_EQ(U(text), u"Fl\u00fbte");
        // A buffer too short keeps what fits, terminated.
        UniGetDlgItemText(parent, 7, text, 3);
        EXPECT_EQ(U(text), u"Fl");
        DestroyWindow(parent);

        LOGFONTW font = {};
        // A negative lfHeight asks for a character height of 20 without internal leading, which
        // the tmHeight minus tmInternalLeading check expects.
        font.lfHeight = -20;
        // 34 bytes are the 16 letters of the face name and their zero as char16_t units; the rest
        // of lfFaceName is already zero.
        std::memcpy(font.lfFaceName, u"Liberation Serif", 34);
        HFONT handle = UniCreateFontIndirect(&font);
        ASSERT_NE(handle, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, handle);
        TEXTMETRICW metrics = {};
        // The wrapper's wide metrics are compared field by field with what GetTextMetricsW reports
        // for the same DC.
        ASSERT_TRUE(UniGetTextMetrics(dc, &metrics));
        TEXTMETRICW system = {};
        GetTextMetricsW(dc, &system);
        EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 20);
        EXPECT_EQ(metrics.tmAscent, system.tmAscent);
        EXPECT_EQ(metrics.tmBreakChar, system.tmBreakChar);
        SelectObject(dc, old);
        DeleteObject(handle);
        DeleteDC(dc);
    });
}

// A stand-in for the system's narrow open dialog: checks what it was handed and answers with a
// multiple selection.
std::string seenFilter;
std::string seenFile;
DWORD seenSize = 0;
// Records the size, filter and starting file the wrapper hands the narrow dialog. It then writes
// an ANSI answer of a folder, a zero, a first name, a zero, a second name and a closing zero, and
// sets nFilterIndex.
BOOL WINAPI FakeOpenDialog(OPENFILENAMEA* request) {
    seenSize = request->lStructSize;
    // Up to and with the two closing zeros.
    const char* f = request->lpstrFilter;
    size_t n = 0;
    // Stops at the first zero followed by another zero; for a\0b\0\0, n ends at 3 and n + 2 keeps
    // all 5 bytes.
    while (f[n] != 0 || f[n + 1] != 0)
        ++n;
    seenFilter.assign(f, n + 2);
    seenFile = request->lpstrFile;
    // "C:\Scores" then two names; the first name starts after the folder and its zero.
    char answer[128] = {};
    // With -1 the count includes the terminating zero, so folder is the byte offset where the
    // first name begins.
    int folder =
        WideCharToMultiByte(CP_ACP, 0, L"C:\\Partitur\u00e9n", -1, answer, 64, nullptr, nullptr);
    // This offset is in ANSI bytes; the wrapper must translate it into wide units, checked below
    // against folder.size() + 1.
    request->nFileOffset = static_cast<WORD>(folder);
    int first = WideCharToMultiByte(CP_ACP, 0, L"\u00e9t\u00fcde.opt", -1, answer + folder, 32,
                                    nullptr, nullptr);
    // 7 bytes: b.opt, its zero and the literal's own zero, so the list ends with an empty name.
    std::memcpy(answer + folder + first, "b.opt\0", 7);
    std::memcpy(request->lpstrFile, answer, sizeof(answer));
    // Filter index 2 is answered so the test can see the wrapper copy the choice back into the
    // wide request.
    request->nFilterIndex = 2;
    return TRUE;
}

TEST(UniWrappersFamily, AnsiFileDialogConvertsRequestAndMultipleSelection) {
    WCHAR file[260] = {};
    // 20 bytes are the 9 letters of start.opt and their zero.
    std::memcpy(file, u"start.opt", 20);
    // The literal's implicit terminator supplies the second closing zero of the filter list.
    const char16_t filter[] = u"Scores\0*.opt\0All\0*.*\0";
    OPENFILENAMEW request = {};
    request.lStructSize = sizeof(request);
    request.lpstrFilter = W(filter);
    request.lpstrFile = file;
    request.nMaxFile = 260;
    request.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    ASSERT_TRUE(UniAnsiFileDialog(&request, FakeOpenDialog));
    // The narrow request must carry the ANSI 4.00 structure size, not the size of the wide
    // structure it came from.
    EXPECT_EQ(seenSize, static_cast<DWORD>(OPENFILENAME_SIZE_VERSION_400A));
    // 22 bytes: the four strings with their zeros make 21, plus the closing zero.
    EXPECT_EQ(seenFilter, std::string("Scores\0*.opt\0All\0*.*\0\0", 22));
    EXPECT_EQ(seenFile, "start.opt");
    EXPECT_EQ(request.nFilterIndex, 2u);
    // The folder, each name and the closing empty name, in wide units.
    const std::u16string folder = u"C:\\Partitur\u00e9n";
    // Offset in wide units: the folder's units plus its zero.
    EXPECT_EQ(request.nFileOffset, folder.size() + 1);
    EXPECT_EQ(U(file), folder);
    EXPECT_EQ(U(file + folder.size() + 1), u"\u00e9t\u00fcde.opt");
    // 10 is the first name's 9 units plus its zero.
    EXPECT_EQ(U(file + folder.size() + 1 + 10), u"b.opt");
    // After b.opt's 5 units and zero, the next unit is the empty name that closes the list.
    EXPECT_EQ(file[folder.size() + 1 + 10 + 6], 0);
}

} // namespace
