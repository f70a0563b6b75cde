#pragma once

#include "ZiVuriExport.h"

#include <cstdint>

// Threads, addressed by an opaque handle that stays valid until CloseThreadHandle, also after the thread
// has ended.
namespace korvo::platform
{
constexpr std::uint32_t STILL_ACTIVE = 259;
constexpr std::uint32_t INFINITE = 0xFFFFFFFFu;
constexpr std::uint32_t WAIT_OBJECT_0 = 0;
constexpr std::uint32_t WAIT_TIMEOUT = 258;
constexpr std::uint32_t WAIT_FAILED = 0xFFFFFFFFu;
constexpr std::uint32_t SUSPEND_FAILED = 0xFFFFFFFFu;

enum ThreadPriority : std::int32_t
{
    THREAD_PRIORITY_IDLE = -15,
    THREAD_PRIORITY_LOWEST = -2,
    THREAD_PRIORITY_BELOW_NORMAL = -1,
    THREAD_PRIORITY_NORMAL = 0,
    THREAD_PRIORITY_ABOVE_NORMAL = 1,
    THREAD_PRIORITY_HIGHEST = 2,
    THREAD_PRIORITY_TIME_CRITICAL = 15,
    THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF,
};

using ThreadProcedure = std::uint32_t (*)(void* pvArgument);

// Called on the thread, instead of the procedure, when the thread is terminated before its procedure began.
using ThreadAbandoned = void (*)(void* pvArgument);

// Starts pfnProcedure(pvArgument) on a new thread; when bSuspended, the procedure does not begin before
// the suspend count has been brought back to 0 by ResumeThread. Stores the thread's id in *puiId (may be
// null). Returns the handle, or null with the last error set.
ZIVURI_API void* CreateThread(ThreadProcedure pfnProcedure, void* pvArgument, bool bSuspended,
                              std::uint32_t* puiId, ThreadAbandoned pfnAbandoned = nullptr);

// Releases the handle; the thread itself is neither waited for nor stopped.
ZIVURI_API bool CloseThreadHandle(void* pvThread);

// The thread's exit code, STILL_ACTIVE while it runs.
ZIVURI_API bool GetExitCodeThread(void* pvThread, std::uint32_t* puiExitCode);

// THREAD_PRIORITY_ERROR_RETURN on failure.
ZIVURI_API std::int32_t GetThreadPriority(void* pvThread);

// Accepts the seven priority values. On POSIX lowering the priority is applied to the thread's nice
// value where the system lets us; raising it beyond normal needs privileges we do not assume, so the
// value is recorded and reported back but the scheduler may not honour it.
ZIVURI_API bool SetThreadPriority(void* pvThread, std::int32_t iPriority);

// Both return the previous suspend count, or SUSPEND_FAILED. A thread created suspended waits before its
// procedure; a running thread is stopped where it is (POSIX: by a signal whose handler waits until the
// count is back to 0).
ZIVURI_API std::uint32_t SuspendThread(void* pvThread);
ZIVURI_API std::uint32_t ResumeThread(void* pvThread);

// Asks the thread to end with the given exit code. POSIX cannot stop a thread at an arbitrary point: it
// ends at its next cancellation point (a wait, a sleep, blocking input or output) or at once when it is
// still waiting to start.
ZIVURI_API bool TerminateThread(void* pvThread, std::uint32_t uiExitCode);

// Waits until the thread has ended or the time (milliseconds, INFINITE) has run out.
ZIVURI_API std::uint32_t WaitForThread(void* pvThread, std::uint32_t uiMilliseconds);

// The thread's handle identity.
ZIVURI_API std::uint32_t GetThreadId(void* pvThread);

ZIVURI_API std::uint32_t GetCurrentThreadId();

ZIVURI_API void Sleep(std::uint32_t uiMilliseconds);
} // namespace korvo::platform
