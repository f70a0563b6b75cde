#pragma once

#include "ZiVuriExport.h"

#include <atomic>

namespace korvo
{
// The game's process-wide clock. The host reads the engine clock once per frame with UpdateRealTime and
// then sets the game time it has computed; nothing here advances the game time by itself. All values
// are seconds.
class ZIVURI_API TimeServer
{
public:
    static float GetGameTime() { return Read(ms_TimeServer.m_fGameTime); }
    // 0 while the time is stopped.
    static float GetGameTimeDelta() { return GetStopTime() ? 0.0f : Read(ms_TimeServer.m_fGameTimeDelta); }
    static float GetInvGameTimeDelta() { return Read(ms_TimeServer.m_fInvGameTimeDelta); }
    static float GetRealTime() { return Read(ms_TimeServer.m_fRealTime); }
    static float GetRealTimeDelta() { return Read(ms_TimeServer.m_fRealTimeDelta); }
    static float GetOffset() { return Read(ms_TimeServer.m_fOffset); }
    static float GetTimeScale() { return Read(ms_TimeServer.m_fTimeScale); }
    static bool GetStopTime() { return ms_TimeServer.m_bStopTime.load(std::memory_order_relaxed); }

    // Stored for the host; nothing here multiplies by it.
    static void SetTimeScale(float fScale) { Write(ms_TimeServer.m_fTimeScale, fScale); }
    // The delta is the step from the previous game time.
    static void SetGameTime(float fTime);
    static void SetGameTimeAndDelta(float fTime, float fDelta);
    // Switching the stop off restarts the real clock from now.
    static void SetStopTime(bool bStop);
    static void AdjustTimeOffset();
    static void ResetTime(float fGameTime, float fTimeScale);
    // Reads the engine clock; returns the real time of the previous update.
    static float UpdateRealTime();

    TimeServer(const TimeServer&) = delete;
    TimeServer& operator=(const TimeServer&) = delete;

private:
    TimeServer() = default;

    // The frame loop writes while other threads read single values: each value is read and written whole.
    static float Read(const std::atomic<float>& kValue) { return kValue.load(std::memory_order_relaxed); }
    static void Write(std::atomic<float>& kValue, float fValue)
    {
        kValue.store(fValue, std::memory_order_relaxed);
    }
    static float InverseOf(float fDelta);
    void RestartRealTime();

    std::atomic<float> m_fOffset{0.0f};
    std::atomic<float> m_fTimeScale{1.0f};
    std::atomic<float> m_fRealTime{0.0f};
    std::atomic<float> m_fRealTimeDelta{0.0f};
    std::atomic<float> m_fLastRealTime{0.0f};
    std::atomic<float> m_fGameTime{0.0f};
    std::atomic<float> m_fGameTimeDelta{0.0f};
    std::atomic<float> m_fInvGameTimeDelta{0.0f};
    std::atomic<bool> m_bStopTime{false};

    static TimeServer ms_TimeServer;
};
} // namespace korvo
