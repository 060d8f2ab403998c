#pragma once
// A DDE client on a thread of its own, so the test's thread can answer the message boxes the
// program shows while it handles the request.

#include <windows.h>

#include <string>

struct DdeOutcome {
    bool connected = false;
    bool acknowledged = false; // the execute was answered DDE_FACK
};

class DdeRequest {
public:
    // Connects to service "Staveglass" on topic and sends command as narrow text.
    DdeRequest(const char* topic, const std::string& command);
    ~DdeRequest();
    DdeRequest(const DdeRequest&) = delete;
    DdeRequest& operator=(const DdeRequest&) = delete;
    // Waits for the conversation to end.
    DdeOutcome Wait(DWORD timeoutMs = 30000);

private:
    static DWORD WINAPI Run(void* self);
    std::string topic_;
    std::string command_;
    DdeOutcome outcome_;
    HANDLE thread_ = nullptr;
};
