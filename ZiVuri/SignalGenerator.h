#pragma once

#include "ZiVuriExport.h"

namespace korvo::math
{
// A periodic signal in [-1, 1], one sample per Update. It has no clock: the caller states how many
// times per second it calls Update, and every call advances the phase by one fixed step.
class ZIVURI_API SignalGenerator
{
public:
    enum eWavetype : int
    {
        WaveSine = 0,
        WaveTriangle = 1,
        WaveSquare = 2,
        WaveRamp = 3
    };

    // 50 updates per second, a 1 Hz sine.
    SignalGenerator();
    // Update rates below 20 are raised to 20.
    SignalGenerator(float fUpdateRate, float fFrequency, eWavetype eWaveType);
    SignalGenerator(const SignalGenerator& kOther) = default;

    SignalGenerator& operator=(const SignalGenerator& kOther);

    // As the constructor, without the lower limit on the rate.
    void Init(float fUpdateRate, float fFrequency, eWavetype eWaveType);

    void SetFrequency(float fFrequency);
    float GetFrequency() const;
    float CurrentValue() const { return m_Value; }

    // Returns the sample of the phase before the advance.
    float Update();

private:
    float ComputeSample(float fPhase) const;

    float m_UpdateRate;
    float m_Reserved;
    float m_Phase;
    float m_PhaseStep;
    float m_Value;
    eWavetype m_WaveType;
};
} // namespace korvo::math
