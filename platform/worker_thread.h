#pragma once
// The thread object that starts a worker (the handwriting worker) and releases its handles.

#include "platform/thread_system.h"

struct WorkerThread {
    SystemThread* thread = nullptr;
    // Points at the worker's semaphore handle when it has one; Delete and CloseHandles close
    // that semaphore and clear the handle and the slot.
    SystemSemaphore** semaphoreSlot = nullptr;

    // A new object whose thread runs routine at once with priority. A thread that cannot be
    // created leaves `thread` null; nothing is reported.
    static WorkerThread* Start(WorkerRoutine routine, int32_t priority);
    // Closes the handles and frees the object.
    void Delete();
    // Closes the semaphore (when the slot points to one) and the thread handle.
    void CloseHandles();
    void SetPriority(int32_t priority);
};
