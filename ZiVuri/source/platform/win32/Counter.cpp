#include "platform/Counter.h"

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

namespace korvo::platform
{
bool QueryPerformanceCounter(std::int64_t* piCount)
{
    if (!piCount)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    LARGE_INTEGER kCount;
    if (!::QueryPerformanceCounter(&kCount))
        return false;
    *piCount = kCount.QuadPart;
    return true;
}

bool QueryPerformanceFrequency(std::int64_t* piFrequency)
{
    if (!piFrequency)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    LARGE_INTEGER kFrequency;
    if (!::QueryPerformanceFrequency(&kFrequency))
        return false;
    *piFrequency = kFrequency.QuadPart;
    return true;
}
} // namespace korvo::platform
