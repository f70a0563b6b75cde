/*
 * Adds three stored angles to NiCamera and rebuilds the local rotation from them instead of
 * composing turns. Create checks the depth range, then sets a symmetric frustum and a full
 * viewport. Move shifts the local position along the camera's own axes. Rotate adds to the angles,
 * wraps them and rebuilds the matrix, and CopyTransform recovers angles from another object's
 * world rotation and passes them through Rotate. Cloning, streaming and comparison carry the
 * angles alongside the base camera data.
 */
#include "FreeCamera.h"

#include "Logger.h"

#include <NiCloningProcess.h>
#include <NiMath.h>
#include <NiStream.h>

#include <cmath>
#include <new>

namespace korvo
{
namespace
{
const char* const SOURCE_NAME = "..\\..\\source\\FreeCamera";
constexpr unsigned int LINE_CREATE = 21;

// Beyond this size a float angle may not change when a turn is added, and the loops would never end.
constexpr float LARGE_ANGLE = 1048576.0f;

// Brings an angle back into [-pi, pi] by whole turns. A huge (or infinite) angle is first reduced in
// one step.
float WrapAngle(float fAngle)
{
    // The test is written as a negated <= so that a NaN also takes this branch. fmod leaves it
    // NaN, both loop tests then fail, and NaN is returned. Example: 4.0 takes one pass of the
    // second loop and becomes about -2.283.
    if (!(std::fabs(fAngle) <= LARGE_ANGLE))
        fAngle = std::fmod(fAngle, NI_TWO_PI);
    while (fAngle < -NI_PI)
        fAngle += NI_TWO_PI;
    while (fAngle > NI_PI)
        fAngle -= NI_TWO_PI;
    return fAngle;
}

// asin of a matrix entry; rounding can carry an entry of a rotation just past 1.
float SafeAsin(float fValue)
{
    if (fValue > 1.0f)
        fValue = 1.0f;
    else if (fValue < -1.0f)
        fValue = -1.0f;
    return std::asin(fValue);
}
} // namespace

NiImplementRTTI(FreeCamera, NiCamera);

const unsigned short FreeCamera::ms_StreamVersion = 0;

FreeCamera::FreeCamera() = default;

FreeCamera::~FreeCamera() = default;

NiPointer<FreeCamera> FreeCamera::Create(float fExtent, float fAspect, float fNear, float fFar, bool bOrtho)
{
    // The negated comparison also rejects NaN distances and equal near and far values, not only a
    // reversed pair.
    if (!(fFar > fNear))
    {
        Logger::LogError(0, 0, "FreeCamera::Create: far distance %f is not greater than near distance %f\n",
                         static_cast<double>(fFar), static_cast<double>(fNear));
        return nullptr;
    }
    NiPointer<FreeCamera> spCamera = new (std::nothrow) FreeCamera;
    if (!spCamera)
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_CREATE);
        return nullptr;
    }
    // Horizontal half extent is fExtent and vertical half extent is fExtent / fAspect. With
    // fExtent 1 and fAspect 2 this gives left -1, right 1, top 0.5 and bottom -0.5.
    spCamera->SetViewFrustum(
        NiFrustum(-fExtent, fExtent, fExtent / fAspect, -fExtent / fAspect, fNear, fFar, bOrtho));
    spCamera->m_kPort = NiRect<float>(0.0f, 1.0f, 1.0f, 0.0f);
    return spCamera;
}

void FreeCamera::Move(float fZ, float fY, float fX)
{
    // The offset is turned by the current local rotation, so it is in camera axes. The vector is
    // built as (fX, fY, fZ), so the first argument is the z component.
    m_kLocal.m_Translate += m_kLocal.m_Rotate * NiPoint3(fX, fY, fZ);
}

void FreeCamera::Rotate(float fFirst, float fSecond, float fThird)
{
    // Angles accumulate, since each call adds to what is stored. Only the y angle (as a Y
    // rotation) and the x angle (as a Z rotation) build the matrix; the third sum is wrapped and
    // kept.
    m_kAngles.x = WrapAngle(m_kAngles.x + fFirst);
    m_kAngles.y = WrapAngle(m_kAngles.y + fSecond);
    m_kAngles.z = WrapAngle(m_kAngles.z + fThird);
    NiMatrix3 kY;
    NiMatrix3 kZ;
    kY.MakeYRotation(m_kAngles.y);
    kZ.MakeZRotation(m_kAngles.x);
    m_kLocal.m_Rotate = kY * kZ;
}

void FreeCamera::CopyTransform(const NiAVObject* pkObject)
{
    if (!pkObject)
        return;
    m_kLocal.m_Translate = pkObject->GetWorldTranslate();
    const NiMatrix3& kM = pkObject->GetWorldRotate();
    float fFirst = -SafeAsin((NiPoint3::UNIT_Z * kM).y);
    float fSecond = -SafeAsin((NiPoint3::UNIT_X * kM).z);
    float fThird = -SafeAsin((NiPoint3::UNIT_Y * kM).x);
    // Zeroed first because Rotate adds its arguments to the stored angles; otherwise the recovered
    // angles would be added to the old ones.
    m_kAngles = NiPoint3::ZERO;
    Rotate(fFirst, fSecond, fThird);
}

NiObject* FreeCamera::CreateObject()
{
    return new (std::nothrow) FreeCamera;
}

NiObject* FreeCamera::CreateClone(NiCloningProcess& kCloning)
{
    FreeCamera* pkClone = new (std::nothrow) FreeCamera;
    if (!pkClone)
        return nullptr;
    NiCamera::CopyMembers(pkClone, kCloning);
    pkClone->m_kAngles = m_kAngles;
    return pkClone;
}

void FreeCamera::LoadBinary(NiStream& kStream)
{
    NiCamera::LoadBinary(kStream);
    unsigned short usVersion = 0;
    // Read before the angles so the stream is consumed in the order SaveBinary writes it.
    NiStreamLoadBinary(kStream, usVersion);
    NiStreamLoadBinary(kStream, m_kAngles);
}

void FreeCamera::LinkObject(NiStream& kStream)
{
    NiCamera::LinkObject(kStream);
}

bool FreeCamera::RegisterStreamables(NiStream& kStream)
{
    return NiCamera::RegisterStreamables(kStream);
}

void FreeCamera::SaveBinary(NiStream& kStream)
{
    NiCamera::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, ms_StreamVersion);
    NiStreamSaveBinary(kStream, m_kAngles);
}

bool FreeCamera::IsEqual(NiObject* pkObject)
{
    if (!NiIsKindOf(FreeCamera, pkObject) || !NiCamera::IsEqual(pkObject))
        return false;
    const NiPoint3& kOther = static_cast<FreeCamera*>(pkObject)->m_kAngles;
    // Exact comparison, so a NaN angle makes two cameras unequal even when the other fields match.
    return m_kAngles.x == kOther.x && m_kAngles.y == kOther.y && m_kAngles.z == kOther.z;
}

void FreeCamera::PostLinkObject(NiStream& kStream)
{
    NiCamera::PostLinkObject(kStream);
}
} // namespace korvo
