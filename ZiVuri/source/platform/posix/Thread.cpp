#include "platform/Thread.h"

#include "platform/Error.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace korvo::platform
{
// Shared by the handle and the thread itself; the last of the two to let go deletes it. The pthread
// stays joinable while the handle is open, so signalling and cancelling it through the handle never
// reaches a recycled thread.
struct ThreadRecord
{
    std::atomic<int> m_iReferences{2};
    pthread_t m_kThread{};
    ThreadProcedure m_pfnProcedure = nullptr;
    ThreadAbandoned m_pfnAbandoned = nullptr;
    void* m_pvArgument = nullptr;

    std::mutex m_kMutex;
    std::condition_variable m_kChanged;
    std::uint32_t m_uiId = 0;
    bool m_bStarted = false;     // the id is known
    bool m_bInProcedure = false; // past the start gate
    bool m_bEnded = false;
    std::int32_t m_iPriority = PRIORITY_NORMAL;

    std::atomic<std::uint32_t> m_uiSuspendCount{0};
    std::atomic<bool> m_bTerminateRequested{false};
    std::atomic<std::uint32_t> m_uiTerminateCode{0};
    std::atomic<std::uint32_t> m_uiExitCode{THREAD_STILL_ACTIVE};
};

namespace
{

thread_local ThreadRecord* t_pkCurrentRecord = nullptr;
thread_local std::uint32_t t_uiCurrentThreadId = 0;

void ReleaseRecord(ThreadRecord* pkRecord)
{
    if (pkRecord->m_iReferences.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete pkRecord;
}

ThreadRecord* AsRecord(ThreadHandle hThread)
{
    if (!hThread)
        ErrorSetLast(ERR_INVALID_HANDLE);
    return hThread;
}

// Windows priorities as nice values: only lowering is open to an ordinary process.
int NiceValueOf(std::int32_t iPriority)
{
    switch (iPriority)
    {
    case PRIORITY_IDLE:
        return 19;
    case PRIORITY_LOWEST:
        return 10;
    case PRIORITY_BELOW_NORMAL:
        return 5;
    default:
        return 0;
    }
}

bool IsValidPriority(std::int32_t iPriority)
{
    switch (iPriority)
    {
    case PRIORITY_IDLE:
    case PRIORITY_LOWEST:
    case PRIORITY_BELOW_NORMAL:
    case PRIORITY_NORMAL:
    case PRIORITY_ABOVE_NORMAL:
    case PRIORITY_HIGHEST:
    case PRIORITY_TIME_CRITICAL:
        return true;
    default:
        return false;
    }
}

// Best effort; the recorded value is what callers see.
void ApplyPriority(const ThreadRecord& kRecord)
{
    if (kRecord.m_bInProcedure && !kRecord.m_bEnded)
        setpriority(PRIO_PROCESS, static_cast<id_t>(kRecord.m_uiId), NiceValueOf(kRecord.m_iPriority));
}

// Suspending a running thread: a signal whose handler waits until the count is back to 0.
int SuspendSignal()
{
    return SIGRTMIN + 3;
}

int ResumeSignal()
{
    return SIGRTMIN + 4;
}

void OnSuspendSignal(int)
{
    const int iSavedErrno = errno;
    ThreadRecord* pkRecord = t_pkCurrentRecord;
    if (pkRecord)
    {
        sigset_t kWaitMask;
        pthread_sigmask(SIG_BLOCK, nullptr, &kWaitMask);
        sigdelset(&kWaitMask, ResumeSignal());
        while (pkRecord->m_uiSuspendCount.load(std::memory_order_acquire) > 0 &&
               !pkRecord->m_bTerminateRequested.load(std::memory_order_acquire))
            sigsuspend(&kWaitMask);
    }
    errno = iSavedErrno;
}

void OnResumeSignal(int) {}

void InstallSuspendHandlers()
{
    static std::once_flag s_kInstalled;
    std::call_once(s_kInstalled,
                   []
                   {
                       struct sigaction kAction = {};
                       kAction.sa_flags = SA_RESTART;
                       sigemptyset(&kAction.sa_mask);
                       kAction.sa_handler = OnResumeSignal;
                       sigaction(ResumeSignal(), &kAction, nullptr);
                       // The resume signal stays blocked inside the handler until it waits, so none is lost.
                       sigaddset(&kAction.sa_mask, ResumeSignal());
                       kAction.sa_handler = OnSuspendSignal;
                       sigaction(SuspendSignal(), &kAction, nullptr);
                   });
}

void Finish(ThreadRecord* pkRecord, std::uint32_t uiExitCode)
{
    {
        std::lock_guard<std::mutex> kLock(pkRecord->m_kMutex);
        pkRecord->m_uiExitCode.store(uiExitCode, std::memory_order_release);
        pkRecord->m_bEnded = true;
    }
    pkRecord->m_kChanged.notify_all();
    t_pkCurrentRecord = nullptr;
    ReleaseRecord(pkRecord);
}

// The unwinding of a cancelled thread skips the epilogues that clear AddressSanitizer's marks on the
// frames it removes; left behind, they would be taken for overflows by whatever uses that stack next.
// pvLive is the lowest address still in use by the frames that stay.
void ForgetUnwoundFrames(const void* pvLive)
{
#if defined(__SANITIZE_ADDRESS__)
    pthread_attr_t kAttributes;
    if (pthread_getattr_np(pthread_self(), &kAttributes) != 0)
        return;
    void* pvLowest = nullptr;
    std::size_t uiSize = 0;
    pthread_attr_getstack(&kAttributes, &pvLowest, &uiSize);
    pthread_attr_destroy(&kAttributes);
    const char* pcLowest = static_cast<const char*>(pvLowest);
    const char* pcLive = static_cast<const char*>(pvLive);
    if (pcLowest && pcLive > pcLowest)
        __asan_unpoison_memory_region(pcLowest, static_cast<std::size_t>(pcLive - pcLowest));
#else
    (void)pvLive;
#endif
}

// Waits at the start gate; false when the thread was terminated before its procedure began.
bool PassStartGate(ThreadRecord* pkRecord)
{
    std::unique_lock<std::mutex> kLock(pkRecord->m_kMutex);
    pkRecord->m_uiId = ThreadCurrentId();
    pkRecord->m_bStarted = true;
    pkRecord->m_kChanged.notify_all();
    pkRecord->m_kChanged.wait(kLock,
                              [pkRecord]
                              {
                                  return pkRecord->m_uiSuspendCount.load(std::memory_order_acquire) == 0 ||
                                         pkRecord->m_bTerminateRequested.load(std::memory_order_acquire);
                              });
    if (pkRecord->m_bTerminateRequested.load(std::memory_order_acquire))
        return false;
    pkRecord->m_bInProcedure = true;
    ApplyPriority(*pkRecord);
    return true;
}

void* RunThread(void* pvRecord)
{
    ThreadRecord* pkRecord = static_cast<ThreadRecord*>(pvRecord);
    t_pkCurrentRecord = pkRecord;
    if (!PassStartGate(pkRecord))
    {
        if (pkRecord->m_pfnAbandoned)
            pkRecord->m_pfnAbandoned(pkRecord->m_pvArgument);
        Finish(pkRecord, pkRecord->m_uiTerminateCode.load(std::memory_order_acquire));
        return nullptr;
    }
    // ThreadTerminate's cancellation unwinds the procedure: the thread then ends with the requested code.
    struct FinishOnCancel
    {
        ThreadRecord* m_pkRecord;
        bool m_bReturned = false;
        ~FinishOnCancel()
        {
            if (m_bReturned)
                return;
            ForgetUnwoundFrames(this);
            Finish(m_pkRecord, m_pkRecord->m_uiTerminateCode.load(std::memory_order_acquire));
        }
    } kCancelled{pkRecord};
    const std::uint32_t uiExitCode = pkRecord->m_pfnProcedure(pkRecord->m_pvArgument);
    kCancelled.m_bReturned = true;
    Finish(pkRecord, uiExitCode);
    return nullptr;
}
} // namespace

ThreadHandle ThreadCreate(ThreadProcedure pfnProcedure, void* pvArgument, bool bSuspended,
                          std::uint32_t* puiId, ThreadAbandoned pfnAbandoned)
{
    if (!pfnProcedure)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return nullptr;
    }
    ThreadRecord* pkRecord = new (std::nothrow) ThreadRecord;
    if (!pkRecord)
    {
        ErrorSetLast(ERR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    pkRecord->m_pfnProcedure = pfnProcedure;
    pkRecord->m_pvArgument = pvArgument;
    pkRecord->m_pfnAbandoned = pfnAbandoned;
    pkRecord->m_uiSuspendCount.store(bSuspended ? 1u : 0u, std::memory_order_relaxed);

    const int iResult = pthread_create(&pkRecord->m_kThread, nullptr, RunThread, pkRecord);
    if (iResult != 0)
    {
        ErrorSetLast(iResult == EAGAIN ? ERR_NOT_ENOUGH_MEMORY : ErrorFromErrno(iResult));
        delete pkRecord;
        return nullptr;
    }
    std::unique_lock<std::mutex> kLock(pkRecord->m_kMutex);
    pkRecord->m_kChanged.wait(kLock, [pkRecord] { return pkRecord->m_bStarted; });
    if (puiId)
        *puiId = pkRecord->m_uiId;
    return pkRecord;
}

bool ThreadClose(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return false;
    pthread_detach(pkRecord->m_kThread);
    ReleaseRecord(pkRecord);
    return true;
}

bool ThreadGetExitCode(ThreadHandle hThread, std::uint32_t* puiExitCode)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return false;
    if (!puiExitCode)
    {
        ErrorSetLast(ERR_NOACCESS);
        return false;
    }
    *puiExitCode = pkRecord->m_uiExitCode.load(std::memory_order_acquire);
    return true;
}

std::int32_t ThreadGetPriority(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return PRIORITY_ERROR_RETURN;
    std::lock_guard<std::mutex> kLock(pkRecord->m_kMutex);
    return pkRecord->m_iPriority;
}

bool ThreadSetPriority(ThreadHandle hThread, std::int32_t iPriority)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return false;
    if (!IsValidPriority(iPriority))
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    std::lock_guard<std::mutex> kLock(pkRecord->m_kMutex);
    pkRecord->m_iPriority = iPriority;
    ApplyPriority(*pkRecord);
    return true;
}

std::uint32_t ThreadSuspend(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return SUSPEND_FAILED;
    std::lock_guard<std::mutex> kLock(pkRecord->m_kMutex);
    if (pkRecord->m_bEnded)
    {
        ErrorSetLast(ERR_ACCESS_DENIED);
        return SUSPEND_FAILED;
    }
    const std::uint32_t uiPrevious = pkRecord->m_uiSuspendCount.fetch_add(1, std::memory_order_acq_rel);
    if (uiPrevious == 0 && pkRecord->m_bInProcedure)
    {
        InstallSuspendHandlers();
        pthread_kill(pkRecord->m_kThread, SuspendSignal());
    }
    return uiPrevious;
}

std::uint32_t ThreadResume(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return SUSPEND_FAILED;
    std::lock_guard<std::mutex> kLock(pkRecord->m_kMutex);
    const std::uint32_t uiPrevious = pkRecord->m_uiSuspendCount.load(std::memory_order_acquire);
    if (uiPrevious == 0)
        return 0;
    pkRecord->m_uiSuspendCount.store(uiPrevious - 1, std::memory_order_release);
    if (uiPrevious == 1)
    {
        pkRecord->m_kChanged.notify_all();
        if (pkRecord->m_bInProcedure && !pkRecord->m_bEnded)
            pthread_kill(pkRecord->m_kThread, ResumeSignal());
    }
    return uiPrevious;
}

bool ThreadTerminate(ThreadHandle hThread, std::uint32_t uiExitCode)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return false;
    std::lock_guard<std::mutex> kLock(pkRecord->m_kMutex);
    if (pkRecord->m_bEnded)
        return true;
    pkRecord->m_uiTerminateCode.store(uiExitCode, std::memory_order_release);
    pkRecord->m_bTerminateRequested.store(true, std::memory_order_release);
    pkRecord->m_kChanged.notify_all();
    if (pkRecord->m_bInProcedure)
    {
        if (pkRecord->m_uiSuspendCount.load(std::memory_order_acquire) > 0)
            pthread_kill(pkRecord->m_kThread, ResumeSignal());
        pthread_cancel(pkRecord->m_kThread);
    }
    return true;
}

std::uint32_t ThreadWait(ThreadHandle hThread, std::uint32_t uiMilliseconds)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return WAIT_RESULT_FAILED;
    std::unique_lock<std::mutex> kLock(pkRecord->m_kMutex);
    const auto kHasEnded = [pkRecord] { return pkRecord->m_bEnded; };
    if (uiMilliseconds == WAIT_FOREVER)
    {
        pkRecord->m_kChanged.wait(kLock, kHasEnded);
        return WAIT_RESULT_SIGNALLED;
    }
    return pkRecord->m_kChanged.wait_for(kLock, std::chrono::milliseconds(uiMilliseconds), kHasEnded)
               ? WAIT_RESULT_SIGNALLED
               : WAIT_RESULT_TIMEOUT;
}

std::uint32_t ThreadGetId(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return 0;
    std::lock_guard<std::mutex> kLock(pkRecord->m_kMutex);
    return pkRecord->m_uiId;
}

std::uint32_t ThreadCurrentId()
{
    if (t_uiCurrentThreadId == 0)
        t_uiCurrentThreadId = static_cast<std::uint32_t>(gettid());
    return t_uiCurrentThreadId;
}

void ThreadSleep(std::uint32_t uiMilliseconds)
{
    timespec kDuration;
    kDuration.tv_sec = static_cast<time_t>(uiMilliseconds / 1000);
    kDuration.tv_nsec = static_cast<long>(uiMilliseconds % 1000) * 1000000L;
    while (nanosleep(&kDuration, &kDuration) != 0 && errno == EINTR)
    {
    }
}
} // namespace korvo::platform
