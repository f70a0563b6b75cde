#include "SignalGenerator.h"

#include <cmath>

namespace korvo::math
{
namespace
{
const float PI = 3.1415927f;
const float HALF_PI = 1.5707964f;
const float THREE_HALF_PI = 4.712389f;
const float TWO_PI = 6.2831855f;
const float INV_TWO_PI = 0.15915494f;

// Far beyond any step a caller means; above it the phase is reduced in one go so that a huge step
// cannot keep Update busy.
const float PHASE_REDUCE_LIMIT = TWO_PI * 1024.0f;

// a -> b over [x0, x1], clamped at both ends.
float Segment(float fPhase, float fX0, float fX1, float fA, float fB)
{
    float fT = (fPhase - fX0) / (fX1 - fX0);
    if (fT < 0.0f)
        fT = 0.0f;
    else if (fT > 1.0f)
        fT = 1.0f;
    return fA + fT * (fB - fA);
}
} // namespace

SignalGenerator::SignalGenerator()
    : m_UpdateRate(50.0f), m_Reserved(0.0f), m_Phase(0.0f), m_PhaseStep(0.12566371f), m_Value(0.0f),
      m_WaveType(WaveSine)
{
    Update();
}

SignalGenerator::SignalGenerator(float fUpdateRate, float fFrequency, eWavetype eWaveType)
    : m_UpdateRate(0.0f), m_Reserved(0.0f), m_Phase(0.0f), m_PhaseStep(0.0f), m_Value(0.0f),
      m_WaveType(eWaveType)
{
    Init(fUpdateRate < 20.0f ? 20.0f : fUpdateRate, fFrequency, eWaveType);
}

SignalGenerator& SignalGenerator::operator=(const SignalGenerator& kOther)
{
    m_UpdateRate = kOther.m_UpdateRate;
    m_Reserved = kOther.m_Reserved;
    m_Phase = kOther.m_Phase;
    m_PhaseStep = kOther.m_PhaseStep;
    m_Value = kOther.m_Value;
    m_WaveType = kOther.m_WaveType;
    return *this;
}

void SignalGenerator::Init(float fUpdateRate, float fFrequency, eWavetype eWaveType)
{
    m_UpdateRate = fUpdateRate;
    m_WaveType = eWaveType;
    m_Phase = 0.0f;
    SetFrequency(fFrequency);
    Update();
}

void SignalGenerator::SetFrequency(float fFrequency)
{
    m_PhaseStep = fFrequency * TWO_PI / m_UpdateRate;
}

float SignalGenerator::GetFrequency() const
{
    return m_PhaseStep * m_UpdateRate * INV_TWO_PI;
}

float SignalGenerator::ComputeSample(float fPhase) const
{
    switch (m_WaveType)
    {
    case WaveSine:
        // Rounded once to the float nearest sin p; the float sine misses it by a bit for some phases.
        return float(std::sin(double(fPhase)));
    case WaveTriangle:
        if (fPhase <= HALF_PI)
            return Segment(fPhase, 0.0f, HALF_PI, 0.0f, 1.0f);
        if (fPhase <= PI)
            return Segment(fPhase, HALF_PI, PI, 1.0f, 0.0f);
        if (fPhase <= THREE_HALF_PI)
            return Segment(fPhase, PI, THREE_HALF_PI, 0.0f, -1.0f);
        return Segment(fPhase, THREE_HALF_PI, TWO_PI, -1.0f, 0.0f);
    case WaveSquare:
        return fPhase < PI ? 1.0f : -1.0f;
    case WaveRamp:
        if (fPhase <= PI)
            return Segment(fPhase, 0.0f, PI, 0.0f, 1.0f);
        return Segment(fPhase, PI, TWO_PI, 0.0f, -1.0f);
    }
    return m_Value;
}

float SignalGenerator::Update()
{
    m_Value = ComputeSample(m_Phase);
    m_Phase += m_PhaseStep;
    // An infinite or NaN step (a rate of 0, say) would make the phase unusable and the loop below
    // endless; the signal starts over instead.
    if (!std::isfinite(m_Phase))
        m_Phase = 0.0f;
    else if (m_Phase >= PHASE_REDUCE_LIMIT)
        m_Phase = std::fmod(m_Phase, TWO_PI);
    while (m_Phase >= TWO_PI)
        m_Phase -= TWO_PI;
    return m_Value;
}
} // namespace korvo::math
