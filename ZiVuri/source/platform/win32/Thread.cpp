#include "platform/Thread.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

#include <atomic>
#include <new>

namespace korvo::platform
{
namespace
{
enum ThreadState : int
{
    STATE_WAITING = 0,      // created, its procedure not yet begun
    STATE_IN_PROCEDURE = 1, // the procedure began
    STATE_ABANDONED = 2,    // terminated before its procedure began
};

} // namespace

// Shared by the handle and the thread itself; the last of the two to let go deletes it. A thread that is
// forcibly ended inside its procedure never lets go: like everything else such a thread held, its share
// is lost.
struct ThreadRecord
{
    std::atomic<int> m_iReferences{2};
    HANDLE m_hThread = nullptr;
    DWORD m_uiId = 0;
    ThreadProcedure m_pfnProcedure = nullptr;
    ThreadAbandoned m_pfnAbandoned = nullptr;
    void* m_pvArgument = nullptr;
    std::atomic<int> m_iState{STATE_WAITING};
    std::atomic<std::uint32_t> m_uiTerminateCode{0};
};

namespace
{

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

DWORD WINAPI RunThread(void* pvRecord)
{
    ThreadRecord* pkRecord = static_cast<ThreadRecord*>(pvRecord);
    int iExpected = STATE_WAITING;
    std::uint32_t uiExitCode;
    if (pkRecord->m_iState.compare_exchange_strong(iExpected, STATE_IN_PROCEDURE, std::memory_order_acq_rel))
        uiExitCode = pkRecord->m_pfnProcedure(pkRecord->m_pvArgument);
    else
    {
        if (pkRecord->m_pfnAbandoned)
            pkRecord->m_pfnAbandoned(pkRecord->m_pvArgument);
        uiExitCode = pkRecord->m_uiTerminateCode.load(std::memory_order_acquire);
    }
    ReleaseRecord(pkRecord);
    return uiExitCode;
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
    // Started suspended in any case, so that the record is complete before the thread looks at it.
    DWORD uiId = 0;
    pkRecord->m_hThread = ::CreateThread(nullptr, 0, RunThread, pkRecord, CREATE_SUSPENDED, &uiId);
    if (!pkRecord->m_hThread)
    {
        delete pkRecord;
        return nullptr;
    }
    pkRecord->m_uiId = uiId;
    if (!bSuspended)
        ::ResumeThread(pkRecord->m_hThread);
    if (puiId)
        *puiId = uiId;
    return pkRecord;
}

bool ThreadClose(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return false;
    ::CloseHandle(pkRecord->m_hThread);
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
    DWORD uiExitCode = 0;
    if (!::GetExitCodeThread(pkRecord->m_hThread, &uiExitCode))
        return false;
    *puiExitCode = uiExitCode;
    return true;
}

std::int32_t ThreadGetPriority(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return PRIORITY_ERROR_RETURN;
    return ::GetThreadPriority(pkRecord->m_hThread);
}

bool ThreadSetPriority(ThreadHandle hThread, std::int32_t iPriority)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return false;
    return ::SetThreadPriority(pkRecord->m_hThread, iPriority) != FALSE;
}

std::uint32_t ThreadSuspend(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return SUSPEND_FAILED;
    return ::SuspendThread(pkRecord->m_hThread);
}

std::uint32_t ThreadResume(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return SUSPEND_FAILED;
    return ::ResumeThread(pkRecord->m_hThread);
}

// A thread whose procedure has not begun is let run into its abandoned step instead of being killed, so
// that it can give back what was handed to it.
bool ThreadTerminate(ThreadHandle hThread, std::uint32_t uiExitCode)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return false;
    int iExpected = STATE_WAITING;
    pkRecord->m_uiTerminateCode.store(uiExitCode, std::memory_order_release);
    if (pkRecord->m_iState.compare_exchange_strong(iExpected, STATE_ABANDONED, std::memory_order_acq_rel))
    {
        DWORD uiPrevious;
        do
            uiPrevious = ::ResumeThread(pkRecord->m_hThread);
        while (uiPrevious > 1 && uiPrevious != SUSPEND_FAILED);
        return true;
    }
    if (iExpected == STATE_ABANDONED)
        return true;
    return ::TerminateThread(pkRecord->m_hThread, uiExitCode) != FALSE;
}

std::uint32_t ThreadWait(ThreadHandle hThread, std::uint32_t uiMilliseconds)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return WAIT_RESULT_FAILED;
    return ::WaitForSingleObject(pkRecord->m_hThread, uiMilliseconds);
}

std::uint32_t ThreadGetId(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    return pkRecord ? pkRecord->m_uiId : 0;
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
