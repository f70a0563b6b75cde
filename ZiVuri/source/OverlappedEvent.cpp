/*
 * Prepares and releases the event of a transfer record used for positioned reads or writes. The
 * event is created on first use and kept across later preparations until CloseOverlappedEvent
 * releases it.
 */
#include "OverlappedEvent.h"

#include "Logger.h"
#include "platform/Error.h"
#include "platform/Event.h"
#include "platform/File.h"

namespace korvo
{
bool PrepareOverlapped(Overlapped& kOverlapped, unsigned int uiOffset, const char* pcSource,
                       unsigned int uiLine)
{
    if (!kOverlapped.hEvent)
    {
        kOverlapped.hEvent = platform::EventCreate(true, false);
        if (!kOverlapped.hEvent)
        {
            Logger::SystemError(pcSource, uiLine, "CreateEvent", platform::ErrorGetLast());
            return false;
        }
    }
    kOverlapped.uiOffset = uiOffset;
    kOverlapped.uiOffsetHigh = 0;
    kOverlapped.uiStatus = 0;
    kOverlapped.uiTransferred = 0;
    return true;
}

void CloseOverlappedEvent(Overlapped& kOverlapped)
{
    if (kOverlapped.hEvent)
    {
        platform::EventClose(kOverlapped.hEvent);
        // Clearing the handle lets a later PrepareOverlapped create a new event, and makes a
        // second close do nothing.
        kOverlapped.hEvent = nullptr;
    }
}
} // namespace korvo
