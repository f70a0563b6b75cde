/*
 * CounterFrequency answers from an installed source when one is set, and from the system
 * otherwise. The source is held atomically, so it can be swapped while other threads read it.
 */
#include "platform/Counter.h"

#include <atomic>

namespace korvo::platform
{
namespace
{
std::atomic<CounterFrequencySource> s_pfnFrequencySource{nullptr};
}

void CounterSetFrequencySource(CounterFrequencySource pfnSource)
{
    s_pfnFrequencySource.store(pfnSource);
}

bool CounterFrequency(std::int64_t* piFrequency)
{
    if (CounterFrequencySource pfnSource = s_pfnFrequencySource.load())
        return pfnSource(piFrequency);
    return CounterFrequencyFromSystem(piFrequency);
}
} // namespace korvo::platform
