#include "platform/Thread.h"

#include "platform/ThreadRecord.h"
#include "platform/win32/WindowsApi.h"

#include <new>

namespace korvo::platform
{
namespace
{
// A thread that is forcibly ended inside its procedure never lets go of its share of the record: like
// everything else such a thread held, it is lost.
struct Win32Thread final : ThreadRecord
{
    HANDLE m_hThread = nullptr;
};

Win32Thread& Native(ThreadRecord* pkRecord)
{
    return static_cast<Win32Thread&>(*pkRecord);
}

DWORD WINAPI RunThread(void* pvThread)
{
    Win32Thread* pkThread = static_cast<Win32Thread*>(pvThread);
    const std::uint32_t uiExitCode = ThreadRecordRun(pkThread, ThreadRecordEnter(pkThread));
    ThreadRecordRelease(pkThread);
    return uiExitCode;
}
} // namespace

ThreadRecord* NativeThreadNew()
{
    return new (std::nothrow) Win32Thread;
}

bool NativeThreadStart(ThreadRecord* pkRecord, bool bSuspended)
{
    Win32Thread& kThread = Native(pkRecord);
    // Started suspended in any case, so that the record is complete before the thread looks at it.
    DWORD uiId = 0;
    kThread.m_hThread = ::CreateThread(nullptr, 0, RunThread, &kThread, CREATE_SUSPENDED, &uiId);
    if (!kThread.m_hThread)
        return false;
    kThread.m_uiId = uiId;
    if (!bSuspended)
        ::ResumeThread(kThread.m_hThread);
    return true;
}

void NativeThreadDetach(ThreadRecord* pkRecord)
{
    ::CloseHandle(Native(pkRecord).m_hThread);
}

bool NativeThreadExitCode(ThreadRecord* pkRecord, std::uint32_t* puiExitCode)
{
    DWORD uiExitCode = 0;
    if (!::GetExitCodeThread(Native(pkRecord).m_hThread, &uiExitCode))
        return false;
    *puiExitCode = uiExitCode;
    return true;
}

std::int32_t NativeThreadGetPriority(ThreadRecord* pkRecord)
{
    return ::GetThreadPriority(Native(pkRecord).m_hThread);
}

bool NativeThreadSetPriority(ThreadRecord* pkRecord, std::int32_t iPriority)
{
    return ::SetThreadPriority(Native(pkRecord).m_hThread, iPriority) != FALSE;
}

std::uint32_t NativeThreadSuspend(ThreadRecord* pkRecord)
{
    return ::SuspendThread(Native(pkRecord).m_hThread);
}

std::uint32_t NativeThreadResume(ThreadRecord* pkRecord)
{
    return ::ResumeThread(Native(pkRecord).m_hThread);
}

// A thread whose procedure has not begun is let run into its abandoned step instead of being killed, so
// that it can give back what was handed to it.
bool NativeThreadTerminate(ThreadRecord* pkRecord, std::uint32_t uiExitCode)
{
    Win32Thread& kThread = Native(pkRecord);
    switch (ThreadRecordAbandon(&kThread, uiExitCode))
    {
    case THREAD_START_WAITING:
    {
        DWORD uiPrevious;
        do
            uiPrevious = ::ResumeThread(kThread.m_hThread);
        while (uiPrevious > 1 && uiPrevious != SUSPEND_FAILED);
        return true;
    }
    case THREAD_START_ABANDONED:
        return true;
    default:
        return ::TerminateThread(kThread.m_hThread, uiExitCode) != FALSE;
    }
}

std::uint32_t NativeThreadWait(ThreadRecord* pkRecord, std::uint32_t uiMilliseconds)
{
    return ::WaitForSingleObject(Native(pkRecord).m_hThread, uiMilliseconds);
}

std::uint32_t ThreadCurrentId()
{
    return ::GetCurrentThreadId();
}

void ThreadSleep(std::uint32_t uiMilliseconds)
{
    ::Sleep(uiMilliseconds);
}
} // namespace korvo::platform
