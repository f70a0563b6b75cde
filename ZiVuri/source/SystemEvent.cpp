/*
 * Gives SystemEvent its root RTTI and an out-of-line virtual destructor.
 */
#include "SystemEvent.h"

namespace korvo
{
NiImplementRootRTTI(SystemEvent);

SystemEvent::~SystemEvent() = default;
} // namespace korvo
