#pragma once

#include "ZiVuriExport.h"

#include <NiAVObject.h>
#include <NiCamera.h>
#include <NiPoint3.h>

namespace korvo
{
NiSmartPointer(FreeCamera);

// A free-flying camera steered by three accumulated angles in radians, each kept within [-pi, pi]: the
// second turns about the local Y axis, the first about the local Z axis; the third is kept but turns
// nothing. Moves run along the camera's own axes.
class ZIVURI_API FreeCamera : public NiCamera
{
    NiDeclareRTTI(FreeCamera);

public:
    // A camera whose frustum spans -fExtent..fExtent across and fExtent / fAspect up and down, viewing the
    // whole render target. Null (with an error) when the far distance is not beyond the near one.
    static NiPointer<FreeCamera> Create(float fExtent, float fAspect, float fNear, float fFar, bool bOrtho);

    // Moves by (fZ along the local Z axis, fY along Y, fX along X): the arguments are (z, y, x).
    void Move(float fZ, float fY, float fX);
    // Adds to the three angles, brings them back into range and rebuilds the local rotation.
    void Rotate(float fFirst, float fSecond, float fThird);
    // Takes the object's world position and the angles of its world orientation.
    void CopyTransform(const NiAVObject* pkObject);

    const NiPoint3& GetAngles() const { return m_kAngles; }

    // A camera with angles (0, 0, 0), for loading from a stream.
    static NiObject* CreateObject();

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;
    void PostLinkObject(NiStream& kStream) override;

    static const unsigned short ms_StreamVersion;

protected:
    FreeCamera();
    ~FreeCamera() override;

    NiPoint3 m_kAngles;
};
} // namespace korvo
