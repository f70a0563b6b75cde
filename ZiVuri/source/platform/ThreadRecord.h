#pragma once

#include "platform/Thread.h"

#include <atomic>
#include <cstdint>

// The record behind a thread handle, and the narrow part of a thread that each platform does its own way.
// What is the same everywhere lives in Thread.cpp: the record's life, shared by the handle and the thread
// (the last of the two to let go deletes it), the handle checks, and the start gate's one decision between
// the procedure and the abandoned step. A backend derives its record from this one and keeps only how a
// thread is started, suspended, resumed, waited for and cancelled.
namespace korvo::platform
{
enum ThreadStart : int
{
    THREAD_START_WAITING = 0,      // created, its procedure not yet begun
    THREAD_START_IN_PROCEDURE = 1, // the procedure began
    THREAD_START_ABANDONED = 2,    // terminated before its procedure began
};

struct ThreadRecord
{
    virtual ~ThreadRecord() = default;

    std::atomic<int> m_iReferences{2};
    ThreadProcedure m_pfnProcedure = nullptr;
    ThreadAbandoned m_pfnAbandoned = nullptr;
    void* m_pvArgument = nullptr;
    // Set by the backend's start before ThreadCreate returns, fixed from then on.
    std::uint32_t m_uiId = 0;
    std::atomic<int> m_iStart{THREAD_START_WAITING};
    std::atomic<std::uint32_t> m_uiTerminateCode{0};
};

// The shared half, for the backends.

// Lets go of one of the two shares; the last deletes the record.
void ThreadRecordRelease(ThreadRecord* pkRecord);

// The start gate's decision, taken once on the thread: true when the procedure may begin, false when the
// thread was terminated before it.
bool ThreadRecordEnter(ThreadRecord* pkRecord);

// Runs what the decision chose: the procedure (its result is the exit code), or the abandoned step (the
// exit code is the one given to ThreadTerminate).
std::uint32_t ThreadRecordRun(ThreadRecord* pkRecord, bool bEntered);

// Closes the start gate for a thread whose procedure has not begun, with uiExitCode as its exit code.
// Returns the state the thread was in: THREAD_START_WAITING when this call closed the gate (the thread
// must be let run into its abandoned step), THREAD_START_ABANDONED when an earlier call did,
// THREAD_START_IN_PROCEDURE when the procedure runs and must be cancelled.
int ThreadRecordAbandon(ThreadRecord* pkRecord, std::uint32_t uiExitCode);

// The backend's half. Each is called with a valid record; failures set the last error.

// A new record of the backend's own kind; null when there is no memory for it.
ThreadRecord* NativeThreadNew();
// Starts the thread (held before its procedure when bSuspended) and sets the record's id.
bool NativeThreadStart(ThreadRecord* pkRecord, bool bSuspended);
// The handle lets go of the thread.
void NativeThreadDetach(ThreadRecord* pkRecord);
bool NativeThreadExitCode(ThreadRecord* pkRecord, std::uint32_t* puiExitCode);
std::int32_t NativeThreadGetPriority(ThreadRecord* pkRecord);
bool NativeThreadSetPriority(ThreadRecord* pkRecord, std::int32_t iPriority);
std::uint32_t NativeThreadSuspend(ThreadRecord* pkRecord);
std::uint32_t NativeThreadResume(ThreadRecord* pkRecord);
bool NativeThreadTerminate(ThreadRecord* pkRecord, std::uint32_t uiExitCode);
std::uint32_t NativeThreadWait(ThreadRecord* pkRecord, std::uint32_t uiMilliseconds);
} // namespace korvo::platform
