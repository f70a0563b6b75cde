/*
 * Implements the portable thread calls on a reference-counted ThreadRecord and leaves the system
 * work to the Native* functions. Each call checks its handle through AsRecord and returns its own
 * failure value for null. ThreadCreate fills in the procedure, argument and abandon callback
 * before NativeThreadStart. The record's start state leaves THREAD_START_WAITING once, either into
 * the procedure through ThreadRecordEnter or into abandonment through ThreadRecordAbandon, and
 * ThreadRecordRun acts on whichever happened.
 */
#include "platform/Thread.h"

#include "platform/Error.h"
#include "platform/ThreadRecord.h"

namespace korvo::platform
{
namespace
{
ThreadRecord* AsRecord(ThreadHandle hThread)
{
    // Null sets ERR_INVALID_HANDLE; any other handle is taken as it is.
    if (!hThread)
        ErrorSetLast(ERR_INVALID_HANDLE);
    return hThread;
}

// The operation on the handle's record; kFailed without a record.
template <typename Result, typename Operation>
Result OnRecord(ThreadHandle hThread, Result kFailed, Operation kOperation)
{
    ThreadRecord* pkRecord = AsRecord(hThread);
    return pkRecord ? kOperation(pkRecord) : kFailed;
}
} // namespace

void ThreadRecordRelease(ThreadRecord* pkRecord)
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference;
    // acq_rel makes the other holders' writes visible before the delete.
    if (pkRecord->m_iReferences.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete pkRecord;
}

bool ThreadRecordEnter(ThreadRecord* pkRecord)
{
    // Succeeds only while the start is still waiting. This swap and the one in ThreadRecordAbandon
    // race from the same state, and only one of them can win.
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
    // The code is stored before Abandon's swap, so a thread whose ThreadRecordEnter failed on the
    // abandoned state reads it here.
    return pkRecord->m_uiTerminateCode.load(std::memory_order_acquire);
}

int ThreadRecordAbandon(ThreadRecord* pkRecord, std::uint32_t uiExitCode)
{
    pkRecord->m_uiTerminateCode.store(uiExitCode, std::memory_order_release);
    int iExpected = THREAD_START_WAITING;
    pkRecord->m_iStart.compare_exchange_strong(iExpected, THREAD_START_ABANDONED, std::memory_order_acq_rel);
    // THREAD_START_WAITING when this call won and the procedure will never run; otherwise the
    // state the thread had already reached.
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
        // Deleted directly rather than released, since the handle is never returned.
        delete pkRecord;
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
    // Detaches before dropping this handle's reference, because the release may delete the record.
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
    return OnRecord(hThread, static_cast<std::int32_t>(PRIORITY_ERROR_RETURN), NativeThreadGetPriority);
}

bool ThreadSetPriority(ThreadHandle hThread, std::int32_t iPriority)
{
    return OnRecord(hThread, false,
                    [iPriority](ThreadRecord* pkRecord)
                    { return NativeThreadSetPriority(pkRecord, iPriority); });
}

std::uint32_t ThreadSuspend(ThreadHandle hThread)
{
    return OnRecord(hThread, SUSPEND_FAILED, NativeThreadSuspend);
}

std::uint32_t ThreadResume(ThreadHandle hThread)
{
    return OnRecord(hThread, SUSPEND_FAILED, NativeThreadResume);
}

bool ThreadTerminate(ThreadHandle hThread, std::uint32_t uiExitCode)
{
    return OnRecord(hThread, false,
                    [uiExitCode](ThreadRecord* pkRecord)
                    { return NativeThreadTerminate(pkRecord, uiExitCode); });
}

std::uint32_t ThreadWait(ThreadHandle hThread, std::uint32_t uiMilliseconds)
{
    return OnRecord(hThread, static_cast<std::uint32_t>(WAIT_RESULT_FAILED),
                    [uiMilliseconds](ThreadRecord* pkRecord)
                    { return NativeThreadWait(pkRecord, uiMilliseconds); });
}

std::uint32_t ThreadGetId(ThreadHandle hThread)
{
    return OnRecord(hThread, 0u, [](ThreadRecord* pkRecord) { return pkRecord->m_uiId; });
}
} // namespace korvo::platform
