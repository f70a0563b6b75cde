#include "platform/Thread.h"

#include "platform/CurrentThread.h"
#include "platform/Error.h"
#include "platform/ThreadRecord.h"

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
namespace
{
// The pthread stays joinable while the handle is open, so signalling and cancelling it through the handle
// never reaches a recycled thread.
struct PosixThread final : ThreadRecord
{
    pthread_t m_kThread{};

    std::mutex m_kMutex;
    std::condition_variable m_kChanged;
    // Under the mutex, as are the start gate's decision and its closing by ThreadTerminate.
    bool m_bStarted = false; // the id is known
    bool m_bEnded = false;
    std::int32_t m_iPriority = PRIORITY_NORMAL;

    std::atomic<std::uint32_t> m_uiSuspendCount{0};
    std::atomic<bool> m_bTerminateRequested{false};
    std::atomic<std::uint32_t> m_uiExitCode{THREAD_STILL_ACTIVE};

    bool IsInProcedure() const
    {
        return m_iStart.load(std::memory_order_acquire) == THREAD_START_IN_PROCEDURE;
    }
};

PosixThread& Native(ThreadRecord* pkRecord)
{
    return static_cast<PosixThread&>(*pkRecord);
}

thread_local PosixThread* t_pkCurrentThread = nullptr;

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
void ApplyPriority(const PosixThread& kThread)
{
    if (kThread.IsInProcedure() && !kThread.m_bEnded)
        setpriority(PRIO_PROCESS, static_cast<id_t>(kThread.m_uiId), NiceValueOf(kThread.m_iPriority));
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
    PosixThread* pkThread = t_pkCurrentThread;
    if (pkThread)
    {
        sigset_t kWaitMask;
        pthread_sigmask(SIG_BLOCK, nullptr, &kWaitMask);
        sigdelset(&kWaitMask, ResumeSignal());
        while (pkThread->m_uiSuspendCount.load(std::memory_order_acquire) > 0 &&
               !pkThread->m_bTerminateRequested.load(std::memory_order_acquire))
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

void Finish(PosixThread* pkThread, std::uint32_t uiExitCode)
{
    {
        std::lock_guard<std::mutex> kLock(pkThread->m_kMutex);
        pkThread->m_uiExitCode.store(uiExitCode, std::memory_order_release);
        pkThread->m_bEnded = true;
    }
    pkThread->m_kChanged.notify_all();
    t_pkCurrentThread = nullptr;
    ThreadRecordRelease(pkThread);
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

// Waits at the start gate until the suspend count is 0 or the thread is terminated, then takes the gate's
// decision; both under the mutex, so that a suspend or a terminate sees the thread on one side of it.
bool PassStartGate(PosixThread* pkThread)
{
    std::unique_lock<std::mutex> kLock(pkThread->m_kMutex);
    pkThread->m_uiId = ThreadCurrentId();
    pkThread->m_bStarted = true;
    pkThread->m_kChanged.notify_all();
    pkThread->m_kChanged.wait(kLock,
                              [pkThread]
                              {
                                  return pkThread->m_uiSuspendCount.load(std::memory_order_acquire) == 0 ||
                                         pkThread->m_iStart.load(std::memory_order_acquire) ==
                                             THREAD_START_ABANDONED;
                              });
    if (!ThreadRecordEnter(pkThread))
        return false;
    ApplyPriority(*pkThread);
    return true;
}

void* RunThread(void* pvThread)
{
    PosixThread* pkThread = static_cast<PosixThread*>(pvThread);
    t_pkCurrentThread = pkThread;
    const bool bEntered = PassStartGate(pkThread);
    // ThreadTerminate's cancellation unwinds the procedure: the thread then ends with the requested code.
    struct FinishOnCancel
    {
        PosixThread* m_pkThread;
        bool m_bReturned = false;
        ~FinishOnCancel()
        {
            if (m_bReturned)
                return;
            ForgetUnwoundFrames(this);
            Finish(m_pkThread, m_pkThread->m_uiTerminateCode.load(std::memory_order_acquire));
        }
    } kCancelled{pkThread};
    const std::uint32_t uiExitCode = ThreadRecordRun(pkThread, bEntered);
    kCancelled.m_bReturned = true;
    Finish(pkThread, uiExitCode);
    return nullptr;
}
} // namespace

ThreadRecord* NativeThreadNew()
{
    return new (std::nothrow) PosixThread;
}

bool NativeThreadStart(ThreadRecord* pkRecord, bool bSuspended)
{
    PosixThread& kThread = Native(pkRecord);
    kThread.m_uiSuspendCount.store(bSuspended ? 1u : 0u, std::memory_order_relaxed);
    const int iResult = pthread_create(&kThread.m_kThread, nullptr, RunThread, &kThread);
    if (iResult != 0)
    {
        ErrorSetLast(iResult == EAGAIN ? ERR_NOT_ENOUGH_MEMORY : ErrorFromErrno(iResult));
        return false;
    }
    std::unique_lock<std::mutex> kLock(kThread.m_kMutex);
    kThread.m_kChanged.wait(kLock, [&kThread] { return kThread.m_bStarted; });
    return true;
}

void NativeThreadDetach(ThreadRecord* pkRecord)
{
    pthread_detach(Native(pkRecord).m_kThread);
}

bool NativeThreadExitCode(ThreadRecord* pkRecord, std::uint32_t* puiExitCode)
{
    *puiExitCode = Native(pkRecord).m_uiExitCode.load(std::memory_order_acquire);
    return true;
}

std::int32_t NativeThreadGetPriority(ThreadRecord* pkRecord)
{
    PosixThread& kThread = Native(pkRecord);
    std::lock_guard<std::mutex> kLock(kThread.m_kMutex);
    return kThread.m_iPriority;
}

bool NativeThreadSetPriority(ThreadRecord* pkRecord, std::int32_t iPriority)
{
    if (!IsValidPriority(iPriority))
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    PosixThread& kThread = Native(pkRecord);
    std::lock_guard<std::mutex> kLock(kThread.m_kMutex);
    kThread.m_iPriority = iPriority;
    ApplyPriority(kThread);
    return true;
}

std::uint32_t NativeThreadSuspend(ThreadRecord* pkRecord)
{
    PosixThread& kThread = Native(pkRecord);
    std::lock_guard<std::mutex> kLock(kThread.m_kMutex);
    if (kThread.m_bEnded)
    {
        ErrorSetLast(ERR_ACCESS_DENIED);
        return SUSPEND_FAILED;
    }
    const std::uint32_t uiPrevious = kThread.m_uiSuspendCount.fetch_add(1, std::memory_order_acq_rel);
    if (uiPrevious == 0 && kThread.IsInProcedure())
    {
        InstallSuspendHandlers();
        pthread_kill(kThread.m_kThread, SuspendSignal());
    }
    return uiPrevious;
}

std::uint32_t NativeThreadResume(ThreadRecord* pkRecord)
{
    PosixThread& kThread = Native(pkRecord);
    std::lock_guard<std::mutex> kLock(kThread.m_kMutex);
    const std::uint32_t uiPrevious = kThread.m_uiSuspendCount.load(std::memory_order_acquire);
    if (uiPrevious == 0)
        return 0;
    kThread.m_uiSuspendCount.store(uiPrevious - 1, std::memory_order_release);
    if (uiPrevious == 1)
    {
        kThread.m_kChanged.notify_all();
        if (kThread.IsInProcedure() && !kThread.m_bEnded)
            pthread_kill(kThread.m_kThread, ResumeSignal());
    }
    return uiPrevious;
}

bool NativeThreadTerminate(ThreadRecord* pkRecord, std::uint32_t uiExitCode)
{
    PosixThread& kThread = Native(pkRecord);
    std::lock_guard<std::mutex> kLock(kThread.m_kMutex);
    if (kThread.m_bEnded)
        return true;
    const int iStart = ThreadRecordAbandon(&kThread, uiExitCode);
    kThread.m_bTerminateRequested.store(true, std::memory_order_release);
    kThread.m_kChanged.notify_all();
    if (iStart == THREAD_START_IN_PROCEDURE)
    {
        if (kThread.m_uiSuspendCount.load(std::memory_order_acquire) > 0)
            pthread_kill(kThread.m_kThread, ResumeSignal());
        pthread_cancel(kThread.m_kThread);
    }
    return true;
}

std::uint32_t NativeThreadWait(ThreadRecord* pkRecord, std::uint32_t uiMilliseconds)
{
    PosixThread& kThread = Native(pkRecord);
    std::unique_lock<std::mutex> kLock(kThread.m_kMutex);
    const auto kHasEnded = [&kThread] { return kThread.m_bEnded; };
    if (uiMilliseconds == WAIT_FOREVER)
    {
        kThread.m_kChanged.wait(kLock, kHasEnded);
        return WAIT_RESULT_SIGNALLED;
    }
    return kThread.m_kChanged.wait_for(kLock, std::chrono::milliseconds(uiMilliseconds), kHasEnded)
               ? WAIT_RESULT_SIGNALLED
               : WAIT_RESULT_TIMEOUT;
}

__thread std::uint32_t t_uiCurrentThreadId __attribute__((tls_model("initial-exec"))) = 0;

std::uint32_t CurrentThreadIdFromSystem()
{
    // The child of a fork is a thread of its own: it must not answer with its parent's cached id.
    static const int s_iForgetInChild = pthread_atfork(nullptr, nullptr, [] { t_uiCurrentThreadId = 0; });
    (void)s_iForgetInChild;
    t_uiCurrentThreadId = static_cast<std::uint32_t>(gettid());
    return t_uiCurrentThreadId;
}

std::uint32_t ThreadCurrentId()
{
    return CurrentThreadId();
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
