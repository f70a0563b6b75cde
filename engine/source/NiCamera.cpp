#include "NiCamera.h"

float NiCamera::ms_fMinNearPlaneDist = 1.0f;
float NiCamera::ms_fMaxFarNearRatio = 10000.0f;
