/*
 * A scene object that also carries a view frustum and a viewport. Both are cloned, streamed and
 * compared after the NiAVObject data. The frustum's six limits and ortho flag come first, then the
 * four port edges.
 */
#include "NiCamera.h"

#include "NiStream.h"

#include <new>

NiImplementRTTI(NiCamera, NiAVObject);

float NiCamera::ms_fMinNearPlaneDist = 1.0f;
float NiCamera::ms_fMaxFarNearRatio = 10000.0f;

// The port starts from the values 0, 1, 1, 0, and the frustum keeps its own default.
NiCamera::NiCamera() : m_kPort(0.0f, 1.0f, 1.0f, 0.0f) {}

NiCamera::~NiCamera() = default;

NiObject* NiCamera::CreateObject()
{
    return new (std::nothrow) NiCamera;
}

NiObject* NiCamera::CreateClone(NiCloningProcess& kCloning)
{
    NiCamera* pkClone = new (std::nothrow) NiCamera;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

// The frustum and port are copied by value after the scene-object members.
void NiCamera::CopyMembers(NiCamera* pkDest, NiCloningProcess& kCloning)
{
    NiAVObject::CopyMembers(pkDest, kCloning);
    pkDest->m_kViewFrustum = m_kViewFrustum;
    pkDest->m_kPort = m_kPort;
}

// This read order must match SaveBinary field for field: left, right, top, bottom, near, far,
// ortho, then the port's left, right, top and bottom.
void NiCamera::LoadBinary(NiStream& kStream)
{
    NiAVObject::LoadBinary(kStream);
    NiStreamLoadBinary(kStream, m_kViewFrustum.m_fLeft);
    NiStreamLoadBinary(kStream, m_kViewFrustum.m_fRight);
    NiStreamLoadBinary(kStream, m_kViewFrustum.m_fTop);
    NiStreamLoadBinary(kStream, m_kViewFrustum.m_fBottom);
    NiStreamLoadBinary(kStream, m_kViewFrustum.m_fNear);
    NiStreamLoadBinary(kStream, m_kViewFrustum.m_fFar);
    NiStreamLoadBinary(kStream, m_kViewFrustum.m_bOrtho);
    NiStreamLoadBinary(kStream, m_kPort.m_left);
    NiStreamLoadBinary(kStream, m_kPort.m_right);
    NiStreamLoadBinary(kStream, m_kPort.m_top);
    NiStreamLoadBinary(kStream, m_kPort.m_bottom);
}

// The camera adds no links of its own, so linking and registering only pass to the base.
void NiCamera::LinkObject(NiStream& kStream)
{
    NiAVObject::LinkObject(kStream);
}

bool NiCamera::RegisterStreamables(NiStream& kStream)
{
    return NiAVObject::RegisterStreamables(kStream);
}

void NiCamera::SaveBinary(NiStream& kStream)
{
    NiAVObject::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, m_kViewFrustum.m_fLeft);
    NiStreamSaveBinary(kStream, m_kViewFrustum.m_fRight);
    NiStreamSaveBinary(kStream, m_kViewFrustum.m_fTop);
    NiStreamSaveBinary(kStream, m_kViewFrustum.m_fBottom);
    NiStreamSaveBinary(kStream, m_kViewFrustum.m_fNear);
    NiStreamSaveBinary(kStream, m_kViewFrustum.m_fFar);
    NiStreamSaveBinary(kStream, m_kViewFrustum.m_bOrtho);
    NiStreamSaveBinary(kStream, m_kPort.m_left);
    NiStreamSaveBinary(kStream, m_kPort.m_right);
    NiStreamSaveBinary(kStream, m_kPort.m_top);
    NiStreamSaveBinary(kStream, m_kPort.m_bottom);
}

// Both the frustum and the port must match, on top of the scene-object comparison.
bool NiCamera::IsEqual(NiObject* pkObject)
{
    if (!NiAVObject::IsEqual(pkObject))
        return false;
    NiCamera* pkOther = static_cast<NiCamera*>(pkObject);
    return m_kViewFrustum == pkOther->m_kViewFrustum && m_kPort == pkOther->m_kPort;
}

// The port is not listed. An orthographic frustum gets an " ortho" suffix after the six limits.
void NiCamera::AddViewerStrings(NiTArray<char*>* pkStrings)
{
    NiAVObject::AddViewerStrings(pkStrings);
    AddViewerString(pkStrings, "Frustum = [%g, %g, %g, %g, %g, %g]%s",
                    static_cast<double>(m_kViewFrustum.m_fLeft), static_cast<double>(m_kViewFrustum.m_fRight),
                    static_cast<double>(m_kViewFrustum.m_fTop), static_cast<double>(m_kViewFrustum.m_fBottom),
                    static_cast<double>(m_kViewFrustum.m_fNear), static_cast<double>(m_kViewFrustum.m_fFar),
                    m_kViewFrustum.m_bOrtho ? " ortho" : "");
}
