/*
 * Runs one DDE execute on a worker thread. The constructor starts Run, which connects to service
 * "Staveglass" on the topic, sends the command, records in outcome_ whether it connected and was
 * acknowledged, and then releases every DDE handle. Wait joins the thread and returns outcome_.
 */
#include "tests/shell/win32/dde_client.h"

#include <ddeml.h>

namespace {

// The client only sends, so its callback answers every transaction with no data.
HDDEDATA CALLBACK ClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return nullptr;
}

constexpr DWORD kTransactionTimeoutMs = 25000;

} // namespace

DdeRequest::DdeRequest(const char* topic, const std::string& command)
    : topic_(topic), command_(command) {
    // The thread receives this object; the destructor calls Wait, which waits on the thread.
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

DdeRequest::~DdeRequest() {
    Wait();
}

DdeOutcome DdeRequest::Wait(DWORD timeoutMs) {
    if (thread_ != nullptr) {
        WaitForSingleObject(thread_, timeoutMs);
        CloseHandle(thread_);
        // The handle is closed and nulled, so a second Wait or the destructor only returns
        // outcome_.
        thread_ = nullptr;
    }
    return outcome_;
}

DWORD WINAPI DdeRequest::Run(void* parameter) {
    auto* self = static_cast<DdeRequest*>(parameter);
    DWORD instance = 0;
    // If DDE cannot start, outcome_ keeps both fields false.
    if (DdeInitializeA(&instance, ClientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
        return 0;
    HSZ service = DdeCreateStringHandleA(instance, "Staveglass", CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(instance, self->topic_.c_str(), CP_WINANSI);
    HCONV conversation = DdeConnect(instance, service, topic, nullptr);
    self->outcome_.connected = conversation != nullptr;
    if (conversation != nullptr) {
        DWORD result = 0;
        HDDEDATA answer = DdeClientTransaction(
            reinterpret_cast<LPBYTE>(const_cast<char*>(self->command_.c_str())),
            static_cast<DWORD>(self->command_.size() + 1), conversation, nullptr, CF_TEXT,
            XTYP_EXECUTE, kTransactionTimeoutMs, &result);
        // Acknowledged needs both a non-null answer and the DDE_FACK bit in result.
        self->outcome_.acknowledged = answer != nullptr && (result & DDE_FACK) != 0;
        DdeDisconnect(conversation);
    }
    DdeFreeStringHandle(instance, service);
    DdeFreeStringHandle(instance, topic);
    DdeUninitialize(instance);
    return 0;
}
