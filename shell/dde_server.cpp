// The DDE server: the shell opens files in the running program ("[open(...)]" on topic
// "System") and brings it to the front (topic "Activate"). Requests that arrive during start-up
// are only queued; start-up opens them when it has finished.

#include "shell/dde_server.h"

#include "platform/error_messages.h"
#include "platform/win32/uni_wrappers.h"
#include "shell/pending_services.h"
#include "shell/portable/dde_commands.h"
#include "shell/portable/open_requests.h"
#include "shell/resource.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kDdeTextBytes = 512;
constexpr char kServiceName[] = "Staveglass";

// The topic's name as narrow text; false when it cannot be read.
bool ReadTopic(HSZ topic, char (&text)[kDdeTextBytes]) {
    text[0] = 0;
    return DdeQueryStringA(DdeInstance, topic, text, kDdeTextBytes, CP_WINANSI) > 0;
}

// The execute data as wide text: narrow text of at most 512 bytes in the system code page. A
// client that sends UTF-16 is read as such.
bool ReadCommand(HDDEDATA data, std::u16string& command) {
    char bytes[kDdeTextBytes + 2] = {};
    const DWORD length = DdeGetData(data, reinterpret_cast<LPBYTE>(bytes), kDdeTextBytes, 0);
    if (length == 0)
        return false;
    bytes[std::min<DWORD>(length, kDdeTextBytes - 1)] = 0;
    if (length >= 4 && bytes[1] == 0 && bytes[0] != 0) {
        command.assign(reinterpret_cast<const char16_t*>(bytes), length / 2);
        command = command.substr(0, command.find(u'\0'));
        return true;
    }
    WCHAR wide[kDdeTextBytes + 1] = {};
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes, -1, wide, kDdeTextBytes + 1);
    if (units <= 0)
        return false;
    command = Utf16(wide);
    return true;
}

void BringFrameForward() {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (GetWindowPlacement(MainFrame, &placement) && placement.showCmd == SW_SHOWMINIMIZED)
        ShowWindow(MainFrame, SW_RESTORE);
    SetForegroundWindow(MainFrame);
}

HDDEDATA Execute(HSZ topic, HDDEDATA data) {
    char topicText[kDdeTextBytes];
    std::u16string command;
    if (!ReadTopic(topic, topicText) || !ReadCommand(data, command))
        return nullptr;
    if (std::strcmp(topicText, "Activate") == 0 && IsDdeActivateCommand(command)) {
        SetForegroundWindow(MainFrame);
        return reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
    if (std::strcmp(topicText, "System") != 0)
        return nullptr;
    std::u16string path;
    if (ParseDdeOpenCommand(command, path)) {
        // A request the queue cannot take (it is full) is not processed.
        if (!QueueFileToOpen(path.c_str(), DdeOpenTypeHint(path).c_str()))
            return nullptr;
        OpenQueueSeveralFiles = false;
        if (AppStarted) {
            BringFrameForward();
            OpenQueuedFiles();
        }
        return reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
    if (IsDdePrintCommand(command)) {
        ShowResMessage(0, IDS_PRINT_BY_DDE);
        return reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
    return nullptr;
}

} // namespace

HDDEDATA CALLBACK DdeCallback(UINT type, UINT, HCONV, HSZ topic, HSZ, HDDEDATA data, ULONG_PTR,
                              ULONG_PTR) {
    switch (type) {
    case XTYP_CONNECT: {
        char topicText[kDdeTextBytes];
        if (!ReadTopic(topic, topicText))
            return reinterpret_cast<HDDEDATA>(FALSE);
        const bool known =
            std::strcmp(topicText, "Activate") == 0 || std::strcmp(topicText, "System") == 0;
        return reinterpret_cast<HDDEDATA>(static_cast<INT_PTR>(known ? TRUE : FALSE));
    }
    case XTYP_EXECUTE:
        return Execute(topic, data);
    default:
        return nullptr;
    }
}

void StartDdeServer() {
    DdeInstance = 0;
    const DWORD flags =
        CBF_FAIL_SELFCONNECTIONS | CBF_FAIL_ADVISES | CBF_FAIL_REQUESTS | CBF_SKIP_ALLNOTIFICATIONS;
    if (UniDdeInitialize(&DdeInstance, DdeCallback, flags) != DMLERR_NO_ERROR) {
        DdeInstance = 0;
        return;
    }
    HSZ service = DdeCreateStringHandleA(DdeInstance, kServiceName, CP_WINANSI);
    if (service != nullptr) {
        DdeNameService(DdeInstance, service, nullptr, DNS_REGISTER);
        DdeFreeStringHandle(DdeInstance, service);
    }
}

void StopDdeServer() {
    if (DdeInstance != 0)
        DdeUninitialize(DdeInstance);
    DdeInstance = 0;
}
