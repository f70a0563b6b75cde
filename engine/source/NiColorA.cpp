/*
 * Shared white and black colour constants; both are fully opaque, with alpha 1.
 */
#include "NiColorA.h"

const NiColorA NiColorA::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const NiColorA NiColorA::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
