/*
 * Returns the seconds since the first call, measured on the steady clock, as a float.
 */
#include "NiSystem.h"

#include <chrono>

float NiGetCurrentTimeInSec()
{
    static const std::chrono::steady_clock::time_point s_kStart = std::chrono::steady_clock::now();
    std::chrono::duration<double> kElapsed = std::chrono::steady_clock::now() - s_kStart;
    return static_cast<float>(kElapsed.count());
}
