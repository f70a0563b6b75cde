#include "SystemThread.h"

#include "Logger.h"
#include "TimeServer.h"
#include "platform/Error.h"
#include "platform/Thread.h"

namespace korvo
{
namespace
{
constexpr const char* SOURCE_NAME = "..\\..\\source\\SystemThread";
constexpr unsigned int LINE_GET_EXIT_CODE = 50;
constexpr unsigned int LINE_SET_PRIORITY = 66;
constexpr unsigned int LINE_RESUME = 80;
constexpr unsigned int LINE_SUSPEND = 94;
constexpr unsigned int LINE_TERMINATE = 107;
constexpr unsigned int LINE_CREATE = 125;

// The public class keeps the handle untyped.
platform::ThreadHandle AsThread(void* pvThread)
{
    return static_cast<platform::ThreadHandle>(pvThread);
}
} // namespace

std::atomic<std::uint32_t> SystemThread::ms_ObjectCountSystemThread{0};

SystemThread::SystemThread()
{
    ms_ObjectCountSystemThread.fetch_add(1);
}

SystemThread::~SystemThread()
{
    // The object goes away whatever happens: even on its own thread the handle must not outlive it.
    if (m_hThread && m_uiId == platform::ThreadCurrentId())
    {
        Logger::LogError(0, 0, "SystemThread: Thread is calling its own DestroySystemThread-function!\n");
        CloseThread();
    }
    DestroySystemThread();
    if (ms_ObjectCountSystemThread.fetch_sub(1) == 1)
        Logger::Log(0, 3, "\n--> All SystemThread deleted\n\n");
}

bool SystemThread::IsRunning() const
{
    unsigned int uiCode;
    return GetExitCode(uiCode) && uiCode == STILL_ACTIVE;
}

bool SystemThread::GetExitCode(unsigned int& uiCode) const
{
    if (!m_hThread)
        return false;
    std::uint32_t uiExitCode;
    if (!platform::ThreadGetExitCode(AsThread(m_hThread), &uiExitCode))
    {
        Logger::SystemError(SOURCE_NAME, LINE_GET_EXIT_CODE, "GetExitCodeThread", platform::ErrorGetLast());
        return false;
    }
    uiCode = uiExitCode;
    return true;
}

SystemThread::eThreadPriority SystemThread::GetPriority()
{
    if (!m_hThread)
        return PRIORITY_NONE;
    return static_cast<eThreadPriority>(platform::ThreadGetPriority(AsThread(m_hThread)));
}

bool SystemThread::SetPriority(eThreadPriority ePriority)
{
    if (!m_hThread)
        return false;
    if (!platform::ThreadSetPriority(AsThread(m_hThread), ePriority))
    {
        Logger::SystemError(SOURCE_NAME, LINE_SET_PRIORITY, "SetThreadPriority", platform::ErrorGetLast());
        return false;
    }
    return true;
}

unsigned int SystemThread::Resume()
{
    if (!m_hThread)
        return INVALID_SUSPEND_COUNT;
    const bool bLent = LendReferenceToWaitingThread();
    const std::uint32_t uiPrevious = platform::ThreadResume(AsThread(m_hThread));
    if (uiPrevious == platform::SUSPEND_FAILED)
        Logger::SystemError(SOURCE_NAME, LINE_RESUME, "ResumeThread", platform::ErrorGetLast());
    // Only the resume that lets the thread begin hands it the reference for good.
    if (bLent && uiPrevious != 1)
        TakeBackLentReference();
    return uiPrevious;
}

unsigned int SystemThread::Suspend()
{
    if (!m_hThread)
        return INVALID_SUSPEND_COUNT;
    const std::uint32_t uiPrevious = platform::ThreadSuspend(AsThread(m_hThread));
    if (uiPrevious == platform::SUSPEND_FAILED)
        Logger::SystemError(SOURCE_NAME, LINE_SUSPEND, "SuspendThread", platform::ErrorGetLast());
    return uiPrevious;
}

bool SystemThread::Terminate(unsigned int uiExitCode)
{
    if (!m_hThread)
        return false;
    // A thread still waiting at its start gives back in its abandoned step what it is lent here.
    std::uint32_t uiCode = 0;
    const bool bLent = platform::ThreadGetExitCode(AsThread(m_hThread), &uiCode) && uiCode == STILL_ACTIVE &&
                       LendReferenceToWaitingThread();
    if (!platform::ThreadTerminate(AsThread(m_hThread), uiExitCode))
    {
        Logger::SystemError(SOURCE_NAME, LINE_TERMINATE, "TerminateThread", platform::ErrorGetLast());
        if (bLent)
            TakeBackLentReference();
        return false;
    }
    return true;
}

bool SystemThread::CreateSystemThread(bool bSuspended)
{
    if (m_hThread)
    {
        Logger::LogError(0, 0, "SystemThread: Thread already created!\n");
        return false;
    }
    // Held at its start until the handle, the id and the thread's reference are in place, so that a
    // creator letting go at once cannot pull the object from under it.
    std::uint32_t uiId = 0;
    platform::ThreadHandle hThread =
        platform::ThreadCreate(ThreadProcedure, this, true, &uiId, ReleaseThreadReference);
    if (!hThread)
    {
        Logger::SystemError(SOURCE_NAME, LINE_CREATE, "CreateThread", platform::ErrorGetLast());
        Logger::LogError(0, 0, "Failed to create the thread\n");
        return false;
    }
    m_hThread = hThread;
    m_uiId = uiId;
    Logger::Log(0, 2, "Created Thread %i @ %0.3f\n", static_cast<int>(uiId),
                static_cast<double>(TimeServer::GetRealTime()));
    if (!bSuspended)
    {
        IncRefCount();
        m_bThreadReference.store(true);
        platform::ThreadResume(hThread);
    }
    return true;
}

// Lends the thread a reference before it may begin, unless it holds one already or nobody counts
// references to this object (then nothing can pull it away, and the thread takes its own at its start).
bool SystemThread::LendReferenceToWaitingThread()
{
    if (m_bThreadReference.load() || GetRefCount() == 0)
        return false;
    IncRefCount();
    m_bThreadReference.store(true);
    return true;
}

void SystemThread::TakeBackLentReference()
{
    if (m_bThreadReference.exchange(false))
        DecRefCount();
}

// A thread terminated before its body began gives back what it was lent.
void SystemThread::ReleaseThreadReference(void* pvThread)
{
    static_cast<SystemThread*>(pvThread)->TakeBackLentReference();
}

std::uint32_t SystemThread::ThreadProcedure(void* pvThread)
{
    // Gives the reference back also when the thread is cancelled; this may destroy the object.
    struct ThreadReference
    {
        SystemThread* m_pkThread;
        ~ThreadReference() { m_pkThread->TakeBackLentReference(); }
    };
    SystemThread* pkThread = static_cast<SystemThread*>(pvThread);
    if (!pkThread->m_bThreadReference.exchange(true))
        pkThread->IncRefCount();
    const ThreadReference kReference{pkThread};
    const unsigned int uiResult = pkThread->ThreadMain();
    // The thread's own id: the creator may already have closed the handle and cleared m_uiId.
    Logger::Log(0, 2, "Thread %i returned %i @ %0.3f\n", static_cast<int>(platform::ThreadCurrentId()),
                static_cast<int>(uiResult), static_cast<double>(TimeServer::GetRealTime()));
    return uiResult;
}

void SystemThread::DestroySystemThread()
{
    if (!m_hThread)
        return;
    if (m_uiId == platform::ThreadCurrentId())
    {
        Logger::LogError(0, 0, "SystemThread: Thread is calling its own DestroySystemThread-function!\n");
        return;
    }
    CloseThread();
}

void SystemThread::CloseThread()
{
    platform::ThreadClose(AsThread(m_hThread));
    m_hThread = nullptr;
    m_uiId = 0;
}

// Defined here as well, so that the library exports them to callers that take their address.
const std::uint32_t SystemThread::STILL_ACTIVE;
const std::uint32_t SystemThread::INVALID_SUSPEND_COUNT;
} // namespace korvo
