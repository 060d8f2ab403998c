#include "engine/core/engine_fault.h"

#include "engine/core/engine_reset.h"
#include "platform/ui_services.h"

namespace {

int32_t* RegisteredRunningFlag = nullptr;
int32_t* RegisteredPageActiveFlag = nullptr;

} // namespace

void AbortEngineThread() {
    throw EngineFault(kTokenInternalFault);
}

void RaiseEngineFault(ErrorToken token) {
    throw EngineFault(token);
}

void FailHeap() {
    throw EngineFault(kTokenHeapMemory);
}

void FailSmallHeap() {
    throw EngineFault(kTokenSmallHeapMemory);
}

void RegisterRecognitionFlags(int32_t* running, int32_t* pageActive) {
    RegisteredRunningFlag = running;
    RegisteredPageActiveFlag = pageActive;
}

ErrorToken HandleEngineFault(ErrorToken token) {
    // Plain stores: the user-interface thread reads these flags without a lock.
    if (RegisteredRunningFlag != nullptr)
        *RegisteredRunningFlag = 0;
    if (RegisteredPageActiveFlag != nullptr)
        *RegisteredPageActiveFlag = 0;
    UiPostFrameMessage(PM_ENGINEFAULT, 0, 0);
    // The page's state goes now, so the engine is ready for the next page whatever its caller
    // does; the releases only free and clear.
    ResetEngine();
    return token;
}
