/*
 * Shows the program's message boxes for real and answers each from a DialogAnswerer thread, which
 * finds the box by its caption and posts a button press while this thread waits in the box's modal
 * loop. The tests check the text shown, the value each button returns, and that a box ends any
 * drag in progress.
 */
#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "platform/drag_capture.h"
#include "platform/error_messages.h"
#include "platform/message_text.h"
#include "platform/win32/window_globals.h"
#include "tests/platform/win32/gui/gui_test_support.h"

#include <string>

namespace {

// The program's message caption (string 10408).
const std::u16string kCaption = u"Staveglass";

TEST(MessageBoxes, MessageByStringIdComesUpWithTheProgramsCaption) {
    std::u16string shown;
    DialogAnswerer answer(kCaption, [&](HWND box) {
        shown = MessageBoxText(box);
        PressButton(box, IDOK);
    });
    // ShowResMessage returns only after the answering thread's posted IDOK has closed the box.
    EXPECT_EQ(ShowResMessage(0, 10208), IDOK);
    EXPECT_TRUE(answer.Found());
    EXPECT_EQ(shown, LoadMessageText(10208));
}

TEST(MessageBoxes, ArgumentsAreFormattedIntoTheMessage) {
    std::u16string shown;
    DialogAnswerer answer(kCaption, [&](HWND box) {
        shown = MessageBoxText(box);
        PressButton(box, IDOK);
    });
    ShowResMessage(0, 25031, 7);
    ASSERT_TRUE(answer.Found());
    // This is a search, not a match of the whole text, so only the formatted argument is checked.
    EXPECT_NE(shown.find(u"version 7"), std::u16string::npos);
}

TEST(MessageBoxes, YesNoAnswersAreOneAndTwo) {
    struct Case {
        int button;
        int32_t result;
    };
    for (const Case& c : {Case{IDYES, 1}, Case{IDNO, 2}}) {
        DialogAnswerer answer(kCaption, [&](HWND box) { PressButton(box, c.button); });
        // AskYesNo returns 1 and 2, not the Windows IDYES and IDNO values.
        EXPECT_EQ(AskYesNo(u"Keep the changes?"), c.result);
        EXPECT_TRUE(answer.Found());
    }
}

TEST(MessageBoxes, ABoxEndsAnyDragOfTheViews) {
    HWND view = MakeTestWindow(L"View", WS_POPUP | WS_VISIBLE, 200, 200);
    const DragWindow drag = reinterpret_cast<DragWindow>(view);
    ArmDrag(drag, 10, 10, WM_LBUTTONDOWN);
    // A 30-pixel move from the armed point starts the drag, and the drag takes the mouse capture.
    ASSERT_EQ(DragMouseMove(drag, 40, 10), 1);
    EXPECT_EQ(GetCapture(), view);

    DialogAnswerer answer(kCaption, [](HWND box) { PressButton(box, IDOK); });
    ShowErrorMessage(u"The file could not be read.");
    EXPECT_TRUE(answer.Found());
    EXPECT_FALSE(DragState.armed);
    EXPECT_FALSE(DragState.dragging);
    EXPECT_NE(GetCapture(), view);
    DestroyWindow(view);
}

} // namespace
