/*
 * Gives the reference-counted base class its destructor, defined out of line with the default
 * body.
 */
#include "NiRefObject.h"

NiRefObject::~NiRefObject() = default;
