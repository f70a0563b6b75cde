/*
 * Shared white and black colour constants, with every channel set to 1 or 0.
 */
#include "NiColor.h"

const NiColor NiColor::WHITE(1.0f, 1.0f, 1.0f);
const NiColor NiColor::BLACK(0.0f, 0.0f, 0.0f);
