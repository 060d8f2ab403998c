/*
 * Checks WorkerThread without a windowing system. A started worker runs its routine, holds a
 * thread handle and starts with an empty semaphore slot. CloseHandles clears the thread, the slot
 * and any semaphore the slot points to, and SetPriority afterwards has no thread to act on.
 * WaitForRuns polls routineRuns against UiMilliseconds for up to five seconds.
 */
#include "platform/ui_services.h"
#include "platform/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<int> routineRuns{0};

void CountRun() {
    routineRuns.fetch_add(1);
}

bool WaitForRuns(int runs) {
    uint32_t start = UiMilliseconds();
    while (routineRuns.load() < runs) {
        // Unsigned subtraction keeps the elapsed time right across a wrap of the millisecond
        // counter.
        if (UiMilliseconds() - start > 5000)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(WorkerThread, RunsTheRoutineAndReleasesItsHandles) {
    routineRuns = 0;
    WorkerThread* worker = WorkerThread::Start(CountRun, kThreadPriorityNormal);
    ASSERT_NE(worker, nullptr);
    EXPECT_NE(worker->thread, nullptr);
    EXPECT_EQ(worker->semaphoreSlot, nullptr);
    EXPECT_TRUE(WaitForRuns(1));
    worker->SetPriority(kThreadPriorityBelowNormal);

    SystemSemaphore* semaphore = CreateSystemSemaphore(0, 1);
    ASSERT_NE(semaphore, nullptr);
    // The slot points at the test's own variable, so the test can see CloseHandles set that
    // variable to null.
    worker->semaphoreSlot = &semaphore;
    worker->CloseHandles();
    EXPECT_EQ(semaphore, nullptr);
    EXPECT_EQ(worker->semaphoreSlot, nullptr);
    EXPECT_EQ(worker->thread, nullptr);
    worker->SetPriority(kThreadPriorityNormal); // no thread: nothing to do
    worker->Delete();
}

TEST(WorkerThread, NoRoutineLeavesTheHandleEmpty) {
    WorkerThread* worker = WorkerThread::Start(nullptr, kThreadPriorityNormal);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->thread, nullptr);
    SystemSemaphore* none = nullptr;
    worker->semaphoreSlot = &none; // a slot without a semaphore is only cleared
    worker->Delete();
}

} // namespace
