// The frame's close checks, in the test's own process: while a page is being read the frame
// stays and says why; otherwise, with nothing unsaved, it agrees to the end of the session.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "platform/win32/window_globals.h"
#include "shell/main_windows.h"
#include "tests/shell/win32/windows/main_windows_teardown.h"
#include "shell/pending_services.h"
#include "tests/platform/win32/gui/gui_test_support.h"

#include <string>

namespace {

TEST(FrameClose, RefusedWhileAPageIsBeingRead) {
    DrainQuitMessages(); // a quit left by an earlier test would end the message box at once
    CreateMainWindows(GetModuleHandleW(nullptr));
    ASSERT_NE(MainFrame, nullptr);
    HWND frame = MainFrame;

    RecognitionProgress.running = 1;
    for (UINT message : {WM_CLOSE, WM_QUERYENDSESSION}) {
        std::u16string said;
        DialogAnswerer answerer(u"Staveglass", [&said](HWND box) {
            said = MessageBoxText(box);
            PressButton(box, IDOK);
        });
        EXPECT_EQ(SendMessageW(frame, message, 0, 0), 0) << message;
        EXPECT_TRUE(answerer.Found()) << message;
        EXPECT_NE(said.find(u"cannot close while a page is being read"), std::u16string::npos);
        EXPECT_TRUE(IsWindow(frame));
    }

    RecognitionProgress.running = 0;
    EXPECT_EQ(SendMessageW(frame, WM_QUERYENDSESSION, 0, 0), 1);
    DestroyMainWindows();
}

} // namespace
