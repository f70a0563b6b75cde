#pragma once

#include "platform/TestExport.h"

#include <cstdint>

// Stopping a running thread for a moment, wherever it is, to run a short procedure there: what a
// watchdog needs to reach code that never calls back (a script in an endless loop).
namespace korvo::platform
{
using InterruptProcedure = void (*)(void* pvArgument);

// Interrupts the thread whose ThreadCurrentId is uiThreadId (a thread of this process) and runs
// pfnProcedure(pvArgument) while that thread stands still between two of its instructions: on POSIX on
// that thread, inside a signal handler; on Windows on the calling thread, while that thread is suspended.
// The procedure may therefore only read and write plain memory: no locks, no allocation, no calls that
// are not async-signal-safe. Interrupting the calling thread runs the procedure at once.
//
// Returns true once the procedure has run. False, with the last error set, when no such thread exists
// (ERR_INVALID_PARAMETER), or when the thread does not take the interruption within uiMilliseconds
// (ERR_TIMEOUT: it blocks the signal or cannot be suspended; the procedure then never runs, also not
// later). A thread id may be used again after its thread has ended: the procedure must check that what
// it is meant for is still there. Calls from several threads at once are served one after another.
ZIVURI_TEST_API bool ThreadInterrupt(std::uint32_t uiThreadId, InterruptProcedure pfnProcedure,
                                     void* pvArgument, std::uint32_t uiMilliseconds);
} // namespace korvo::platform
