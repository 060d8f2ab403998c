#pragma once
// The system's threads and semaphores behind WorkerThread. The winelib build creates threads
// with CreateThread, since Wine must know every thread that calls the Windows interface
// (platform/win32/thread_system_win32.cpp); the native build uses std::thread
// (platform/headless/thread_system_native.cpp).

#include <cstdint>

// A thread's start routine; it takes no parameter and the thread ends when it returns.
using WorkerRoutine = void (*)();

// Thread priorities, with the values of the Windows interface.
enum : int32_t {
    kThreadPriorityLowest = -2,
    kThreadPriorityBelowNormal = -1,
    kThreadPriorityNormal = 0,
    kThreadPriorityAboveNormal = 1,
    kThreadPriorityHighest = 2,
};

struct SystemThread;    // a thread handle of the build
struct SystemSemaphore; // a semaphore handle of the build

// Starts routine at once on a new thread; null when no thread could be created.
SystemThread* StartSystemThread(WorkerRoutine routine);
// Natively the thread keeps its normal priority: raising it needs rights a user lacks.
void SetSystemThreadPriority(SystemThread* thread, int32_t priority);
// Releases the handle; the thread itself runs on until its routine returns.
void CloseSystemThread(SystemThread* thread);

// A semaphore with the given counts; null on failure.
SystemSemaphore* CreateSystemSemaphore(int32_t initialCount, int32_t maximumCount);
void CloseSystemSemaphore(SystemSemaphore* semaphore);
