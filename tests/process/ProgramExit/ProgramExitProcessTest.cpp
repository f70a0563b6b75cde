#include "StartingThreads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace
{
void SleepForever()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
} // namespace

TEST(ProgramExit, AThreadJustStartedIsPastItsStartUpWhenTheWaitReturns)
{
    std::promise<void> kRelease;
    std::thread kThread([kReleased = kRelease.get_future()]() mutable { kReleased.wait(); });
    EXPECT_TRUE(korvo::test::WaitForStartingThreads());
    kRelease.set_value();
    kThread.join();
}

// Ends the program with threads that started at its very end: one of the program's own, and GoogleTest's
// watcher of this thread's trace. The process must still end with the tests' result.
TEST(ProgramExit, ThreadsStartedAtTheEndLetTheProgramEndCleanly)
{
    SCOPED_TRACE("starts GoogleTest's thread-local watcher on Windows");
    std::thread(SleepForever).detach();
    SUCCEED();
}
