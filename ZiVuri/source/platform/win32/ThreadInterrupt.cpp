#include "platform/ThreadInterrupt.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

namespace korvo::platform
{
namespace
{
// Serves callers one at a time.
SRWLOCK s_kSenderLock = SRWLOCK_INIT;

struct SenderLock
{
    SenderLock() { ::AcquireSRWLockExclusive(&s_kSenderLock); }
    ~SenderLock() { ::ReleaseSRWLockExclusive(&s_kSenderLock); }
    SenderLock(const SenderLock&) = delete;
    SenderLock& operator=(const SenderLock&) = delete;
};

// The thread with that id, if it is one of this process that has not ended; null with the last error set.
HANDLE OpenOwnThread(std::uint32_t uiThreadId)
{
    HANDLE hThread = ::OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION,
                                  FALSE, uiThreadId);
    if (!hThread)
        return nullptr;
    DWORD uiExitCode = 0;
    if (::GetProcessIdOfThread(hThread) != ::GetCurrentProcessId() ||
        !::GetExitCodeThread(hThread, &uiExitCode) || uiExitCode != STILL_ACTIVE)
    {
        ::CloseHandle(hThread);
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return nullptr;
    }
    return hThread;
}

// Suspends the thread and makes sure it stands still: SuspendThread only asks for it, asking for the
// thread's registers waits until it has happened.
bool StopThread(HANDLE hThread)
{
    if (::SuspendThread(hThread) == static_cast<DWORD>(-1))
        return false;
    CONTEXT kContext = {};
    kContext.ContextFlags = CONTEXT_CONTROL;
    if (::GetThreadContext(hThread, &kContext))
        return true;
    ::ResumeThread(hThread);
    return false;
}
} // namespace

// A suspension takes effect at once: there is no time to wait for.
bool ThreadInterrupt(std::uint32_t uiThreadId, InterruptProcedure pfnProcedure, void* pvArgument,
                     std::uint32_t /*uiMilliseconds*/)
{
    if (!pfnProcedure)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    if (uiThreadId == ::GetCurrentThreadId())
    {
        pfnProcedure(pvArgument);
        return true;
    }
    SenderLock kLock;
    HANDLE hThread = OpenOwnThread(uiThreadId);
    if (!hThread)
        return false;
    const bool bStopped = StopThread(hThread);
    if (bStopped)
    {
        pfnProcedure(pvArgument);
        ::ResumeThread(hThread);
    }
    ::CloseHandle(hThread);
    if (!bStopped)
        ErrorSetLast(ERR_TIMEOUT);
    return bStopped;
}
} // namespace korvo::platform
