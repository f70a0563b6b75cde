#pragma once

#include "NiEngineExport.h"

// Start-up and shutdown of the engine's process-wide data. Both steps may be repeated; only the first
// Init after a Shutdown (or after load) does the work.
class NIENGINE_API NiStaticDataManager
{
public:
    static void Init();
    static void Shutdown();
    static bool IsInitialized();

private:
    static bool ms_bInitialized;
};
