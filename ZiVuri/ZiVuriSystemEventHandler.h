#pragma once

#include "SystemEventHandler.h"
#include "ZiVuriExport.h"

namespace korvo
{
// The library's own handler, registered when the library is loaded and so called before any handler of
// the host: it starts the library's services on SYSTEM_STARTUP and stops them, the logger last, on
// SYSTEM_SHUTDOWN.
class ZIVURI_API ZiVuriSystemEventHandler : public SystemEventHandler
{
    NiDeclareRTTI(ZiVuriSystemEventHandler);

public:
    ZiVuriSystemEventHandler() = default;

protected:
    ~ZiVuriSystemEventHandler() override;

    // False, with nothing else started, when there is no performance counter.
    bool OnStartup() override;
    // Nothing can be logged afterwards.
    void OnShutdown() override;
};
} // namespace korvo
