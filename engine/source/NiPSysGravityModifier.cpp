/*
 * RTTI registration and default destructor of the gravity modifier, derived from NiPSysModifier.
 */
#include "NiPSysGravityModifier.h"

NiImplementRTTI(NiPSysGravityModifier, NiPSysModifier);

NiPSysGravityModifier::~NiPSysGravityModifier() = default;
