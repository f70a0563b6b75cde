#pragma once

#include "ZiVuriExport.h"

#include <cstdint>

namespace korvo
{
// A stopwatch on the system's high-resolution counter: Start, End, then GetTime in seconds.
class ZIVURI_API PerformanceCounter
{
public:
    // With bStart the counter is read at once; otherwise call Start before End.
    explicit PerformanceCounter(bool bStart = false);

    void Start();
    // From now on m_Time holds the counts elapsed since Start.
    void End();

    const std::int64_t& GetNativeTime() const { return m_Time; }
    // Seconds; 0 until Startup has succeeded.
    float GetTime() const { return static_cast<float>(m_Time) * ms_PerfCountToTimeFactor; }

    static float GetPerfCountToTimeFactor() { return ms_PerfCountToTimeFactor; }
    static const std::int64_t& GetPerfCountFrequency() { return ms_Frequency; }

    // Reads the counter's frequency; reports the failure when there is no such counter.
    static bool Startup();

    // Set by Startup; counts per second and its inverse (0 until Startup has succeeded).
    static std::int64_t ms_Frequency;
    static float ms_PerfCountToTimeFactor;

private:
    static std::int64_t ReadCounter();

    std::int64_t m_Time = 0;
};
} // namespace korvo
