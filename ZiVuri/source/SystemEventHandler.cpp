/*
 * Gives SystemEventHandler its root RTTI and default reactions: ProcessEvent sends startup to
 * OnStartup and returns its result, shutdown to OnShutdown, and returns false for any other type.
 */
#include "SystemEventHandler.h"

#include "SystemEvent.h"

namespace korvo
{
NiImplementRootRTTI(SystemEventHandler);

SystemEventHandler::~SystemEventHandler() = default;

bool SystemEventHandler::ProcessEvent(const SystemEvent* pkEvent)
{
    if (!pkEvent)
        return false;
    switch (pkEvent->GetType())
    {
    case SystemEvent::SYSTEM_STARTUP:
        return OnStartup();
    case SystemEvent::SYSTEM_SHUTDOWN:
        OnShutdown();
        return true;
    default:
        return false;
    }
}

bool SystemEventHandler::OnStartup()
{
    return true;
}

void SystemEventHandler::OnShutdown() {}
} // namespace korvo
