/*
 * Builds events from a mutex, a condition variable and a state flag, with the handle being the
 * Event pointer itself. EventSet raises the flag and wakes every waiter, EventReset lowers it, and
 * EventWait sleeps until the flag is up or the time runs out.
 */
#include "platform/Event.h"
#include "platform/Error.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

namespace korvo::platform
{
namespace
{
struct Event
{
    std::mutex kMutex;
    std::condition_variable kSignalled;
    bool bManualReset;
    bool bState;
};

Event* ToEvent(EventHandle hEvent)
{
    return static_cast<Event*>(hEvent);
}
} // namespace

EventHandle EventCreate(bool bManualReset, bool bInitiallySignalled)
{
    Event* pkEvent = new (std::nothrow) Event;
    if (!pkEvent)
    {
        ErrorSetLast(ERR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    pkEvent->bManualReset = bManualReset;
    pkEvent->bState = bInitiallySignalled;
    return pkEvent;
}

bool EventClose(EventHandle hEvent)
{
    if (!hEvent)
    {
        ErrorSetLast(ERR_INVALID_HANDLE);
        return false;
    }
    delete ToEvent(hEvent);
    return true;
}

bool EventSet(EventHandle hEvent)
{
    Event* pkEvent = ToEvent(hEvent);
    if (!pkEvent)
    {
        ErrorSetLast(ERR_INVALID_HANDLE);
        return false;
    }
    {
        std::lock_guard<std::mutex> kLock(pkEvent->kMutex);
        // Changing the state under the lock keeps a waiter from testing the flag just before the
        // change and then missing the notification.
        pkEvent->bState = true;
    }
    pkEvent->kSignalled.notify_all();
    return true;
}

bool EventReset(EventHandle hEvent)
{
    Event* pkEvent = ToEvent(hEvent);
    if (!pkEvent)
    {
        ErrorSetLast(ERR_INVALID_HANDLE);
        return false;
    }
    std::lock_guard<std::mutex> kLock(pkEvent->kMutex);
    pkEvent->bState = false;
    return true;
}

std::uint32_t EventWait(EventHandle hEvent, std::uint32_t uiMilliseconds)
{
    Event* pkEvent = ToEvent(hEvent);
    if (!pkEvent)
    {
        ErrorSetLast(ERR_INVALID_HANDLE);
        return WAIT_RESULT_FAILED;
    }
    std::unique_lock<std::mutex> kLock(pkEvent->kMutex);
    // The predicate guards against spurious wakeups and lets a wait on an already signalled event
    // return without sleeping.
    const auto IsSignalled = [pkEvent] { return pkEvent->bState; };
    // WAIT_FOREVER waits without a limit; any other value is a timeout, so 0 only tests the
    // current state.
    if (uiMilliseconds == WAIT_FOREVER)
        pkEvent->kSignalled.wait(kLock, IsSignalled);
    else if (!pkEvent->kSignalled.wait_for(kLock, std::chrono::milliseconds(uiMilliseconds), IsSignalled))
        return WAIT_RESULT_TIMEOUT;
    // An auto-reset event is cleared while the lock is still held, so of the waiters woken by one
    // EventSet only the first to get the lock passes; the rest wait again.
    if (!pkEvent->bManualReset)
        pkEvent->bState = false;
    return WAIT_RESULT_SIGNALLED;
}
} // namespace korvo::platform
