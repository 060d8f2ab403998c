/*
 * Maps the platform's opaque thread and semaphore types onto Win32 handles. A worker routine runs
 * on a new system thread through a trampoline, and each kind of handle is released by its own
 * Close call.
 */
#include "platform/thread_system.h"

#include <windows.h>

namespace {

// The routine pointer travels as the thread parameter and is cast back to a routine here; the
// thread's exit code is always 0.
DWORD WINAPI RunRoutine(LPVOID routine) {
    reinterpret_cast<WorkerRoutine>(routine)();
    return 0;
}

HANDLE AsHandle(void* object) {
    return static_cast<HANDLE>(object);
}

} // namespace

// The handles of the build are the system's own, seen through the opaque types.
SystemThread* StartSystemThread(WorkerRoutine routine) {
    // A null routine gives null and starts no thread; a failed CreateThread also gives null.
    if (routine == nullptr)
        return nullptr;
    HANDLE thread =
        CreateThread(nullptr, 0, RunRoutine, reinterpret_cast<LPVOID>(routine), 0, nullptr);
    return static_cast<SystemThread*>(thread);
}

void SetSystemThreadPriority(SystemThread* thread, int32_t priority) {
    SetThreadPriority(AsHandle(thread), priority);
}

// Closing the handle does not stop the thread; it only releases this reference to it.
void CloseSystemThread(SystemThread* thread) {
    if (thread != nullptr)
        CloseHandle(AsHandle(thread));
}

SystemSemaphore* CreateSystemSemaphore(int32_t initialCount, int32_t maximumCount) {
    return static_cast<SystemSemaphore*>(
        CreateSemaphoreW(nullptr, initialCount, maximumCount, nullptr));
}

void CloseSystemSemaphore(SystemSemaphore* semaphore) {
    if (semaphore != nullptr)
        CloseHandle(AsHandle(semaphore));
}
