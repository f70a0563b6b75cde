#pragma once

#include "ZiVuriExport.h"

#include <NiPoint3.h>

class NiStream;

namespace korvo
{
// Moves a vector linearly from a source to a destination value over a time span, optionally as unit
// vectors (for directions). Travels inside its owner's stream record as 32 bytes.
class ZIVURI_API LinearVectorInterpolator
{
public:
    // Holds the value until BeginInterpolation: the destination is the same value and the duration 0,
    // starting at the end of time.
    LinearVectorInterpolator(const NiPoint3& kValue);

    void BeginInterpolation(const NiPoint3& kSource, const NiPoint3& kDest, float fStartTime,
                            float fDuration);
    bool HasFinished(float fTime) const { return fTime >= m_StartTime + m_Duration; }
    // The source before the start, the destination from the end on (neither is made unit length).
    NiPoint3 Update(float fTime, bool bUnitLength) const;

    const NiPoint3& GetSourceValue() const { return m_Source; }
    const NiPoint3& GetDestValue() const { return m_Dest; }

    // Source, destination, start time, duration: eight little-endian 32-bit floats.
    void WriteToStream(NiStream& kStream);
    void ReadFromStream(NiStream& kStream);

private:
    NiPoint3 m_Source;
    NiPoint3 m_Dest;
    float m_StartTime;
    float m_Duration;
};
} // namespace korvo
