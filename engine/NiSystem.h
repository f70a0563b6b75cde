#pragma once

#include "NiEngineExport.h"

// The engine clock: seconds since its first use, from a monotonic source.
NIENGINE_API float NiGetCurrentTimeInSec();
