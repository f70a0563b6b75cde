#include "TimeServer.h"

#include <NiSystem.h>

namespace korvo
{
TimeServer TimeServer::ms_TimeServer;

// A delta that is not positive (a NaN included) has no inverse.
float TimeServer::InverseOf(float fDelta)
{
    return fDelta > 0.0f ? 1.0f / fDelta : 0.0f;
}

void TimeServer::RestartRealTime()
{
    const float fNow = NiGetCurrentTimeInSec();
    m_fOffset = fNow;
    m_fRealTime = fNow;
    m_fLastRealTime = fNow;
}

void TimeServer::SetGameTime(float fTime)
{
    TimeServer& kServer = ms_TimeServer;
    const float fDelta = fTime - kServer.m_fGameTime;
    kServer.m_fGameTimeDelta = fDelta;
    kServer.m_fInvGameTimeDelta = InverseOf(fDelta);
    kServer.m_fGameTime = fTime;
    kServer.m_fOffset = kServer.m_fRealTime - fTime;
}

void TimeServer::SetGameTimeAndDelta(float fTime, float fDelta)
{
    TimeServer& kServer = ms_TimeServer;
    kServer.m_fGameTimeDelta = fDelta;
    kServer.m_fInvGameTimeDelta = InverseOf(fDelta);
    kServer.m_fGameTime = fTime;
    kServer.m_fOffset = kServer.m_fRealTime - fTime;
}

void TimeServer::SetStopTime(bool bStop)
{
    ms_TimeServer.m_bStopTime = bStop;
    if (!bStop)
        ms_TimeServer.RestartRealTime();
}

void TimeServer::AdjustTimeOffset()
{
    ms_TimeServer.RestartRealTime();
}

void TimeServer::ResetTime(float fGameTime, float fTimeScale)
{
    ms_TimeServer.m_fTimeScale = fTimeScale;
    ms_TimeServer.m_fGameTime = fGameTime;
    ms_TimeServer.RestartRealTime();
}

float TimeServer::UpdateRealTime()
{
    TimeServer& kServer = ms_TimeServer;
    kServer.m_fLastRealTime = kServer.m_fRealTime;
    kServer.m_fRealTime = NiGetCurrentTimeInSec();
    kServer.m_fRealTimeDelta = kServer.m_fRealTime - kServer.m_fLastRealTime;
    return kServer.m_fLastRealTime;
}
} // namespace korvo
