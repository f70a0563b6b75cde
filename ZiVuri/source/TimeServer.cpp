/*
 * Holds the clock state in one static instance: real time read from NiGetCurrentTimeInSec, game
 * time with its delta and inverse delta, the time scale, the stop flag, and an offset. Every float
 * field is read and written through Read and Write. RestartRealTime sets the offset, the real time
 * and the last real time to the same instant, and UpdateRealTime then advances the real time one
 * step per call.
 */
#include "TimeServer.h"

#include <NiSystem.h>

namespace korvo
{
TimeServer TimeServer::ms_TimeServer;

// A delta that is not positive (a NaN included) has no inverse.
float TimeServer::InverseOf(float fDelta)
{
    // For example, a delta of 0.02 gives 50, while 0 or a negative delta gives 0.
    return fDelta > 0.0f ? 1.0f / fDelta : 0.0f;
}

void TimeServer::RestartRealTime()
{
    const float fNow = NiGetCurrentTimeInSec();
    Write(m_fOffset, fNow);
    Write(m_fRealTime, fNow);
    Write(m_fLastRealTime, fNow);
}

void TimeServer::SetGameTime(float fTime)
{
    TimeServer& kServer = ms_TimeServer;
    // The old game time is read before it is overwritten. Going from 10.0 to 10.5 gives a delta of
    // 0.5 and an inverse of 2.
    const float fDelta = fTime - Read(kServer.m_fGameTime);
    Write(kServer.m_fGameTimeDelta, fDelta);
    Write(kServer.m_fInvGameTimeDelta, InverseOf(fDelta));
    Write(kServer.m_fGameTime, fTime);
    // The offset uses the last sampled real time, not the clock now.
    Write(kServer.m_fOffset, Read(kServer.m_fRealTime) - fTime);
}

// Unlike SetGameTime, the delta is taken as given rather than derived from the previous game time.
void TimeServer::SetGameTimeAndDelta(float fTime, float fDelta)
{
    TimeServer& kServer = ms_TimeServer;
    Write(kServer.m_fGameTimeDelta, fDelta);
    Write(kServer.m_fInvGameTimeDelta, InverseOf(fDelta));
    Write(kServer.m_fGameTime, fTime);
    Write(kServer.m_fOffset, Read(kServer.m_fRealTime) - fTime);
}

void TimeServer::SetStopTime(bool bStop)
{
    ms_TimeServer.m_bStopTime.store(bStop, std::memory_order_relaxed);
    // On resume the real time restarts, so the next UpdateRealTime measures from this moment.
    if (!bStop)
        ms_TimeServer.RestartRealTime();
}

void TimeServer::AdjustTimeOffset()
{
    ms_TimeServer.RestartRealTime();
}

void TimeServer::ResetTime(float fGameTime, float fTimeScale)
{
    Write(ms_TimeServer.m_fTimeScale, fTimeScale);
    Write(ms_TimeServer.m_fGameTime, fGameTime);
    ms_TimeServer.RestartRealTime();
}

float TimeServer::UpdateRealTime()
{
    TimeServer& kServer = ms_TimeServer;
    const float fLast = Read(kServer.m_fRealTime);
    const float fNow = NiGetCurrentTimeInSec();
    Write(kServer.m_fLastRealTime, fLast);
    Write(kServer.m_fRealTime, fNow);
    Write(kServer.m_fRealTimeDelta, fNow - fLast);
    // Returns the previous real time, not the new one or the delta.
    return fLast;
}
} // namespace korvo
