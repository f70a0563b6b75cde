/*
 * Moves a 3D vector in a straight line from a source value to a destination value over a time
 * window, and saves or loads that window through an engine stream. BeginInterpolation sets the
 * window and Update samples it at any time, holding the end values outside it. WriteToStream and
 * ReadFromStream use the same field order: source, destination, start time, duration.
 */
#include "LinearVectorInterpolator.h"

#include <NiStream.h>

namespace korvo
{
namespace
{
// The largest finite float, so the window of a newly built interpolator never begins and Update
// returns the constructed value.
const float END_OF_TIME = 3.4028235e38f;

void SavePoint(NiStream& kStream, const NiPoint3& kPoint)
{
    NiStreamSaveBinary(kStream, kPoint.x);
    NiStreamSaveBinary(kStream, kPoint.y);
    NiStreamSaveBinary(kStream, kPoint.z);
}

void LoadPoint(NiStream& kStream, NiPoint3& kPoint)
{
    NiStreamLoadBinary(kStream, kPoint.x);
    NiStreamLoadBinary(kStream, kPoint.y);
    NiStreamLoadBinary(kStream, kPoint.z);
}
} // namespace

LinearVectorInterpolator::LinearVectorInterpolator(const NiPoint3& kValue)
    : m_Source(kValue), m_Dest(kValue), m_StartTime(END_OF_TIME), m_Duration(0.0f)
{
}

void LinearVectorInterpolator::BeginInterpolation(const NiPoint3& kSource, const NiPoint3& kDest,
                                                  float fStartTime, float fDuration)
{
    m_Source = kSource;
    m_Dest = kDest;
    m_StartTime = fStartTime;
    m_Duration = fDuration;
}

NiPoint3 LinearVectorInterpolator::Update(float fTime, bool bUnitLength) const
{
    // Tested before the start, so a zero duration always returns here or below and never reaches
    // the division.
    if (fTime >= m_StartTime + m_Duration)
        return m_Dest;
    if (fTime <= m_StartTime)
        return m_Source;
    // Example: start 2, duration 4, time 3 gives (3 - 2) / 4 = 0.25, a quarter of the way to
    // m_Dest.
    const float fFraction = (fTime - m_StartTime) / m_Duration;
    NiPoint3 kValue = m_Source + (m_Dest - m_Source) * fFraction;
    // Normalising comes after the blend, so the result points along the blended direction with
    // length one.
    if (bUnitLength)
        kValue.Unitize();
    return kValue;
}

void LinearVectorInterpolator::WriteToStream(NiStream& kStream)
{
    SavePoint(kStream, m_Source);
    SavePoint(kStream, m_Dest);
    NiStreamSaveBinary(kStream, m_StartTime);
    NiStreamSaveBinary(kStream, m_Duration);
}

// A record cut short leaves the interpolator as it was; the stream itself reports the failed load.
void LinearVectorInterpolator::ReadFromStream(NiStream& kStream)
{
    NiPoint3 kSource, kDest;
    float fStartTime = 0.0f, fDuration = 0.0f;
    LoadPoint(kStream, kSource);
    LoadPoint(kStream, kDest);
    NiStreamLoadBinary(kStream, fStartTime);
    NiStreamLoadBinary(kStream, fDuration);
    // Fields are loaded into locals first, so a failed read changes nothing.
    if (kStream.HasReadFailed())
        return;
    BeginInterpolation(kSource, kDest, fStartTime, fDuration);
}
} // namespace korvo
