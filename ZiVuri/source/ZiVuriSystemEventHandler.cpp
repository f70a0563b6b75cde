/*
 * Runs the engine's startup and shutdown steps. Startup fails only when
 * PerformanceCounter::Startup fails, and processors are detected only after DetectOS succeeds.
 * Shutdown stops the scheduler, the pack files and the particle gravity objects, then unregisters
 * the base classes, and shuts the Logger down last.
 */
#include "ZiVuriSystemEventHandler.h"

#include "KorvoBaseClasses.h"
#include "KvSystemInfo.h"
#include "Logger.h"
#include "PackFileManager.h"
#include "ParticleGravityObject.h"
#include "PerformanceCounter.h"
#include "ScriptScheduler.h"

namespace korvo
{
NiImplementRTTI(ZiVuriSystemEventHandler, SystemEventHandler);

ZiVuriSystemEventHandler::~ZiVuriSystemEventHandler() = default;

bool ZiVuriSystemEventHandler::OnStartup()
{
    if (!PerformanceCounter::Startup())
        return false;
    RegisterKorvoBaseClasses();
    if (KvSystemInfo::ms_Singleton.DetectOS())
        KvSystemInfo::ms_Singleton.DetectProcessors();
    ParticleGravityObject::Startup();
    return true;
}

void ZiVuriSystemEventHandler::OnShutdown()
{
    ScriptScheduler::Shutdown();
    PackFileManager::Shutdown();
    ParticleGravityObject::Shutdown();
    UnregisterKorvoBaseClasses();
    Logger::Shutdown();
}
} // namespace korvo
