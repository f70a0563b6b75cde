/*
 * Reads the performance counter and its frequency into the caller's storage. A null pointer sets
 * an invalid-parameter error.
 */
#include "platform/Counter.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

namespace korvo::platform
{
bool CounterQuery(std::int64_t* piCount)
{
    if (!piCount)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    LARGE_INTEGER kCount;
    // On failure, the error the system left behind is the one reported, since ErrorSetLast is not
    // called here.
    if (!::QueryPerformanceCounter(&kCount))
        return false;
    *piCount = kCount.QuadPart;
    return true;
}

bool CounterFrequencyFromSystem(std::int64_t* piFrequency)
{
    if (!piFrequency)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return false;
    }
    LARGE_INTEGER kFrequency;
    if (!::QueryPerformanceFrequency(&kFrequency))
        return false;
    *piFrequency = kFrequency.QuadPart;
    return true;
}
} // namespace korvo::platform
