/*
 * Reads the monotonic clock as a count of nanoseconds and reports that count's fixed frequency.
 * Both functions set the last error and return false on a null output pointer or a failing clock
 * call.
 */
#include "platform/Counter.h"

#include "platform/Error.h"

#include <time.h>

namespace korvo::platform
{
namespace
{
constexpr std::int64_t NANOSECONDS_PER_SECOND = 1000000000;
}

bool CounterQuery(std::int64_t* piCount)
{
    timespec kNow;
    if (!piCount)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    // The monotonic clock does not follow wall-clock changes; tv_sec 3 with tv_nsec 250 yields
    // 3000000250.
    if (clock_gettime(CLOCK_MONOTONIC, &kNow) != 0)
    {
        ErrorSetLastFromErrno();
        return false;
    }
    *piCount = static_cast<std::int64_t>(kNow.tv_sec) * NANOSECONDS_PER_SECOND + kNow.tv_nsec;
    return true;
}

bool CounterFrequencyFromSystem(std::int64_t* piFrequency)
{
    timespec kResolution;
    if (!piFrequency)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    // The resolution is read only to confirm the clock exists; the frequency stays 10^9 because
    // CounterQuery counts whole nanoseconds.
    if (clock_getres(CLOCK_MONOTONIC, &kResolution) != 0)
    {
        ErrorSetLastFromErrno();
        return false;
    }
    *piFrequency = NANOSECONDS_PER_SECOND;
    return true;
}
} // namespace korvo::platform
