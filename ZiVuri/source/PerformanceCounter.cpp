/*
 * Measures elapsed time with the platform's high-resolution counter. Start stores a raw reading in
 * m_Time, and End replaces it with the count elapsed since then, so End must follow Start. Startup
 * must succeed first to fill the shared frequency and count-to-time factor, which stay zero until
 * it does.
 */
#include "PerformanceCounter.h"

#include "Logger.h"
#include "platform/Counter.h"
#include "platform/Error.h"

namespace korvo
{
namespace
{
const char* const SOURCE_NAME = "..\\..\\source\\PerformanceCounter";
constexpr unsigned int LINE_FREQUENCY = 20;
} // namespace

std::int64_t PerformanceCounter::ms_Frequency = 0;
float PerformanceCounter::ms_PerfCountToTimeFactor = 0.0f;

PerformanceCounter::PerformanceCounter(bool bStart)
{
    if (bStart)
        Start();
}

std::int64_t PerformanceCounter::ReadCounter()
{
    std::int64_t iCount = 0;
    platform::CounterQuery(&iCount);
    return iCount;
}

void PerformanceCounter::Start()
{
    m_Time = ReadCounter();
}

void PerformanceCounter::End()
{
    m_Time = ReadCounter() - m_Time;
}

bool PerformanceCounter::Startup()
{
    std::int64_t iFrequency = 0;
    if (!platform::CounterFrequency(&iFrequency) || iFrequency <= 0)
    {
        Logger::SystemError(SOURCE_NAME, LINE_FREQUENCY, "QueryPerformanceFrequency",
                            platform::ErrorGetLast());
        return false;
    }
    ms_Frequency = iFrequency;
    // Seconds per count, e.g. a frequency of 10,000,000 gives 1e-7.
    ms_PerfCountToTimeFactor = static_cast<float>(1.0 / static_cast<double>(iFrequency));
    return true;
}
} // namespace korvo
