#include "platform/ThreadInterrupt.h"

#include "platform/Error.h"
#include "platform/Thread.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <time.h>
#include <unistd.h>

namespace korvo::platform
{
namespace
{
// The one request being served, shared with the signal handler through lock-free atomics only. Its word
// holds the target thread and the state; a handler takes the request by moving exactly the word "pending for
// my thread" to "running", so a late signal takes neither a cancelled request nor one meant for another
// thread, and reads the procedure only once the request is its own.
enum RequestState : std::uint64_t
{
    REQUEST_CANCELLED = 0,
    REQUEST_PENDING = 1,
    REQUEST_RUNNING = 2,
    REQUEST_DONE = 3,
};

struct InterruptRequest
{
    std::atomic<std::uint64_t> m_uiWord{REQUEST_CANCELLED};
    std::atomic<InterruptProcedure> m_pfnProcedure{nullptr};
    std::atomic<void*> m_pvArgument{nullptr};
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free &&
                  std::atomic<InterruptProcedure>::is_always_lock_free &&
                  std::atomic<void*>::is_always_lock_free,
              "the signal handler may use lock-free atomics only");

InterruptRequest s_kRequest;
// Serves callers one at a time; guards the members below as well.
std::mutex s_kSenderLock;
bool s_bHandlerInstalled = false;
bool s_bTimedOut = false; // some thread once did not take its signal

std::uint64_t RequestWord(std::uint32_t uiThreadId, RequestState eState)
{
    return (std::uint64_t{uiThreadId} << 2) | eState;
}

int InterruptSignal()
{
    return SIGRTMIN + 5;
}

void OnInterruptSignal(int)
{
    const int iSavedErrno = errno;
    const std::uint32_t uiThreadId = static_cast<std::uint32_t>(gettid());
    std::uint64_t uiExpected = RequestWord(uiThreadId, REQUEST_PENDING);
    if (s_kRequest.m_uiWord.compare_exchange_strong(uiExpected, RequestWord(uiThreadId, REQUEST_RUNNING),
                                                    std::memory_order_acq_rel, std::memory_order_relaxed))
    {
        s_kRequest.m_pfnProcedure.load(std::memory_order_relaxed)(
            s_kRequest.m_pvArgument.load(std::memory_order_relaxed));
        s_kRequest.m_uiWord.store(RequestWord(uiThreadId, REQUEST_DONE), std::memory_order_release);
    }
    errno = iSavedErrno;
}

bool InstallHandler()
{
    if (s_bHandlerInstalled)
        return true;
    struct sigaction kAction = {};
    kAction.sa_flags = SA_RESTART;
    // Nothing nests inside the procedure: a thread suspended in the middle of it (ThreadSuspend's signal)
    // would keep its sender waiting.
    sigfillset(&kAction.sa_mask);
    kAction.sa_handler = OnInterruptSignal;
    if (sigaction(InterruptSignal(), &kAction, nullptr) != 0)
    {
        ErrorSetLastFromErrno();
        return false;
    }
    s_bHandlerInstalled = true;
    return true;
}

// Whether an interrupt signal sent earlier still waits for the thread (one that blocks it): the kernel's
// status of the thread lists its waiting signals as "SigPnd:" and a mask in hexadecimal. Real-time signals
// queue up, so without this look a thread that blocks the signal would collect one more with every request.
bool SignalWaitsFor(std::uint32_t uiThreadId)
{
    char acPath[48];
    std::snprintf(acPath, sizeof(acPath), "/proc/self/task/%u/status", uiThreadId);
    const int iFile = open(acPath, O_RDONLY | O_CLOEXEC);
    if (iFile < 0)
        return false;
    char acStatus[4096];
    std::size_t uiLength = 0;
    ssize_t iRead;
    while (uiLength < sizeof(acStatus) - 1 &&
           (iRead = read(iFile, acStatus + uiLength, sizeof(acStatus) - 1 - uiLength)) > 0)
        uiLength += static_cast<std::size_t>(iRead);
    close(iFile);
    acStatus[uiLength] = '\0';
    const char* pcPending = std::strstr(acStatus, "\nSigPnd:");
    if (!pcPending)
        return false;
    const unsigned long long uiMask = std::strtoull(pcPending + 8, nullptr, 16);
    return (uiMask >> (InterruptSignal() - 1)) & 1u;
}

bool SendSignal(std::uint32_t uiThreadId)
{
    if (s_bTimedOut && SignalWaitsFor(uiThreadId))
        return true;
    if (tgkill(getpid(), static_cast<pid_t>(uiThreadId), InterruptSignal()) == 0)
        return true;
    ErrorSetLast(errno == EAGAIN ? ERR_NOT_ENOUGH_MEMORY : ERR_INVALID_PARAMETER);
    return false;
}

bool HasState(std::uint64_t uiWord)
{
    return s_kRequest.m_uiWord.load(std::memory_order_acquire) == uiWord;
}

void SleepBriefly()
{
    const timespec kPause = {0, 20000};
    nanosleep(&kPause, nullptr);
}

bool WaitUntilDone(std::uint64_t uiDone, std::uint32_t uiMilliseconds)
{
    const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(uiMilliseconds);
    while (!HasState(uiDone))
    {
        if (std::chrono::steady_clock::now() >= kDeadline)
            return false;
        SleepBriefly();
    }
    return true;
}

// Withdraws the request so that a signal taken later runs nothing. False when a handler took it first:
// it has then run the procedure, or is about to finish it.
bool Withdraw(std::uint32_t uiThreadId)
{
    std::uint64_t uiExpected = RequestWord(uiThreadId, REQUEST_PENDING);
    if (s_kRequest.m_uiWord.compare_exchange_strong(uiExpected, RequestWord(uiThreadId, REQUEST_CANCELLED),
                                                    std::memory_order_acq_rel))
        return true;
    const std::uint64_t uiDone = RequestWord(uiThreadId, REQUEST_DONE);
    while (!HasState(uiDone))
        SleepBriefly();
    return false;
}
} // namespace

bool ThreadInterrupt(std::uint32_t uiThreadId, InterruptProcedure pfnProcedure, void* pvArgument,
                     std::uint32_t uiMilliseconds)
{
    if (!pfnProcedure || uiThreadId == 0 || uiThreadId > INT_MAX)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    if (uiThreadId == ThreadCurrentId())
    {
        pfnProcedure(pvArgument);
        return true;
    }
    std::lock_guard<std::mutex> kLock(s_kSenderLock);
    if (!InstallHandler())
        return false;
    s_kRequest.m_pfnProcedure.store(pfnProcedure, std::memory_order_relaxed);
    s_kRequest.m_pvArgument.store(pvArgument, std::memory_order_relaxed);
    s_kRequest.m_uiWord.store(RequestWord(uiThreadId, REQUEST_PENDING), std::memory_order_release);
    if (!SendSignal(uiThreadId))
    {
        const std::uint32_t uiError = ErrorGetLast();
        // Only a signal sent earlier, still on its way, could have taken the request meanwhile.
        if (!Withdraw(uiThreadId))
            return true;
        ErrorSetLast(uiError);
        return false;
    }
    if (WaitUntilDone(RequestWord(uiThreadId, REQUEST_DONE), uiMilliseconds) || !Withdraw(uiThreadId))
        return true;
    s_bTimedOut = true;
    ErrorSetLast(ERR_TIMEOUT);
    return false;
}
} // namespace korvo::platform
