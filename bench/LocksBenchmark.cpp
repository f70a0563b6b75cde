// The critical section's Enter + Leave next to std::mutex's lock + unlock: taken by one thread while a
// second thread sleeps (the process is multi-threaded, as a game is, so the C library takes no
// single-thread shortcut), taken again by its owner, and taken in turn by two threads at once.
#include <CriticalSection.h>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// A thread that sleeps until the program ends.
class SleepingThread
{
public:
    SleepingThread()
        : m_kThread(
              [this]
              {
                  std::unique_lock<std::mutex> kLock(m_kMutex);
                  m_kChanged.wait(kLock, [this] { return m_bStop; });
              })
    {
    }
    ~SleepingThread()
    {
        {
            std::lock_guard<std::mutex> kLock(m_kMutex);
            m_bStop = true;
        }
        m_kChanged.notify_all();
        m_kThread.join();
    }

private:
    std::mutex m_kMutex;
    std::condition_variable m_kChanged;
    bool m_bStop = false;
    std::thread m_kThread;
};

// The work done while holding the lock in the two-thread rows.
unsigned long g_ulShared = 0;

void BM_EnterLeave_CriticalSection(benchmark::State& kState)
{
    korvo::CriticalSection kSection;
    for (auto _ : kState)
    {
        kSection.Enter();
        benchmark::ClobberMemory();
        kSection.Leave();
    }
}
BENCHMARK(BM_EnterLeave_CriticalSection);

void BM_EnterLeave_StdMutex(benchmark::State& kState)
{
    std::mutex kMutex;
    for (auto _ : kState)
    {
        kMutex.lock();
        benchmark::ClobberMemory();
        kMutex.unlock();
    }
}
BENCHMARK(BM_EnterLeave_StdMutex);

// Entering a section the thread already holds.
void BM_EnterAgain_CriticalSection(benchmark::State& kState)
{
    korvo::CriticalSection kSection;
    kSection.Enter();
    for (auto _ : kState)
    {
        kSection.Enter();
        benchmark::ClobberMemory();
        kSection.Leave();
    }
    kSection.Leave();
}
BENCHMARK(BM_EnterAgain_CriticalSection);

void BM_EnterAgain_StdRecursiveMutex(benchmark::State& kState)
{
    std::recursive_mutex kMutex;
    kMutex.lock();
    for (auto _ : kState)
    {
        kMutex.lock();
        benchmark::ClobberMemory();
        kMutex.unlock();
    }
    kMutex.unlock();
}
BENCHMARK(BM_EnterAgain_StdRecursiveMutex);

korvo::CriticalSection* g_pkContendedSection = nullptr;
std::mutex g_kContendedMutex;

void BM_Contended_CriticalSection(benchmark::State& kState)
{
    for (auto _ : kState)
    {
        g_pkContendedSection->Enter();
        ++g_ulShared;
        g_pkContendedSection->Leave();
    }
}
BENCHMARK(BM_Contended_CriticalSection)->Threads(2)->UseRealTime();

void BM_Contended_StdMutex(benchmark::State& kState)
{
    for (auto _ : kState)
    {
        std::lock_guard<std::mutex> kLock(g_kContendedMutex);
        ++g_ulShared;
    }
}
BENCHMARK(BM_Contended_StdMutex)->Threads(2)->UseRealTime();
} // namespace

int main(int iArgCount, char** apcArgs)
{
    SleepingThread kSleeper;
    korvo::CriticalSection kContended;
    g_pkContendedSection = &kContended;
    benchmark::Initialize(&iArgCount, apcArgs);
    if (benchmark::ReportUnrecognizedArguments(iArgCount, apcArgs))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
