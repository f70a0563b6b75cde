#pragma once

#include "platform/TestExport.h"

#include "platform/Wait.h"

#include <cstdint>

// Threads, addressed by an opaque handle that stays valid until ThreadClose, also after the thread
// has ended.
namespace korvo::platform
{
// A thread, opaque to callers (ThreadRecord.h, extended by each platform).
struct ThreadRecord;
using ThreadHandle = ThreadRecord*;

constexpr std::uint32_t THREAD_STILL_ACTIVE = 259;
constexpr std::uint32_t SUSPEND_FAILED = 0xFFFFFFFFu;

enum ThreadPriority : std::int32_t
{
    PRIORITY_IDLE = -15,
    PRIORITY_LOWEST = -2,
    PRIORITY_BELOW_NORMAL = -1,
    PRIORITY_NORMAL = 0,
    PRIORITY_ABOVE_NORMAL = 1,
    PRIORITY_HIGHEST = 2,
    PRIORITY_TIME_CRITICAL = 15,
    PRIORITY_ERROR_RETURN = 0x7FFFFFFF,
};

using ThreadProcedure = std::uint32_t (*)(void* pvArgument);

// Called on the thread, instead of the procedure, when the thread is terminated before its procedure began.
using ThreadAbandoned = void (*)(void* pvArgument);

// Starts pfnProcedure(pvArgument) on a new thread; when bSuspended, the procedure does not begin before
// the suspend count has been brought back to 0 by ThreadResume. Stores the thread's id in *puiId (may be
// null). Returns the handle, or null with the last error set.
ZIVURI_TEST_API ThreadHandle ThreadCreate(ThreadProcedure pfnProcedure, void* pvArgument, bool bSuspended,
                                          std::uint32_t* puiId, ThreadAbandoned pfnAbandoned = nullptr);

// Releases the handle; the thread itself is neither waited for nor stopped.
ZIVURI_TEST_API bool ThreadClose(ThreadHandle hThread);

// The thread's exit code, THREAD_STILL_ACTIVE while it runs.
ZIVURI_TEST_API bool ThreadGetExitCode(ThreadHandle hThread, std::uint32_t* puiExitCode);

// PRIORITY_ERROR_RETURN on failure.
ZIVURI_TEST_API std::int32_t ThreadGetPriority(ThreadHandle hThread);

// Accepts the seven priority values. On POSIX lowering the priority is applied to the thread's nice
// value where the system lets us; raising it beyond normal needs privileges we do not assume, so the
// value is recorded and reported back but the scheduler may not honour it.
ZIVURI_TEST_API bool ThreadSetPriority(ThreadHandle hThread, std::int32_t iPriority);

// Both return the previous suspend count, or SUSPEND_FAILED. A thread created suspended waits before its
// procedure; a running thread is stopped where it is (POSIX: by a signal whose handler waits until the
// count is back to 0).
ZIVURI_TEST_API std::uint32_t ThreadSuspend(ThreadHandle hThread);
ZIVURI_TEST_API std::uint32_t ThreadResume(ThreadHandle hThread);

// Asks the thread to end with the given exit code. POSIX cannot stop a thread at an arbitrary point: it
// ends at its next cancellation point (a wait, a sleep, blocking input or output) or at once when it is
// still waiting to start.
ZIVURI_TEST_API bool ThreadTerminate(ThreadHandle hThread, std::uint32_t uiExitCode);

// Waits until the thread has ended or the time (milliseconds, WAIT_FOREVER) has run out.
ZIVURI_TEST_API std::uint32_t ThreadWait(ThreadHandle hThread, std::uint32_t uiMilliseconds);

// The thread's handle identity.
ZIVURI_TEST_API std::uint32_t ThreadGetId(ThreadHandle hThread);

ZIVURI_TEST_API std::uint32_t ThreadCurrentId();

ZIVURI_TEST_API void ThreadSleep(std::uint32_t uiMilliseconds);
} // namespace korvo::platform
