#pragma once

#include <cfloat>

// The engine's numeric constants.
const float NI_INFINITY = FLT_MAX;
const float NI_PI = 3.1415927f;
const float NI_TWO_PI = 6.2831855f;
const float NI_HALF_PI = 1.5707964f;
