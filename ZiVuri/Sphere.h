#pragma once

#include <NiPoint3.h>

namespace korvo
{
// A sphere laid out as the engine's bound: centre, then radius.
struct Sphere
{
    NiPoint3 m_kCenter;
    float m_fRadius;
};
} // namespace korvo
