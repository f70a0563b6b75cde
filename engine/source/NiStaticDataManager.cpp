#include "NiStaticDataManager.h"

#include "NiLogger.h"
#include "NiSystem.h"

bool NiStaticDataManager::ms_bInitialized = false;

void NiStaticDataManager::Init()
{
    if (ms_bInitialized)
        return;
    // Start the engine clock now, so that engine time counts from start-up.
    NiGetCurrentTimeInSec();
    ms_bInitialized = true;
}

void NiStaticDataManager::Shutdown()
{
    if (!ms_bInitialized)
        return;
    NiLogger::FlushAllLogs();
    ms_bInitialized = false;
}

bool NiStaticDataManager::IsInitialized()
{
    return ms_bInitialized;
}
