#include <windows.h>

#include "platform/error_messages.h"

// Until the application frame exists the program only greets the user by string id.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    ShowResMessage(0, 10409);
    return 0;
}
