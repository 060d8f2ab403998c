/*
 * Start allocates the object and sets the priority only when the thread was created. CloseHandles
 * clears each handle it closes, so calling it again does nothing, and Delete frees the object
 * after closing its handles.
 */
#include "platform/worker_thread.h"

WorkerThread* WorkerThread::Start(WorkerRoutine routine, int32_t priority) {
    WorkerThread* worker = new WorkerThread;
    worker->thread = StartSystemThread(routine);
    if (worker->thread != nullptr)
        SetSystemThreadPriority(worker->thread, priority);
    return worker;
}

void WorkerThread::CloseHandles() {
    if (semaphoreSlot != nullptr) {
        if (*semaphoreSlot != nullptr)
            CloseSystemSemaphore(*semaphoreSlot);
        *semaphoreSlot = nullptr;
        semaphoreSlot = nullptr;
    }
    if (thread != nullptr) {
        CloseSystemThread(thread);
        thread = nullptr;
    }
}

void WorkerThread::Delete() {
    CloseHandles();
    delete this;
}

void WorkerThread::SetPriority(int32_t priority) {
    if (thread != nullptr)
        SetSystemThreadPriority(thread, priority);
}
