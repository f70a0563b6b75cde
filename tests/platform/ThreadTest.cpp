/*
 * Exercises the platform layer one service at a time: thread-local slots and their destructors,
 * the debug output and message box hooks, the executable's module name, the OS version and system
 * records, the high-resolution counter, thread creation, termination and exit codes, and a
 * recursive critical section. Tests that change process-wide settings, such as the debug switch
 * and hooks, put them back before they finish. Tests that count through a shared variable reset it
 * before starting their threads. Failing calls are checked through ErrorGetLast right after the
 * call.
 */
#include "platform/Thread.h"
#include "platform/Counter.h"
#include "platform/Debug.h"
#include "platform/Error.h"
#include "platform/Module.h"
#include "platform/PathOps.h"
#include "platform/Sync.h"
#include "platform/System.h"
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
// Sum of the int values handed to CountDestroyed, so the total shows which threads' slot values
// were destroyed.
std::atomic<int> s_iDestroyedValues{0};

// Slot destructor: reads the slot's value as an int and adds it to the running total.
void CountDestroyed(void* pvValue)
{
    s_iDestroyedValues += *static_cast<int*>(pvValue);
}

TEST(PlatformTls, SlotsArePerThreadAndTheirDestructorRunsAtThreadEnd)
{
    ZIVURI_SKIP_UNLESS_POSIX("Windows runs no slot destructor when a thread ends");
    // The slot starts empty in every thread; the main thread's &iMine is visible only to the main
    // thread.
    const std::uint32_t uiSlot = TlsSlotAlloc(CountDestroyed);
    ASSERT_NE(uiSlot, TLS_NO_SLOT);
    int iMine = 100;
    EXPECT_TRUE(TlsSlotSet(uiSlot, &iMine));

    // Reset just before the threads run, so a total of 5 at the end can only come from the first
    // thread's iTheirs.
    s_iDestroyedValues = 0;
    int iTheirs = 5;
    void* pvSeenByThread = &iTheirs;
    std::thread(
        [&]
        {
            // Read before this thread stores anything: a fresh thread sees nullptr, not the main
            // thread's &iMine.
            pvSeenByThread = TlsSlotGet(uiSlot);
            TlsSlotSet(uiSlot, &iTheirs);
        })
        .join();
    // A thread that stored nothing is not visited.
    std::thread([] {}).join();
    EXPECT_EQ(pvSeenByThread, nullptr);
    // Only the first thread stored a value, so the destructor ran once with 5; the main thread's
    // 100 is not counted because that thread has not ended.
    EXPECT_EQ(s_iDestroyedValues.load(), 5);
    EXPECT_EQ(TlsSlotGet(uiSlot), &iMine);
    EXPECT_TRUE(TlsSlotFree(uiSlot));
    // An invalid slot is refused and the reason is left in the last error.
    EXPECT_FALSE(TlsSlotSet(TLS_NO_SLOT, nullptr));
    EXPECT_EQ(ErrorGetLast(), ERR_INVALID_PARAMETER);
}

void OnText(const char* pcText, void* pvContext)
{
    *static_cast<std::string*>(pvContext) += pcText;
}

void OnBox(const char* pcText, const char* pcCaption, std::uint32_t uiType, void* pvContext)
{
    *static_cast<std::string*>(pvContext) +=
        std::string(pcCaption) + "|" + pcText + "|" + std::to_string(uiType);
}

TEST(PlatformDebug, HooksSeeEverythingAlsoWhenSwitchedOff)
{
    // Saved so the switch can be restored at the end; output is turned off to show that the hooks
    // still receive every text.
    const bool bWasEnabled = DebugOutputIsEnabled();
    std::string kTexts, kBoxes;
    DebugOutputEnable(false);
    DebugOutputSetHook(OnText, &kTexts);
    MessageBoxSetHook(OnBox, &kBoxes);
    DebugOutput("one ");
    // A null text does not reach the hook, so the collected text is still "one two".
    DebugOutput(nullptr);
    DebugOutput("two");
    // While the hook is set, the call returns OK and the hook gets caption, text and type,
    // recorded here as "Caption|Text|16".
    EXPECT_EQ(MessageBoxShow("Text", "Caption", MESSAGE_BOX_ICON_ERROR), MESSAGE_BOX_RESULT_OK);
    // Clearing both hooks here keeps "unseen" out of kTexts.
    DebugOutputSetHook(nullptr, nullptr);
    MessageBoxSetHook(nullptr, nullptr);
    DebugOutput("unseen");
    DebugOutputEnable(bWasEnabled);
    EXPECT_EQ(kTexts, "one two");
    EXPECT_EQ(kBoxes, "Caption|Text|16");
}

TEST(PlatformModule, ExecutableNameIsFullAndBounded)
{
    char acName[260];
    const std::uint32_t uiLength = ModuleFileName(acName, sizeof(acName));
    ASSERT_GT(uiLength, 0u);
    EXPECT_EQ(std::strlen(acName), uiLength);
    EXPECT_TRUE(IsRootedPath(acName));
    EXPECT_NE(std::string(acName).find("ZiVuriPlatformTests"), std::string::npos);

    char acShort[5];
    // A 5-byte buffer gets the first 4 characters plus the terminator; the call returns the buffer
    // size, 5, and reports that the buffer was too small.
    EXPECT_EQ(ModuleFileName(acShort, sizeof(acShort)), 5u);
    EXPECT_EQ(ErrorGetLast(), ERR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(acShort), std::string(acName, 4));
}

TEST(PlatformSystem, VersionRecordNeedsItsSize)
{
    OsVersionInfo kInfo = {};
    // A record whose size field is still 0 is refused; the size must be filled in before the call.
    EXPECT_FALSE(SystemVersion(&kInfo));
    EXPECT_EQ(ErrorGetLast(), ERR_INSUFFICIENT_BUFFER);
    kInfo.uiOSVersionInfoSize = 148;
    ASSERT_TRUE(SystemVersion(&kInfo));
    EXPECT_TRUE(kInfo.uiPlatformId == PLATFORM_POSIX || kInfo.uiPlatformId == PLATFORM_WIN32_NT);
    EXPECT_GT(kInfo.uiMajorVersion, 0u);

    SystemInfo kSystem = {};
    SystemGetInfo(&kSystem);
    EXPECT_GE(kSystem.uiNumberOfProcessors, 1u);
    EXPECT_FALSE(SystemHasCpuFeature(12345));
}

TEST(PlatformCounter, IsMonotonicInNanoseconds)
{
    std::int64_t iFrequency = 0, iFirst = 0, iSecond = 0;
    ASSERT_TRUE(CounterFrequency(&iFrequency));
    if (korvo::test::IsPosixPlatform())
    {
        EXPECT_EQ(iFrequency, 1000000000); // nanoseconds; Windows has a frequency of its own
    }
    ASSERT_TRUE(CounterQuery(&iFirst));
    ThreadSleep(2);
    ASSERT_TRUE(CounterQuery(&iSecond));
    // The 2 ms sleep must show at least 2 ms of ticks: at 1,000,000,000 ticks per second that is
    // 1,000,000,000 / 500 = 2,000,000.
    EXPECT_GE(iSecond - iFirst, iFrequency / 500);
    // A null output pointer makes the query fail.
    EXPECT_FALSE(CounterQuery(nullptr));
}

std::uint32_t ReturnArgument(void* pvArgument)
{
    // Returns its pointer argument as a number, so a thread started with 42 exits with code 42.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pvArgument));
}

// Waits for a condition that never holds. Its mutex is published in *pvMutex while held: whoever then
// takes it knows the thread inside its wait.
std::uint32_t WaitForever(void* pvMutex)
{
    std::mutex kMutex;
    std::condition_variable kNever;
    std::unique_lock<std::mutex> kLock(kMutex);
    static_cast<std::atomic<std::mutex*>*>(pvMutex)->store(&kMutex);
    // The predicate is always false, so the thread can only leave through ThreadTerminate.
    kNever.wait(kLock, [] { return false; });
    return 0;
}

TEST(PlatformThread, ExitCodeIdAndHandleOutliveTheThread)
{
    std::uint32_t uiId = 0;
    ThreadHandle hThread =
        ThreadCreate(ReturnArgument, reinterpret_cast<void*>(std::uintptr_t{42}), false, &uiId);
    ASSERT_NE(hThread, nullptr);
    EXPECT_NE(uiId, 0u);
    // The reported id belongs to the new thread, not the caller.
    EXPECT_NE(uiId, ThreadCurrentId());
    EXPECT_EQ(ThreadWait(hThread, WAIT_FOREVER), WAIT_RESULT_SIGNALLED);
    std::uint32_t uiCode = 0;
    // Exit code and id are read after the wait, when the thread has already ended.
    EXPECT_TRUE(ThreadGetExitCode(hThread, &uiCode));
    EXPECT_EQ(uiCode, 42u);
    EXPECT_EQ(ThreadGetId(hThread), uiId);
    // Suspending a thread that has ended fails.
    EXPECT_EQ(ThreadSuspend(hThread), SUSPEND_FAILED);
    EXPECT_TRUE(ThreadClose(hThread));
    // A null procedure is refused with ERR_INVALID_PARAMETER.
    EXPECT_EQ(ThreadCreate(nullptr, nullptr, false, nullptr), nullptr);
    EXPECT_EQ(ErrorGetLast(), ERR_INVALID_PARAMETER);
}

// Counts how often the callback passed to ThreadCreate ran for a thread whose procedure was
// skipped.
int s_iAbandoned = 0;

TEST(PlatformThread, TerminatingBeforeTheStartSkipsTheProcedure)
{
    s_iAbandoned = 0;
    // With the third argument true, the procedure does not run before the 20 ms wait times out;
    // the last argument is called with the thread's argument, here &s_iAbandoned.
    ThreadHandle hThread = ThreadCreate(ReturnArgument, &s_iAbandoned, true, nullptr,
                                        [](void* pv) { ++*static_cast<int*>(pv); });
    ASSERT_NE(hThread, nullptr);
    EXPECT_EQ(ThreadWait(hThread, 20), WAIT_RESULT_TIMEOUT);
    // Terminated before its first run, the thread exits with code 9 and never calls
    // ReturnArgument; the callback runs once instead.
    EXPECT_TRUE(ThreadTerminate(hThread, 9));
    EXPECT_EQ(ThreadWait(hThread, WAIT_FOREVER), WAIT_RESULT_SIGNALLED);
    std::uint32_t uiCode = 0;
    EXPECT_TRUE(ThreadGetExitCode(hThread, &uiCode));
    EXPECT_EQ(uiCode, 9u);
    EXPECT_EQ(s_iAbandoned, 1);
    ThreadClose(hThread);
}

// Terminated only once inside its wait: ended anywhere before it (in the runtime's first steps of a new
// thread, holding the heap's lock), a Windows thread would leave that lock held for good.
TEST(PlatformThread, TerminateEndsAWaitingThread)
{
    std::atomic<std::mutex*> pkWaiting{nullptr};
    ThreadHandle hThread = ThreadCreate(WaitForever, &pkWaiting, false, nullptr);
    ASSERT_NE(hThread, nullptr);
    // Polls until WaitForever has published its mutex.
    while (!pkWaiting.load())
        ThreadSleep(1);
    // Taking the mutex succeeds only after the thread's wait has released it, so the thread is
    // inside its wait when terminated.
    pkWaiting.load()->lock();
    pkWaiting.load()->unlock();
    EXPECT_TRUE(ThreadTerminate(hThread, 3));
    EXPECT_EQ(ThreadWait(hThread, 10000), WAIT_RESULT_SIGNALLED);
    std::uint32_t uiCode = 0;
    EXPECT_TRUE(ThreadGetExitCode(hThread, &uiCode));
    EXPECT_EQ(uiCode, 3u);
    ThreadClose(hThread);
}

TEST(PlatformSync, CriticalSectionIsRecursiveAndExclusive)
{
    SectionHandle hSection = SectionCreate();
    ASSERT_NE(hSection, nullptr);
    SectionEnter(hSection);
    // Recursive: the owner enters a second time, so two leaves are needed to free the section.
    EXPECT_TRUE(SectionTryEnter(hSection));
    bool bOtherEntered = true;
    // Another thread cannot enter while the main thread holds the section.
    std::thread([&] { bOtherEntered = SectionTryEnter(hSection); }).join();
    EXPECT_FALSE(bOtherEntered);
    SectionLeave(hSection);
    SectionLeave(hSection);
    // Leaving a section the caller does not own changes nothing.
    SectionLeave(hSection);
    // After the main thread's two leaves the section is free, so another thread can enter it.
    std::thread(
        [&]
        {
            bOtherEntered = SectionTryEnter(hSection);
            SectionLeave(hSection);
        })
        .join();
    EXPECT_TRUE(bOtherEntered);
    SectionDelete(hSection);
}
} // namespace
