/*
 * Tests korvo::CriticalSection as a lock its owner may enter again and again, which another thread
 * gets only after every entry has been left, and whose TryEnter refuses rather than waits. Holder
 * keeps a section entered on a second thread until it is released or destroyed, so a test can look
 * at the section from outside. The fixture captures log entries: deleting a free section or one
 * this thread holds logs nothing, and deleting one another thread holds logs an error.
 */
#include "support/CapturingLogger.h"

#include <CriticalSection.h>
#include <CriticalSectionLock.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
class CriticalSectionTest : public CapturingLoggerTest
{
};

// Runs a body on another thread that holds the section until told to let go.
class Holder
{
public:
    // Returns only once the new thread holds the section; with bLeaveAtEnd false the thread ends
    // without leaving it.
    Holder(CriticalSection& kSection, bool bLeaveAtEnd)
        : m_kThread(
              [this, &kSection, bLeaveAtEnd]
              {
                  kSection.Enter();
                  Signal(m_bHolding);
                  Wait(m_bRelease);
                  if (bLeaveAtEnd)
                      kSection.Leave();
              })
    {
        Wait(m_bHolding);
    }
    ~Holder()
    {
        // Release must come before join, or join would wait on a thread blocked in
        // Wait(m_bRelease).
        Release();
        m_kThread.join();
    }
    void Release() { Signal(m_bRelease); }

private:
    void Signal(bool& bFlag)
    {
        std::lock_guard<std::mutex> kLock(m_kMutex);
        bFlag = true;
        m_kChanged.notify_all();
    }
    void Wait(bool& bFlag)
    {
        std::unique_lock<std::mutex> kLock(m_kMutex);
        // The predicate makes a flag set before the wait began count, so no signal is lost.
        m_kChanged.wait(kLock, [&bFlag] { return bFlag; });
    }

    std::mutex m_kMutex;
    std::condition_variable m_kChanged;
    bool m_bHolding = false;
    bool m_bRelease = false;
    // Declared last because members are built in order, so the mutex, the condition variable and
    // the flags exist before the thread that uses them starts.
    std::thread m_kThread;
};

TEST_F(CriticalSectionTest, OwnerMayEnterAgain)
{
    CriticalSection kSection;
    kSection.Enter();
    kSection.Enter();
    // The owner's TryEnter succeeds and counts as a third entry, hence the three Leave calls.
    EXPECT_TRUE(kSection.TryEnter());
    kSection.Leave();
    kSection.Leave();
    kSection.Leave();
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(CriticalSectionTest, OtherThreadsWaitUntilEveryEntryIsLeft)
{
    CriticalSection kSection;
    {
        Holder kHolder(kSection, true);
        EXPECT_FALSE(kSection.TryEnter());
    }
    kSection.Enter();
    kSection.Enter();
    // One entry is still held, so another thread's TryEnter fails until the second Leave.
    kSection.Leave();
    bool bEntered = true;
    std::thread([&] { bEntered = kSection.TryEnter(); }).join();
    EXPECT_FALSE(bEntered);
    kSection.Leave();
    std::thread(
        [&]
        {
            bEntered = kSection.TryEnter();
            if (bEntered)
                kSection.Leave();
        })
        .join();
    EXPECT_TRUE(bEntered);
}

TEST_F(CriticalSectionTest, GuardsKeepCountsExact)
{
    CriticalSection kSection;
    unsigned int uiCount = 0;
    std::vector<std::thread> kThreads;
    for (int i = 0; i < 4; ++i)
    {
        kThreads.emplace_back(
            [&]
            {
                for (int j = 0; j < 20000; ++j)
                {
                    // Each iteration enters twice through guards; 4 threads of 20000 iterations
                    // give exactly 80000 only if no two increments overlap.
                    CriticalSectionLock kLock(kSection);
                    CriticalSectionLock kAgain(kSection);
                    ++uiCount;
                }
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    EXPECT_EQ(uiCount, 80000u);
}

// Every way in (waiting, trying until it works, entering again, trying as the owner) keeps one thread
// inside at a time; the plain counters show an overlap, and the thread sanitizer a missing order.
TEST_F(CriticalSectionTest, ThreadsTakingTurnsNeverOverlap)
{
    CriticalSection kSection;
    unsigned int uiCount = 0;
    int iInside = 0;
    std::atomic<unsigned int> uiOverlaps{0};
    std::atomic<unsigned int> uiOwnerRefused{0};
    std::vector<std::thread> kThreads;
    for (int iThread = 0; iThread < 4; ++iThread)
    {
        kThreads.emplace_back(
            [&, iThread]
            {
                for (int j = 0; j < 20000; ++j)
                {
                    // (iThread + j) % 3 sends about one iteration in three through a TryEnter loop
                    // and the rest through Enter, mixing both ways in across the threads.
                    if ((iThread + j) % 3 == 0)
                    {
                        while (!kSection.TryEnter())
                            std::this_thread::yield();
                    }
                    else
                    {
                        kSection.Enter();
                    }
                    kSection.Enter();
                    if (!kSection.TryEnter())
                        ++uiOwnerRefused;
                    if (++iInside != 1)
                        ++uiOverlaps;
                    ++uiCount;
                    --iInside;
                    kSection.Leave();
                    kSection.Leave();
                    kSection.Leave();
                }
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    EXPECT_EQ(uiCount, 80000u);
    EXPECT_EQ(uiOverlaps.load(), 0u);
    EXPECT_EQ(uiOwnerRefused.load(), 0u);
    // Every entry was matched by a Leave, so the section ends free.
    EXPECT_TRUE(kSection.TryEnter());
    kSection.Leave();
}

// Threads that found the section held long enough to go to sleep are woken one after the other, each as
// the one before it leaves; a leave by a thread that does not hold the section lets none of them in.
TEST_F(CriticalSectionTest, SleepingWaitersAllGetIn)
{
    CriticalSection kSection;
    std::atomic<int> iArrived{0};
    std::atomic<int> iEntered{0};
    int iInside = 0;
    bool bOverlap = false;
    std::vector<std::thread> kThreads;
    // The main thread holds the section first, so all three threads must wait.
    kSection.Enter();
    for (int i = 0; i < 3; ++i)
    {
        kThreads.emplace_back(
            [&]
            {
                ++iArrived;
                kSection.Enter();
                bOverlap = bOverlap || ++iInside != 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                --iInside;
                ++iEntered;
                kSection.Leave();
            });
    }
    while (iArrived.load() < 3)
        std::this_thread::yield();
    // Long enough for the waiters to stop spinning and sleep; nothing depends on it but the path taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A Leave from a thread that never entered; iEntered stays 0, so no waiter got in.
    std::thread([&] { kSection.Leave(); }).join();
    EXPECT_EQ(iEntered.load(), 0);
    // The owner's real Leave; the 2 ms each waiter stays inside widens the window in which an
    // overlap would set bOverlap.
    kSection.Leave();
    for (std::thread& kThread : kThreads)
        kThread.join();
    EXPECT_EQ(iEntered.load(), 3);
    EXPECT_FALSE(bOverlap);
}

TEST_F(CriticalSectionTest, DestroyingAFreeOrOwnSectionIsQuiet)
{
    delete new CriticalSection;
    CriticalSection* pkSection = new CriticalSection;
    pkSection->Enter();
    pkSection->Enter();
    // Entered twice by this thread and deleted without leaving; like the never-entered section
    // above, it logs nothing.
    delete pkSection;
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(CriticalSectionTest, DestroyingASectionAnotherThreadHoldsIsReported)
{
    CriticalSection* pkSection = new CriticalSection;
    Holder kHolder(*pkSection, false);
    // Deleted while the Holder thread is inside; the single error entry is compared by its exact
    // text.
    delete pkSection;
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Error(0, 0, "CRITCIALERROR: CriticalSection is locked on delete!\n")});
}
} // namespace
