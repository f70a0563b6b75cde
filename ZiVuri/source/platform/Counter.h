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

// Where CounterFrequency takes its answer from instead of the system; null restores the system's. Lets
// tests stand in for a machine without the counter.
using CounterFrequencySource = bool (*)(std::int64_t* piFrequency);
ZIVURI_TEST_API void CounterSetFrequencySource(CounterFrequencySource pfnSource);

// The system's own answer.
bool CounterFrequencyFromSystem(std::int64_t* piFrequency);
} // namespace korvo::platform
