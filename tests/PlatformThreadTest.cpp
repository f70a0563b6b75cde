/*
 * Tests the platform layer's Windows-style calls: thread-local slots, debug-output and message-box
 * hooks, the module file name, version and system information, the performance counter, threads
 * and critical sections. Failing calls set an error code that GetLastError returns, and several
 * tests check that code.
 */
#include "platform/Counter.h"
#include "platform/Debug.h"
#include "platform/Error.h"
#include "platform/Module.h"
#include "platform/PathOps.h"
#include "platform/Sync.h"
#include "platform/System.h"
#include "platform/Thread.h"
#include "platform/Tls.h"
#include "support/PlatformKind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

using namespace korvo::platform;

namespace
{
// Sums the values the slot destructor receives; it is atomic because the destructor runs on the
// exiting threads.
std::atomic<int> s_iDestroyedValues{0};

void CountDestroyed(void* pvValue)
{
    s_iDestroyedValues += *static_cast<int*>(pvValue);
}

// A new thread starts with a null slot, and the destructor runs only for a thread that stored a
// value in it.
TEST(PlatformTls, SlotsArePerThreadAndTheirDestructorRunsAtThreadEnd)
{
    ZIVURI_SKIP_UNLESS_POSIX("Windows runs no slot destructor when a thread ends");
    const std::uint32_t uiSlot = TlsAlloc(CountDestroyed);
    ASSERT_NE(uiSlot, TLS_OUT_OF_INDEXES);
    int iMine = 100;
    EXPECT_TRUE(TlsSetValue(uiSlot, &iMine));

    s_iDestroyedValues = 0;
    int iTheirs = 5;
    void* pvSeenByThread = &iTheirs;
    std::thread(
        [&]
        {
            pvSeenByThread = TlsGetValue(uiSlot);
            TlsSetValue(uiSlot, &iTheirs);
        })
        .join();
    // A thread that stored nothing is not visited.
    std::thread([] {}).join();
    EXPECT_EQ(pvSeenByThread, nullptr);
    // Only the first helper thread stored a value, 5; the main thread's 100 is not counted,
    // because that thread is still running.
    EXPECT_EQ(s_iDestroyedValues.load(), 5);
    EXPECT_EQ(TlsGetValue(uiSlot), &iMine);
    EXPECT_TRUE(TlsFree(uiSlot));
    EXPECT_FALSE(TlsSetValue(TLS_OUT_OF_INDEXES, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Appends each text to the std::string passed as the context.
void OnText(const char* pcText, void* pvContext)
{
    *static_cast<std::string*>(pvContext) += pcText;
}

// Appends "caption|text|type" to the std::string passed as the context.
void OnBox(const char* pcText, const char* pcCaption, std::uint32_t uiType, void* pvContext)
{
    *static_cast<std::string*>(pvContext) +=
        std::string(pcCaption) + "|" + pcText + "|" + std::to_string(uiType);
}

// The hooks receive output even while debug output is switched off; a null text adds nothing, the
// box call returns IDOK, and MB_ICONERROR arrives as 16. Once the hooks are cleared, "unseen" is
// not captured, and the earlier enabled state is put back afterwards.
TEST(PlatformDebug, HooksSeeEverythingAlsoWhenSwitchedOff)
{
    const bool bWasEnabled = IsDebugOutputEnabled();
    std::string kTexts, kBoxes;
    EnableDebugOutput(false);
    SetDebugOutputHook(OnText, &kTexts);
    SetMessageBoxHook(OnBox, &kBoxes);
    OutputDebugStringA("one ");
    OutputDebugStringA(nullptr);
    OutputDebugStringA("two");
    EXPECT_EQ(MessageBoxA("Text", "Caption", MB_ICONERROR), IDOK);
    SetDebugOutputHook(nullptr, nullptr);
    SetMessageBoxHook(nullptr, nullptr);
    OutputDebugStringA("unseen");
    EnableDebugOutput(bWasEnabled);
    EXPECT_EQ(kTexts, "one two");
    EXPECT_EQ(kBoxes, "Caption|Text|16");
}

TEST(PlatformModule, ExecutableNameIsFullAndBounded)
{
    char acName[260];
    // The returned length matches strlen, and the name is rooted and contains the test
    // executable's name.
    const std::uint32_t uiLength = GetModuleFileNameA(acName, sizeof(acName));
    ASSERT_GT(uiLength, 0u);
    EXPECT_EQ(std::strlen(acName), uiLength);
    EXPECT_TRUE(IsRootedPath(acName));
    EXPECT_NE(std::string(acName).find("ZiVuriTests"), std::string::npos);

    char acShort[5];
    // A 5-byte buffer gets its 4 leading characters and a terminator; the call returns the buffer
    // size and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameA(acShort, sizeof(acShort)), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(acShort), std::string(acName, 4));
}

TEST(PlatformSystem, VersionRecordNeedsItsSize)
{
    OsVersionInfo kInfo = {};
    // The record is refused while its size field is zero; a size of 148 is accepted.
    EXPECT_FALSE(GetVersionExA(&kInfo));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    kInfo.uiOSVersionInfoSize = 148;
    ASSERT_TRUE(GetVersionExA(&kInfo));
    EXPECT_TRUE(kInfo.uiPlatformId == PLATFORM_POSIX || kInfo.uiPlatformId == PLATFORM_WIN32_NT);
    EXPECT_GT(kInfo.uiMajorVersion, 0u);

    SystemInfo kSystem = {};
    GetSystemInfo(&kSystem);
    EXPECT_GE(kSystem.uiNumberOfProcessors, 1u);
    // A feature number the layer does not know reports false.
    EXPECT_FALSE(IsProcessorFeaturePresent(12345));
}

TEST(PlatformCounter, IsMonotonicInNanoseconds)
{
    std::int64_t iFrequency = 0, iFirst = 0, iSecond = 0;
    ASSERT_TRUE(QueryPerformanceFrequency(&iFrequency));
    if (korvo::test::IsPosixPlatform())
    {
        EXPECT_EQ(iFrequency, 1000000000); // nanoseconds; Windows has a frequency of its own
    }
    ASSERT_TRUE(QueryPerformanceCounter(&iFirst));
    Sleep(2);
    ASSERT_TRUE(QueryPerformanceCounter(&iSecond));
    // After a 2 ms sleep the counter must have advanced by at least frequency/500 ticks, which is
    // 2 ms; a null output pointer makes the call fail.
    EXPECT_GE(iSecond - iFirst, iFrequency / 500);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

std::uint32_t ReturnArgument(void* pvArgument)
{
    // Hands the pointer's bits back as the exit code, so an argument of 42 makes the thread exit
    // with 42.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pvArgument));
}

// Waits for a signal that never comes.
std::uint32_t WaitForever(void*)
{
    // Nothing ever signals this condition variable, so the thread can end only through
    // TerminateThread.
    std::mutex kMutex;
    std::condition_variable kNever;
    std::unique_lock<std::mutex> kLock(kMutex);
    for (;;)
        kNever.wait(kLock);
}

// After the thread ends, its handle still gives the exit code and id; suspending a finished thread
// fails, and a null procedure is refused with ERROR_INVALID_PARAMETER.
TEST(PlatformThread, ExitCodeIdAndHandleOutliveTheThread)
{
    std::uint32_t uiId = 0;
    void* hThread = CreateThread(ReturnArgument, reinterpret_cast<void*>(std::uintptr_t{42}), false, &uiId);
    ASSERT_NE(hThread, nullptr);
    EXPECT_NE(uiId, 0u);
    EXPECT_NE(uiId, GetCurrentThreadId());
    EXPECT_EQ(WaitForThread(hThread, INFINITE), WAIT_OBJECT_0);
    std::uint32_t uiCode = 0;
    EXPECT_TRUE(GetExitCodeThread(hThread, &uiCode));
    EXPECT_EQ(uiCode, 42u);
    EXPECT_EQ(GetThreadId(hThread), uiId);
    EXPECT_EQ(SuspendThread(hThread), SUSPEND_FAILED);
    EXPECT_TRUE(CloseThreadHandle(hThread));
    EXPECT_EQ(CreateThread(nullptr, nullptr, false, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Counts calls to the abandon callback, which receives the thread's argument.
int s_iAbandoned = 0;

TEST(PlatformThread, TerminatingBeforeTheStartSkipsTheProcedure)
{
    s_iAbandoned = 0;
    // Created suspended, the thread does not run, so the 20 ms wait times out; terminating it
    // before it starts calls the callback once and sets exit code 9. The procedure never runs,
    // since it would have returned the pointer's bits instead.
    void* hThread = CreateThread(ReturnArgument, &s_iAbandoned, true, nullptr,
                                 [](void* pv) { ++*static_cast<int*>(pv); });
    ASSERT_NE(hThread, nullptr);
    EXPECT_EQ(WaitForThread(hThread, 20), WAIT_TIMEOUT);
    EXPECT_TRUE(TerminateThread(hThread, 9));
    EXPECT_EQ(WaitForThread(hThread, INFINITE), WAIT_OBJECT_0);
    std::uint32_t uiCode = 0;
    EXPECT_TRUE(GetExitCodeThread(hThread, &uiCode));
    EXPECT_EQ(uiCode, 9u);
    EXPECT_EQ(s_iAbandoned, 1);
    CloseThreadHandle(hThread);
}

TEST(PlatformThread, TerminateEndsAWaitingThread)
{
    // The 10 ms sleep gives the thread time to reach its wait; the 10 s bound on the join keeps a
    // hang from blocking the run.
    void* hThread = CreateThread(WaitForever, nullptr, false, nullptr);
    ASSERT_NE(hThread, nullptr);
    Sleep(10);
    EXPECT_TRUE(TerminateThread(hThread, 3));
    EXPECT_EQ(WaitForThread(hThread, 10000), WAIT_OBJECT_0);
    std::uint32_t uiCode = 0;
    EXPECT_TRUE(GetExitCodeThread(hThread, &uiCode));
    EXPECT_EQ(uiCode, 3u);
    CloseThreadHandle(hThread);
}

// The owner can enter again while another thread cannot; two leaves release both entries, a third
// leave by a thread that owns nothing changes nothing, and another thread can then enter.
TEST(PlatformSync, CriticalSectionIsRecursiveAndExclusive)
{
    void* pvSection = CreateCriticalSection();
    ASSERT_NE(pvSection, nullptr);
    EnterCriticalSection(pvSection);
    EXPECT_TRUE(TryEnterCriticalSection(pvSection));
    bool bOtherEntered = true;
    std::thread([&] { bOtherEntered = TryEnterCriticalSection(pvSection); }).join();
    EXPECT_FALSE(bOtherEntered);
    LeaveCriticalSection(pvSection);
    LeaveCriticalSection(pvSection);
    // Leaving a section the caller does not own changes nothing.
    LeaveCriticalSection(pvSection);
    std::thread(
        [&]
        {
            bOtherEntered = TryEnterCriticalSection(pvSection);
            LeaveCriticalSection(pvSection);
        })
        .join();
    EXPECT_TRUE(bOtherEntered);
    DeleteCriticalSection(pvSection);
}
} // namespace
