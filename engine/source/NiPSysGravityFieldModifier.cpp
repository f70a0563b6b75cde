/*
 * RTTI registration and default destructor of the gravity field modifier, derived from
 * NiPSysFieldModifier.
 */
#include "NiPSysGravityFieldModifier.h"

NiImplementRTTI(NiPSysGravityFieldModifier, NiPSysFieldModifier);

NiPSysGravityFieldModifier::~NiPSysGravityFieldModifier() = default;
