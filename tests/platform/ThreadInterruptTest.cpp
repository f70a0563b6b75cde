#include "platform/ThreadInterrupt.h"
#include "platform/Error.h"
#include "platform/Thread.h"
#include "support/PlatformKind.h"
#include "support/SignalMask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace korvo::platform;

namespace
{
// Only a fault makes an interruption of a thread that takes it wait this long.
constexpr std::uint32_t GENEROUS_MILLISECONDS = 10000;

// What interruptions saw. The procedure may run inside a signal handler: plain memory and atomics only.
struct Interruption
{
    std::atomic<int> m_iRuns{0};
    std::atomic<std::uint32_t> m_uiRanOn{0};
    std::atomic<bool>* m_pbStop = nullptr;
};

void Record(void* pvInterruption)
{
    Interruption& kInterruption = *static_cast<Interruption*>(pvInterruption);
    // Every thread interrupted here asked for its id before, so the call only reads the value kept then.
    kInterruption.m_uiRanOn.store(ThreadCurrentId(), std::memory_order_relaxed);
    kInterruption.m_iRuns.fetch_add(1, std::memory_order_relaxed);
    if (kInterruption.m_pbStop)
        kInterruption.m_pbStop->store(true, std::memory_order_relaxed);
}

// The thread an interruption runs on: the interrupted one on POSIX, the caller on Windows.
std::uint32_t ExpectedRunner(std::uint32_t uiInterrupted)
{
    return korvo::test::IsPosixPlatform() ? uiInterrupted : ThreadCurrentId();
}

// A thread in a loop that calls nothing, as a script stuck in an endless loop is. The loop reads an atomic:
// ThreadSanitizer holds an asynchronous signal back until the thread enters its runtime (an atomic
// operation, or a call it intercepts such as malloc or nanosleep), so a loop of plain instructions, or one
// that only yields, would never take the signal there.
class SpinningThread
{
public:
    SpinningThread() : m_kThread([this] { Spin(); })
    {
        while (m_uiId.load() == 0)
            std::this_thread::yield();
    }

    ~SpinningThread()
    {
        m_bStop = true;
        m_kThread.join();
    }

    std::uint32_t Id() const { return m_uiId.load(); }

    std::atomic<bool> m_bStop{false};

private:
    void Spin()
    {
        m_uiId.store(ThreadCurrentId());
        while (!m_bStop.load(std::memory_order_relaxed))
        {
        }
    }

    std::atomic<std::uint32_t> m_uiId{0};
    std::thread m_kThread;
};

TEST(PlatformThreadInterrupt, StopsAThreadThatNeverCallsBack)
{
    SpinningThread kSpinning;
    Interruption kInterruption;
    kInterruption.m_pbStop = &kSpinning.m_bStop;
    ASSERT_TRUE(ThreadInterrupt(kSpinning.Id(), Record, &kInterruption, GENEROUS_MILLISECONDS));
    EXPECT_EQ(kInterruption.m_iRuns.load(), 1);
    EXPECT_EQ(kInterruption.m_uiRanOn.load(), ExpectedRunner(kSpinning.Id()));
    EXPECT_TRUE(kSpinning.m_bStop.load());
}

TEST(PlatformThreadInterrupt, CallingThreadRunsTheProcedureAtOnce)
{
    Interruption kInterruption;
    EXPECT_TRUE(ThreadInterrupt(ThreadCurrentId(), Record, &kInterruption, 0));
    EXPECT_EQ(kInterruption.m_iRuns.load(), 1);
    EXPECT_EQ(kInterruption.m_uiRanOn.load(), ThreadCurrentId());
}

TEST(PlatformThreadInterrupt, NoSuchThreadIsABadParameter)
{
    std::uint32_t uiEnded = 0;
    std::thread([&uiEnded] { uiEnded = ThreadCurrentId(); }).join();
    std::vector<std::uint32_t> kIds = {0u, uiEnded, 0x7FFFFFFCu, 0xFFFFFFFCu};
    // Windows keeps an ended thread, id included, while a handle to it is open.
    ThreadHandle hEnded = nullptr;
    if (!korvo::test::IsPosixPlatform())
    {
        std::uint32_t uiId = 0;
        hEnded = ThreadCreate([](void*) { return 0u; }, nullptr, false, &uiId);
        ASSERT_NE(hEnded, nullptr);
        ASSERT_EQ(ThreadWait(hEnded, WAIT_FOREVER), WAIT_RESULT_SIGNALLED);
        kIds.push_back(uiId);
    }
    for (const std::uint32_t uiId : kIds)
    {
        SCOPED_TRACE(uiId);
        Interruption kInterruption;
        ErrorSetLast(ERR_SUCCESS);
        EXPECT_FALSE(ThreadInterrupt(uiId, Record, &kInterruption, GENEROUS_MILLISECONDS));
        EXPECT_EQ(ErrorGetLast(), ERR_INVALID_PARAMETER);
        EXPECT_EQ(kInterruption.m_iRuns.load(), 0);
    }
    if (hEnded)
        ThreadClose(hEnded);
    EXPECT_FALSE(ThreadInterrupt(ThreadCurrentId(), nullptr, nullptr, 0));
    EXPECT_EQ(ErrorGetLast(), ERR_INVALID_PARAMETER);
}

// A thread that blocks every signal, and on request counts the signals waiting for it or lets them in.
class BlockingThread
{
public:
    enum Step
    {
        STEP_WAIT,
        STEP_COUNT_WAITING,
        STEP_UNBLOCK,
        STEP_END,
    };

    BlockingThread() : m_kThread([this] { Run(); })
    {
        while (m_uiId.load() == 0)
            std::this_thread::yield();
    }

    ~BlockingThread()
    {
        Do(STEP_END);
        m_kThread.join();
    }

    std::uint32_t Id() const { return m_uiId.load(); }
    bool Blocked() const { return m_bBlocked; }
    int WaitingSignals() const { return m_iWaiting; }

    // Has the thread take the step and waits until it has.
    void Do(Step eStep)
    {
        m_eStep = eStep;
        while (m_eStep.load() != STEP_WAIT && eStep != STEP_END)
            ThreadSleep(1);
    }

private:
    void Run()
    {
        m_bBlocked = korvo::test::BlockAllSignals();
        m_uiId.store(ThreadCurrentId());
        for (;;)
        {
            switch (m_eStep.load())
            {
            case STEP_COUNT_WAITING:
                m_iWaiting = korvo::test::TakeWaitingSignals();
                break;
            case STEP_UNBLOCK:
                korvo::test::UnblockAllSignals();
                break;
            case STEP_END:
                return;
            default:
                ThreadSleep(1);
                continue;
            }
            m_eStep = STEP_WAIT;
        }
    }

    bool m_bBlocked = false;
    int m_iWaiting = 0;
    std::atomic<Step> m_eStep{STEP_WAIT};
    std::atomic<std::uint32_t> m_uiId{0};
    std::thread m_kThread;
};

TEST(PlatformThreadInterrupt, ThreadThatRefusesTheSignalTimesOutAndNeverRunsTheProcedureLater)
{
    ZIVURI_SKIP_UNLESS_POSIX("Windows threads have no signal mask");
    BlockingThread kBlocking;
    ASSERT_TRUE(kBlocking.Blocked());
    Interruption kRefused;
    for (int iRequest = 0; iRequest < 3; ++iRequest)
    {
        EXPECT_FALSE(ThreadInterrupt(kBlocking.Id(), Record, &kRefused, 20));
        EXPECT_EQ(ErrorGetLast(), ERR_TIMEOUT);
    }
    // However often it is asked, one signal waits for the thread.
    kBlocking.Do(BlockingThread::STEP_COUNT_WAITING);
    EXPECT_EQ(kBlocking.WaitingSignals(), 1);

    EXPECT_FALSE(ThreadInterrupt(kBlocking.Id(), Record, &kRefused, 20));
    EXPECT_EQ(ErrorGetLast(), ERR_TIMEOUT);
    // The signal that waited is taken now, and finds its request withdrawn.
    kBlocking.Do(BlockingThread::STEP_UNBLOCK);
    Interruption kServed;
    EXPECT_TRUE(ThreadInterrupt(kBlocking.Id(), Record, &kServed, GENEROUS_MILLISECONDS));
    EXPECT_EQ(kServed.m_iRuns.load(), 1);
    EXPECT_EQ(kServed.m_uiRanOn.load(), kBlocking.Id());
    EXPECT_EQ(kRefused.m_iRuns.load(), 0);
}

std::uint32_t SpinUntilStopped(void* pvStop)
{
    while (!static_cast<std::atomic<bool>*>(pvStop)->load(std::memory_order_relaxed))
    {
    }
    return 0;
}

// A procedure that stays inside until it is let go.
struct Held
{
    std::atomic<bool> m_bInside{false};
    std::atomic<bool> m_bMayLeave{false};
};

void HoldUntilLetGo(void* pvHeld)
{
    Held& kHeld = *static_cast<Held*>(pvHeld);
    kHeld.m_bInside = true;
    while (!kHeld.m_bMayLeave.load())
    {
    }
}

TEST(PlatformThreadInterrupt, SuspendingTheThreadMeanwhileLetsTheProcedureFinishFirst)
{
    std::atomic<bool> bStop{false};
    std::uint32_t uiId = 0;
    ThreadHandle hThread = ThreadCreate(SpinUntilStopped, &bStop, false, &uiId);
    ASSERT_NE(hThread, nullptr);
    Held kHeld;
    std::atomic<bool> bServed{false};
    std::thread kSender([&]
                        { bServed = ThreadInterrupt(uiId, HoldUntilLetGo, &kHeld, GENEROUS_MILLISECONDS); });
    while (!kHeld.m_bInside.load())
        ThreadSleep(1);
    // On Windows the count includes the interruption's own suspension.
    EXPECT_NE(ThreadSuspend(hThread), SUSPEND_FAILED);
    kHeld.m_bMayLeave = true;
    // Suspended inside the procedure, the thread would keep its sender waiting until it is resumed.
    for (std::uint32_t uiWaited = 0; !bServed.load() && uiWaited < GENEROUS_MILLISECONDS; ++uiWaited)
        ThreadSleep(1);
    EXPECT_TRUE(bServed.load());
    EXPECT_EQ(ThreadResume(hThread), 1u);
    kSender.join();
    bStop = true;
    EXPECT_EQ(ThreadWait(hThread, WAIT_FOREVER), WAIT_RESULT_SIGNALLED);
    ThreadClose(hThread);
}

// Counts the runs of one sender's procedure, and whether it ever ran beside another one.
struct Overlap
{
    std::atomic<int> m_iRuns{0};
    std::atomic<bool>* m_pbInside = nullptr;
    std::atomic<bool>* m_pbOverlapped = nullptr;
};

void CountAlone(void* pvOverlap)
{
    Overlap& kOverlap = *static_cast<Overlap*>(pvOverlap);
    if (kOverlap.m_pbInside->exchange(true))
        kOverlap.m_pbOverlapped->store(true);
    kOverlap.m_iRuns.fetch_add(1, std::memory_order_relaxed);
    kOverlap.m_pbInside->store(false);
}

TEST(PlatformThreadInterrupt, SendersAtOnceAreServedOneAfterAnother)
{
    constexpr int REQUESTS = 200;
    SpinningThread kSpinning;
    std::atomic<bool> bInside{false}, bOverlapped{false};
    std::vector<Overlap> kSenders(3);
    std::vector<std::thread> kThreads;
    std::atomic<int> iFailed{0};
    for (Overlap& kOverlap : kSenders)
    {
        kOverlap.m_pbInside = &bInside;
        kOverlap.m_pbOverlapped = &bOverlapped;
        kThreads.emplace_back(
            [&]
            {
                for (int iRequest = 0; iRequest < REQUESTS; ++iRequest)
                    if (!ThreadInterrupt(kSpinning.Id(), CountAlone, &kOverlap, GENEROUS_MILLISECONDS))
                        ++iFailed;
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    EXPECT_EQ(iFailed.load(), 0);
    EXPECT_FALSE(bOverlapped.load());
    for (const Overlap& kOverlap : kSenders)
        EXPECT_EQ(kOverlap.m_iRuns.load(), REQUESTS);
}
} // namespace
