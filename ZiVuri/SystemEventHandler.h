#pragma once

#include "ZiVuriExport.h"

#include <NiRTTI.h>
#include <NiRefObject.h>

namespace korvo
{
class SystemEvent;

// Receives the events the SystemEventDistributor delivers. Handlers are told apart by their exact run-time
// type, so every handler class declares its own NiRTTI with its parent's as the base.
class ZIVURI_API SystemEventHandler : public NiRefObject
{
    NiDeclareRootRTTI(SystemEventHandler);

public:
    SystemEventHandler() = default;

    // SYSTEM_STARTUP runs OnStartup, SYSTEM_SHUTDOWN runs OnShutdown (true); other types are not handled.
    virtual bool ProcessEvent(const SystemEvent* pkEvent);

protected:
    ~SystemEventHandler() override;

    virtual bool OnStartup();
    virtual void OnShutdown();
};
} // namespace korvo
