#pragma once

#include "NiEngineExport.h"

// A view volume: the extents of the view plane at distance 1 (left, right, top, bottom), the near and
// far distances, and whether the projection is orthographic.
class NIENGINE_API NiFrustum
{
public:
    NiFrustum(bool bOrtho = false)
        : m_fLeft(-0.5f), m_fRight(0.5f), m_fTop(0.5f), m_fBottom(-0.5f), m_fNear(1.0f), m_fFar(2.0f),
          m_bOrtho(bOrtho)
    {
    }
    NiFrustum(float fLeft, float fRight, float fTop, float fBottom, float fNear, float fFar,
              bool bOrtho = false)
        : m_fLeft(fLeft), m_fRight(fRight), m_fTop(fTop), m_fBottom(fBottom), m_fNear(fNear), m_fFar(fFar),
          m_bOrtho(bOrtho)
    {
    }

    bool operator==(const NiFrustum& kF) const
    {
        return m_fLeft == kF.m_fLeft && m_fRight == kF.m_fRight && m_fTop == kF.m_fTop &&
               m_fBottom == kF.m_fBottom && m_fNear == kF.m_fNear && m_fFar == kF.m_fFar &&
               m_bOrtho == kF.m_bOrtho;
    }
    bool operator!=(const NiFrustum& kF) const { return !(*this == kF); }

    float m_fLeft;
    float m_fRight;
    float m_fTop;
    float m_fBottom;
    float m_fNear;
    float m_fFar;
    bool m_bOrtho;
};
