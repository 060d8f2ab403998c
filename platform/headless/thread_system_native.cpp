/*
 * Maps the thread and semaphore calls onto std::thread and a plain count for the native build, and
 * ignores thread priorities.
 */
#include "platform/thread_system.h"

#include <system_error>
#include <thread>

struct SystemThread {
    std::thread thread;
};

struct SystemSemaphore {
    int32_t count;
    int32_t maximum;
};

SystemThread* StartSystemThread(WorkerRoutine routine) {
    if (routine == nullptr)
        return nullptr;
    try {
        // std::thread throws system_error when no thread can be started, and that becomes a null
        // result.
        return new SystemThread{std::thread(routine)};
    } catch (const std::system_error&) {
        return nullptr;
    }
}

void SetSystemThreadPriority(SystemThread*, int32_t) {}

void CloseSystemThread(SystemThread* thread) {
    if (thread == nullptr)
        return;
    // As with closing a thread handle, the thread runs on unattended.
    if (thread->thread.joinable())
        thread->thread.detach();
    delete thread;
}

SystemSemaphore* CreateSystemSemaphore(int32_t initialCount, int32_t maximumCount) {
    // The counts must satisfy 0 <= initial <= maximum with a maximum of at least 1, or no
    // semaphore is made.
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
        return nullptr;
    return new SystemSemaphore{initialCount, maximumCount};
}

void CloseSystemSemaphore(SystemSemaphore* semaphore) {
    delete semaphore;
}
