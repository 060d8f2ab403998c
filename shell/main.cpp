#include <windows.h>

#include "platform/message_text.h"
#include "platform/ui_services.h"

// Until the application frame exists the program only greets the user by string id.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::u16string caption = LoadMessageText(10408);
    std::u16string text = LoadMessageText(10409);
    UiMessageBox(text.c_str(), caption.c_str(), kBoxOk | kBoxIconInformation);
    return 0;
}
