#pragma once

#include "ZiVuriExport.h"

namespace korvo
{
// The game's process-wide clock. The host reads the engine clock once per frame with UpdateRealTime and
// then sets the game time it has computed; nothing here advances the game time by itself. All values
// are seconds.
class ZIVURI_API TimeServer
{
public:
    static float GetGameTime() { return ms_TimeServer.m_fGameTime; }
    // 0 while the time is stopped.
    static float GetGameTimeDelta()
    {
        return ms_TimeServer.m_bStopTime ? 0.0f : ms_TimeServer.m_fGameTimeDelta;
    }
    static float GetInvGameTimeDelta() { return ms_TimeServer.m_fInvGameTimeDelta; }
    static float GetRealTime() { return ms_TimeServer.m_fRealTime; }
    static float GetRealTimeDelta() { return ms_TimeServer.m_fRealTimeDelta; }
    static float GetOffset() { return ms_TimeServer.m_fOffset; }
    static float GetTimeScale() { return ms_TimeServer.m_fTimeScale; }
    static bool GetStopTime() { return ms_TimeServer.m_bStopTime; }

    // Stored for the host; nothing here multiplies by it.
    static void SetTimeScale(float fScale) { ms_TimeServer.m_fTimeScale = fScale; }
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

    static float InverseOf(float fDelta);
    void RestartRealTime();

    float m_fOffset = 0.0f;
    float m_fTimeScale = 1.0f;
    float m_fRealTime = 0.0f;
    float m_fRealTimeDelta = 0.0f;
    float m_fLastRealTime = 0.0f;
    float m_fGameTime = 0.0f;
    float m_fGameTimeDelta = 0.0f;
    float m_fInvGameTimeDelta = 0.0f;
    bool m_bStopTime = false;

    static TimeServer ms_TimeServer;
};
} // namespace korvo
