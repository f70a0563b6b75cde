/*
 * RTTI registration and default destructor of the field modifier, derived from NiPSysModifier.
 */
#include "NiPSysFieldModifier.h"

NiImplementRTTI(NiPSysFieldModifier, NiPSysModifier);

NiPSysFieldModifier::~NiPSysFieldModifier() = default;
