#pragma once

#include "Overlapped.h"

// The transfer record's event and fields, as both the asynchronous file operation and the uncompressor
// prepare them before each positioned read or write.
namespace korvo
{
// Creates the record's event once (its failure reported as CreateEvent from pcSource at uiLine), then sets
// the offset and clears the status and byte count. False when the event cannot be created.
bool PrepareOverlapped(Overlapped& kOverlapped, unsigned int uiOffset, const char* pcSource,
                       unsigned int uiLine);
// Closes the record's event, if any.
void CloseOverlappedEvent(Overlapped& kOverlapped);
} // namespace korvo
