#include "support/CapturingLogger.h"

#include <CriticalSection.h>
#include <CriticalSectionLock.h>

#include <gtest/gtest.h>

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
        m_kChanged.wait(kLock, [&bFlag] { return bFlag; });
    }

    std::mutex m_kMutex;
    std::condition_variable m_kChanged;
    bool m_bHolding = false;
    bool m_bRelease = false;
    std::thread m_kThread;
};

TEST_F(CriticalSectionTest, OwnerMayEnterAgain)
{
    CriticalSection kSection;
    kSection.Enter();
    kSection.Enter();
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

TEST_F(CriticalSectionTest, DestroyingAFreeOrOwnSectionIsQuiet)
{
    delete new CriticalSection;
    CriticalSection* pkSection = new CriticalSection;
    pkSection->Enter();
    pkSection->Enter();
    delete pkSection;
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(CriticalSectionTest, DestroyingASectionAnotherThreadHoldsIsReported)
{
    CriticalSection* pkSection = new CriticalSection;
    Holder kHolder(*pkSection, false);
    delete pkSection;
    EXPECT_EQ(GetEntries(),
              std::vector<LogEntry>{Error(0, 0, "CRITCIALERROR: CriticalSection is locked on delete!\n")});
}
} // namespace
