#pragma once

#include "NiEngineExport.h"

// The engine camera's process-wide limits: the smallest near-plane distance and the largest ratio of
// far to near distance a frustum may take.
class NIENGINE_API NiCamera
{
public:
    static float ms_fMinNearPlaneDist;
    static float ms_fMaxFarNearRatio;
};
