/*
 * Exercises SystemThread's wrapper over a platform thread: creating it, counting suspends and
 * resumes, priority, terminating, exit codes, and the reference a started thread holds on its own
 * object. TestThread exposes thread creation and destruction to the tests. Its body can block on a
 * condition variable until Go is called, so each test decides when the thread ends. The fixture's
 * WaitForAllDeleted polls the captured log for the message written when the last SystemThread
 * object goes, because that can happen on the worker thread after its body returns. Printed builds
 * expected log lines with the same formats the entries show.
 */
#include "support/CapturingLogger.h"

#include <NiPointer.h>
#include <SystemThread.h>
#include <TimeServer.h>

#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

using namespace korvo;
using namespace korvo::test;

namespace
{
// A worker whose body waits for a go (unless told to run through) and returns a set result.
class TestThread : public SystemThread
{
public:
    // uiResult is what ThreadMain returns, so it becomes the exit code; with bWaitForGo the body
    // blocks until Go is called.
    explicit TestThread(unsigned int uiResult = 0, bool bWaitForGo = false)
        : m_uiResult(uiResult), m_bWaitForGo(bWaitForGo)
    {
    }

    // Public entry points, so the thread's own body can also call them through m_kInBody.
    bool Create(bool bSuspended) { return CreateSystemThread(bSuspended); }
    void Destroy() { DestroySystemThread(); }

    // Setting the flag under the mutex before notifying means a waiter can't miss it between
    // checking the predicate and starting to wait.
    void Go()
    {
        std::lock_guard<std::mutex> kLock(m_kMutex);
        m_bGo = true;
        m_kChanged.notify_all();
    }
    // m_bRan is atomic because the worker writes it while the test thread reads it.
    bool HasRun() const { return m_bRan.load(); }
    // Waits (bounded) until the thread has ended.
    bool WaitForEnd()
    {
        // A timeout or failure reads as false, so the ASSERT callers stop instead of hanging.
        return platform::ThreadWait(static_cast<platform::ThreadHandle>(GetHandle()), 10000) ==
               platform::WAIT_RESULT_SIGNALLED;
    }

    // Run on the thread itself, the next time it is given the go.
    std::function<void(TestThread&)> m_kInBody;

protected:
    unsigned int ThreadMain() override
    {
        // Set before any wait, so HasRun being false proves the body never began, as in the
        // suspended and terminated-before-start cases.
        m_bRan = true;
        if (m_bWaitForGo)
        {
            std::unique_lock<std::mutex> kLock(m_kMutex);
            // The predicate form covers both a Go that arrived before the wait and a spurious
            // wake.
            m_kChanged.wait(kLock, [this] { return m_bGo; });
        }
        // m_kInBody runs only after the go, so it acts on a thread that is already running.
        if (m_kInBody)
            m_kInBody(*this);
        // The return value becomes the exit code that GetExitCode reads and the log line reports.
        return m_uiResult;
    }

private:
    unsigned int m_uiResult;
    bool m_bWaitForGo;
    bool m_bGo = false;
    // Starts false; only ThreadMain sets it.
    std::atomic<bool> m_bRan{false};
    std::mutex m_kMutex;
    std::condition_variable m_kChanged;
};

std::string Printed(const char* pcFormat, ...)
{
    char acText[128];
    va_list kArguments;
    va_start(kArguments, pcFormat);
    // vsnprintf cuts longer text to fit the 128-byte buffer and always terminates it, which is
    // enough for the short log lines compared here.
    std::vsnprintf(acText, sizeof(acText), pcFormat, kArguments);
    va_end(kArguments);
    return acText;
}

class SystemThreadTest : public CapturingLoggerTest
{
protected:
    // Waits (bounded) until the last SystemThread object has said it is gone.
    bool WaitForAllDeleted()
    {
        const LogEntry kGone = Info(0, 3, "\n--> All SystemThread deleted\n\n");
        // Polls up to 2000 times with a short sleep between them, then gives up so a test can't
        // hang.
        for (int i = 0; i < 2000; ++i)
        {
            const std::vector<LogEntry> kEntries = GetEntries();
            // Only the last entry is checked, because the deletion message is the last thing
            // written.
            if (!kEntries.empty() && kEntries.back() == kGone)
                return true;
            platform::ThreadSleep(5);
        }
        return false;
    }
};

TEST_F(SystemThreadTest, WithoutAThreadEveryOperationFailsQuietly)
{
    NiPointer<TestThread> spThread = new TestThread;
    unsigned int uiCode = 1234;
    EXPECT_FALSE(spThread->IsValid());
    EXPECT_EQ(spThread->GetHandle(), nullptr);
    EXPECT_EQ(spThread->GetId(), 0u);
    EXPECT_FALSE(spThread->IsRunning());
    // On failure GetExitCode leaves its output untouched, so 1234 stays.
    EXPECT_FALSE(spThread->GetExitCode(uiCode));
    EXPECT_EQ(uiCode, 1234u);
    EXPECT_FALSE(spThread->SetPriority(SystemThread::PRIORITY_HIGHEST));
    EXPECT_FALSE(spThread->Terminate(1));
    EXPECT_EQ(spThread->Resume(), 0xFFFFFFFFu);
    EXPECT_EQ(spThread->Suspend(), 0xFFFFFFFFu);
    EXPECT_EQ(spThread->GetPriority(), 2147483647);
    // None of these failed calls writes a log entry.
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(SystemThreadTest, ABodyResultBecomesTheExitCodeAndIsLogged)
{
    NiPointer<TestThread> spThread = new TestThread(7);
    ASSERT_TRUE(spThread->Create(false));
    const unsigned int uiId = spThread->GetId();
    // A created thread has a nonzero id.
    EXPECT_NE(uiId, 0u);
    ASSERT_TRUE(spThread->WaitForEnd());

    unsigned int uiCode = 0;
    // After the end, the body's 7 is the exit code.
    EXPECT_TRUE(spThread->GetExitCode(uiCode));
    EXPECT_EQ(uiCode, 7u);
    EXPECT_FALSE(spThread->IsRunning());
    // The handle stays valid after the thread ends, until it is destroyed.
    EXPECT_TRUE(spThread->IsValid());

    // Both expected lines use one time read after the end, so they match only if GetRealTime still
    // gives the value it gave when each line was logged.
    const double dTime = TimeServer::GetRealTime();
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{
                                Info(0, 2, Printed("Created Thread %i @ %0.3f\n", uiId, dTime)),
                                Info(0, 2, Printed("Thread %i returned %i @ %0.3f\n", uiId, 7, dTime)),
                            }));
}

TEST_F(SystemThreadTest, ASuspendedThreadRunsAfterResume)
{
    NiPointer<TestThread> spThread = new TestThread(3);
    ASSERT_TRUE(spThread->Create(true));
    // The pause would give a running thread time to set m_bRan.
    platform::ThreadSleep(20);
    EXPECT_FALSE(spThread->HasRun());
    // IsRunning is true for a created, suspended thread, because it reports a thread that has not
    // ended.
    EXPECT_TRUE(spThread->IsRunning());
    unsigned int uiCode = 0;
    EXPECT_TRUE(spThread->GetExitCode(uiCode));
    // GetExitCode succeeds before the end but does not yet give the body's 3.
    EXPECT_EQ(uiCode, 259u);
    // Suspend and Resume return the count before the change: created suspended gives 1, Suspend
    // raises it to 2 and returns 1, the first Resume drops it to 1 and returns 2, and the second
    // drops it to 0 and returns 1, which lets the thread run.
    EXPECT_EQ(spThread->Suspend(), 1u);
    EXPECT_EQ(spThread->Resume(), 2u);
    EXPECT_EQ(spThread->Resume(), 1u);
    ASSERT_TRUE(spThread->WaitForEnd());
    EXPECT_TRUE(spThread->HasRun());
    // After the end, Resume returns 0.
    EXPECT_EQ(spThread->Resume(), 0u);
}

// A thread that has not begun holds no reference: dropping the object destroys it, and the thread,
// its handle closed, never begins.
TEST_F(SystemThreadTest, AnObjectWhoseSuspendedThreadNeverRanIsDestroyedWhenDropped)
{
    NiPointer<TestThread> spThread = new TestThread(0, true);
    ASSERT_TRUE(spThread->Create(true));
    // The thread has not begun, so it has taken no reference.
    EXPECT_EQ(spThread->GetRefCount(), 1u);
    EXPECT_EQ(spThread->Suspend(), 1u);
    // The count is back to 1, still suspended, so the thread has still taken no reference.
    EXPECT_EQ(spThread->Resume(), 2u);
    EXPECT_EQ(spThread->GetRefCount(), 1u);
    // Clearing the log leaves only what the drop writes.
    GetLogger().Clear();
    // Dropping the only reference deletes the object on this thread, so the deletion message is
    // already there without waiting.
    spThread = nullptr;
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Info(0, 3, "\n--> All SystemThread deleted\n\n")});
    EXPECT_EQ(SystemThread::GetObjectCount(), 0u);
}

// Once let run, or ended before it began, the thread holds and then gives back its own reference.
TEST_F(SystemThreadTest, AThreadHoldsAReferenceFromItsStartToItsEnd)
{
    NiPointer<TestThread> spRun = new TestThread(0, true);
    ASSERT_TRUE(spRun->Create(true));
    // The suspend count goes from 1 to 0, the thread begins and takes its reference, making 2.
    EXPECT_EQ(spRun->Resume(), 1u);
    EXPECT_EQ(spRun->GetRefCount(), 2u);
    // Go lets the body return, and the thread gives its reference back.
    spRun->Go();
    ASSERT_TRUE(spRun->WaitForEnd());
    EXPECT_EQ(spRun->GetRefCount(), 1u);
    EXPECT_EQ(spRun->Resume(), 0u);
    EXPECT_EQ(spRun->GetRefCount(), 1u);

    NiPointer<TestThread> spEnded = new TestThread(0, true);
    ASSERT_TRUE(spEnded->Create(true));
    // Terminated while still suspended, so the body never runs.
    EXPECT_TRUE(spEnded->Terminate(4));
    ASSERT_TRUE(spEnded->WaitForEnd());
    EXPECT_FALSE(spEnded->HasRun());
    unsigned int uiCode = 0;
    EXPECT_TRUE(spEnded->GetExitCode(uiCode));
    EXPECT_EQ(uiCode, 4u);
    // Even a thread ended before it began leaves the count at 1 afterwards.
    EXPECT_EQ(spEnded->GetRefCount(), 1u);
    // Terminate on an ended thread still reports true and changes no count.
    EXPECT_TRUE(spEnded->Terminate(6));
    EXPECT_EQ(spEnded->GetRefCount(), 1u);

    spRun = nullptr;
    spEnded = nullptr;
    // Both objects are gone with the last references, and no thread keeps one.
    EXPECT_EQ(SystemThread::GetObjectCount(), 0u);
}

TEST_F(SystemThreadTest, ARunningThreadCanBeSuspendedAndResumed)
{
    NiPointer<TestThread> spThread = new TestThread(0, true);
    ASSERT_TRUE(spThread->Create(false));
    // Suspend returns the count before the change, 0 for a running thread.
    EXPECT_EQ(spThread->Suspend(), 0u);
    spThread->Go();
    // Go was given while the thread was suspended, so it can't yet act on it and stays running.
    platform::ThreadSleep(20);
    EXPECT_TRUE(spThread->IsRunning());
    // The count returns to 0, and the thread goes on to end.
    EXPECT_EQ(spThread->Resume(), 1u);
    ASSERT_TRUE(spThread->WaitForEnd());
    EXPECT_FALSE(spThread->IsRunning());
}

TEST_F(SystemThreadTest, PriorityIsKept)
{
    NiPointer<TestThread> spThread = new TestThread(0, true);
    ASSERT_TRUE(spThread->Create(false));
    EXPECT_EQ(spThread->GetPriority(), SystemThread::PRIORITY_NORMAL);
    EXPECT_TRUE(spThread->SetPriority(SystemThread::PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(spThread->GetPriority(), SystemThread::PRIORITY_BELOW_NORMAL);
    EXPECT_TRUE(spThread->SetPriority(SystemThread::PRIORITY_HIGHEST));
    EXPECT_EQ(spThread->GetPriority(), SystemThread::PRIORITY_HIGHEST);
    // A raw value that is not a named priority is accepted and read back.
    EXPECT_TRUE(spThread->SetPriority(1));
    EXPECT_EQ(spThread->GetPriority(), 1);
    GetLogger().Clear();
    // 5 is refused, and the platform's error text is logged.
    EXPECT_FALSE(spThread->SetPriority(static_cast<SystemThread::eThreadPriority>(5)));
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Error(0, 3,
                                          "..\\..\\source\\SystemThread@66\n\tSetThreadPriority() "
                                          "failed returning 87:\nThe parameter is incorrect.\r\n\n")});
    // Let the body return so the thread ends before the object is dropped.
    spThread->Go();
    ASSERT_TRUE(spThread->WaitForEnd());
}

TEST_F(SystemThreadTest, TerminateEndsAWaitingThreadWithTheGivenCode)
{
    NiPointer<TestThread> spThread = new TestThread(0, true);
    ASSERT_TRUE(spThread->Create(false));
    // The thread is ended while it blocks on its go, and it takes the given code.
    EXPECT_TRUE(spThread->Terminate(5));
    ASSERT_TRUE(spThread->WaitForEnd());
    unsigned int uiCode = 0;
    EXPECT_TRUE(spThread->GetExitCode(uiCode));
    EXPECT_EQ(uiCode, 5u);
    // Terminating keeps the handle valid.
    EXPECT_TRUE(spThread->IsValid());
}

TEST_F(SystemThreadTest, CreatingTwiceIsRefused)
{
    NiPointer<TestThread> spThread = new TestThread(0, true);
    ASSERT_TRUE(spThread->Create(false));
    const void* pvHandle = spThread->GetHandle();
    GetLogger().Clear();
    // The second Create is refused; the handle is kept and an error logged.
    EXPECT_FALSE(spThread->Create(false));
    EXPECT_EQ(spThread->GetHandle(), pvHandle);
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Error(0, 0, "SystemThread: Thread already created!\n")});
    // Let the body return so the thread ends before the object is dropped.
    spThread->Go();
    ASSERT_TRUE(spThread->WaitForEnd());
}

TEST_F(SystemThreadTest, DestroyFromTheThreadItselfIsRefused)
{
    NiPointer<TestThread> spThread = new TestThread(0, true);
    std::atomic<bool> bValidInside{false};
    spThread->m_kInBody = [&bValidInside](TestThread& kThread)
    {
        // Called on the thread itself, so it is refused and the handle stays valid.
        kThread.Destroy();
        bValidInside = kThread.IsValid();
    };
    ASSERT_TRUE(spThread->Create(false));
    spThread->Go();
    ASSERT_TRUE(spThread->WaitForEnd());
    EXPECT_TRUE(bValidInside);
    EXPECT_TRUE(spThread->IsValid());
    const std::vector<LogEntry> kEntries = GetEntries();
    // The error falls between the creation line and the return line.
    ASSERT_EQ(kEntries.size(), 3u);
    EXPECT_EQ(kEntries[1],
              Error(0, 0, "SystemThread: Thread is calling its own DestroySystemThread-function!\n"));
}

TEST_F(SystemThreadTest, DestroyClosesTheHandleWithoutStoppingTheThread)
{
    NiPointer<TestThread> spThread = new TestThread(0, true);
    ASSERT_TRUE(spThread->Create(false));
    // Destroy from another thread closes the handle and clears the id, but the thread keeps
    // waiting.
    spThread->Destroy();
    EXPECT_FALSE(spThread->IsValid());
    EXPECT_EQ(spThread->GetId(), 0u);
    spThread->Go();
    // The thread still holds its own reference and ends on its own.
    spThread = nullptr;
    // The object is deleted when the thread's own reference goes, on the worker thread, so the log
    // has to be polled.
    EXPECT_TRUE(WaitForAllDeleted());
    EXPECT_EQ(SystemThread::GetObjectCount(), 0u);
}

TEST_F(SystemThreadTest, AThreadOutlivesItsCreatorsReference)
{
    TestThread* pkThread = new TestThread(0, true);
    // The creator's reference is taken by hand so it can be given up while the thread still waits.
    pkThread->IncRefCount();
    ASSERT_TRUE(pkThread->Create(false));
    const unsigned int uiId = pkThread->GetId();
    // From here the thread's own reference keeps the object alive.
    pkThread->DecRefCount();
    pkThread->Go();
    ASSERT_TRUE(WaitForAllDeleted());
    EXPECT_EQ(SystemThread::GetObjectCount(), 0u);

    // The last reference went on the thread itself: the object is gone, so its handle went with it.
    const std::vector<LogEntry> kEntries = GetEntries();
    ASSERT_EQ(kEntries.size(), 4u);
    // rfind from position 0 tests a prefix, because the time at the end of the line varies.
    EXPECT_EQ(kEntries[1].kText.rfind("Thread " + std::to_string(uiId) + " returned 0 @ ", 0), 0u);
    // The object is deleted on its own thread, so the destruction path's DestroySystemThread call
    // is refused there.
    EXPECT_EQ(kEntries[2],
              Error(0, 0, "SystemThread: Thread is calling its own DestroySystemThread-function!\n"));
    EXPECT_EQ(kEntries[3], Info(0, 3, "\n--> All SystemThread deleted\n\n"));
}

TEST_F(SystemThreadTest, TheLastObjectGoneIsReportedOnce)
{
    ASSERT_EQ(SystemThread::GetObjectCount(), 0u);
    NiPointer<TestThread> spFirst = new TestThread;
    NiPointer<TestThread> spSecond = new TestThread;
    EXPECT_EQ(SystemThread::GetObjectCount(), 2u);
    // The static count and its getter agree, one for each live object.
    EXPECT_EQ(SystemThread::ms_ObjectCountSystemThread, 2u);
    spFirst = nullptr;
    // Deleting one of two objects writes nothing; only the last one is reported.
    EXPECT_TRUE(GetEntries().empty());
    spSecond = nullptr;
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Info(0, 3, "\n--> All SystemThread deleted\n\n")});
}
} // namespace
