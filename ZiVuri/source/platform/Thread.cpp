#include "platform/Thread.h"

#include "platform/Error.h"
#include "platform/ThreadRecord.h"

namespace korvo::platform
{
namespace
{
ThreadRecord* AsRecord(ThreadHandle hThread)
{
    if (!hThread)
        ErrorSetLast(ERR_INVALID_HANDLE);
    return hThread;
}
} // namespace

void ThreadRecordRelease(ThreadRecord* pkRecord)
{
    if (pkRecord->m_iReferences.fetch_sub(1, std::memory_order_acq_rel) == 1)
        NativeThreadDelete(pkRecord);
}

bool ThreadRecordEnter(ThreadRecord* pkRecord)
{
    int iExpected = THREAD_START_WAITING;
    return pkRecord->m_iStart.compare_exchange_strong(iExpected, THREAD_START_IN_PROCEDURE,
                                                      std::memory_order_acq_rel);
}

std::uint32_t ThreadRecordRun(ThreadRecord* pkRecord, bool bEntered)
{
    if (bEntered)
        return pkRecord->m_pfnProcedure(pkRecord->m_pvArgument);
    if (pkRecord->m_pfnAbandoned)
        pkRecord->m_pfnAbandoned(pkRecord->m_pvArgument);
    return pkRecord->m_uiTerminateCode.load(std::memory_order_acquire);
}

int ThreadRecordAbandon(ThreadRecord* pkRecord, std::uint32_t uiExitCode)
{
    pkRecord->m_uiTerminateCode.store(uiExitCode, std::memory_order_release);
    int iExpected = THREAD_START_WAITING;
    pkRecord->m_iStart.compare_exchange_strong(iExpected, THREAD_START_ABANDONED, std::memory_order_acq_rel);
    return iExpected;
}

ThreadHandle ThreadCreate(ThreadProcedure pfnProcedure, void* pvArgument, bool bSuspended,
                          std::uint32_t* puiId, ThreadAbandoned pfnAbandoned)
{
    if (!pfnProcedure)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return nullptr;
    }
    ThreadRecord* pkRecord = NativeThreadNew();
    if (!pkRecord)
    {
        ErrorSetLast(ERR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    pkRecord->m_pfnProcedure = pfnProcedure;
    pkRecord->m_pvArgument = pvArgument;
    pkRecord->m_pfnAbandoned = pfnAbandoned;
    if (!NativeThreadStart(pkRecord, bSuspended))
    {
        NativeThreadDelete(pkRecord);
        return nullptr;
    }
    if (puiId)
        *puiId = pkRecord->m_uiId;
    return pkRecord;
}

bool ThreadClose(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    if (!pkRecord)
        return false;
    NativeThreadDetach(pkRecord);
    ThreadRecordRelease(pkRecord);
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
    return NativeThreadExitCode(pkRecord, puiExitCode);
}

std::int32_t ThreadGetPriority(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    return pkRecord ? NativeThreadGetPriority(pkRecord) : PRIORITY_ERROR_RETURN;
}

bool ThreadSetPriority(ThreadHandle hThread, std::int32_t iPriority)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    return pkRecord && NativeThreadSetPriority(pkRecord, iPriority);
}

std::uint32_t ThreadSuspend(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    return pkRecord ? NativeThreadSuspend(pkRecord) : SUSPEND_FAILED;
}

std::uint32_t ThreadResume(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    return pkRecord ? NativeThreadResume(pkRecord) : SUSPEND_FAILED;
}

bool ThreadTerminate(ThreadHandle hThread, std::uint32_t uiExitCode)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    return pkRecord && NativeThreadTerminate(pkRecord, uiExitCode);
}

std::uint32_t ThreadWait(ThreadHandle hThread, std::uint32_t uiMilliseconds)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    return pkRecord ? NativeThreadWait(pkRecord, uiMilliseconds) : WAIT_RESULT_FAILED;
}

std::uint32_t ThreadGetId(ThreadHandle hThread)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    return pkRecord ? pkRecord->m_uiId : 0;
}
} // namespace korvo::platform
