#pragma once

#include "NiAVObject.h"
#include "NiEngineExport.h"
#include "NiFrustum.h"
#include "NiRect.h"

NiSmartPointer(NiCamera);

// A point of view in the scene: its frustum, and the viewport, the part of the render target it draws
// into in normalised coordinates (left, right, top, bottom; the whole target is 0, 1, 1, 0).
class NIENGINE_API NiCamera : public NiAVObject
{
    NiDeclareRTTI(NiCamera);

public:
    NiCamera();
    static NiObject* CreateObject();

    const NiFrustum& GetViewFrustum() const { return m_kViewFrustum; }
    void SetViewFrustum(const NiFrustum& kFrustum) { m_kViewFrustum = kFrustum; }
    const NiRect<float>& GetViewPort() const { return m_kPort; }
    void SetViewPort(const NiRect<float>& kPort) { m_kPort = kPort; }

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;
    void AddViewerStrings(NiTArray<char*>* pkStrings) override;

    // The process-wide limits: the smallest near-plane distance and the largest ratio of far to near
    // distance a frustum may take.
    static float ms_fMinNearPlaneDist;
    static float ms_fMaxFarNearRatio;

    NiFrustum m_kViewFrustum;
    NiRect<float> m_kPort;

protected:
    ~NiCamera() override;

    void CopyMembers(NiCamera* pkDest, NiCloningProcess& kCloning);
};
