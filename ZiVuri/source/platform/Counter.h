#pragma once

#include "platform/TestExport.h"

#include <cstdint>

// The high-resolution monotonic counter.
namespace korvo::platform
{
// The counter now, in counts. False (with the last error set) when there is no such counter.
ZIVURI_TEST_API bool CounterQuery(std::int64_t* piCount);

// Counts per second.
ZIVURI_TEST_API bool CounterFrequency(std::int64_t* piFrequency);
} // namespace korvo::platform
