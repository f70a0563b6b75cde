#pragma once

#include "ZiVuriExport.h"

#include <NiAVObject.h>
#include <NiPoint3.h>
#include <NiTimeController.h>

#include <atomic>
#include <cstdint>

namespace korvo
{
NiSmartPointer(FollowObjectController);

// Makes its target copy, on every update, the world rotation, position and/or scale of another object
// (the follow object), taken into the target's parent frame, with an offset and a per-axis weight on
// the position; it can also copy the follow object's app-culled flag.
class ZIVURI_API FollowObjectController : public NiTimeController
{
    NiDeclareRTTI(FollowObjectController);

public:
    // Bits of the follow flags (stored in streams).
    enum : unsigned int
    {
        FOLLOW_ROTATION = 1,
        FOLLOW_POSITION = 2,
        FOLLOW_SCALE = 4,
        USE_APP_CULLED = 8,
        USE_BOUNDS = 16
    };

    // A controller following pkFollowObject, not yet attached to a target. Null when memory runs out.
    static FollowObjectController* Create(NiAVObject* pkFollowObject, const NiPoint3& kOffset,
                                          unsigned int uiFlags,
                                          const NiPoint3& kTranslateWeight = NiPoint3(1.0f, 1.0f, 1.0f));
    // Makes pkObject follow pkTarget: a new controller attached to pkObject. Null on failure.
    static FollowObjectController*
    AttachFollowController(NiAVObject* pkObject, NiAVObject* pkTarget, const NiPoint3& kOffset,
                           bool bFollowRotation, bool bFollowPosition, bool bFollowScale, bool bUseBounds,
                           bool bUseAppCulled, const NiPoint3& kTranslateWeight = NiPoint3(1.0f, 1.0f, 1.0f));
    // Detaches the object's first follow controller; false when it has none.
    static bool RemoveFollowController(NiAVObject* pkObject);

    NiAVObject* GetFollowObject() const { return m_spFollowObject; }
    void SetFollowObject(NiAVObject* pkFollowObject);
    const NiPoint3& GetOffset() const { return m_kOffset; }
    void SetOffset(const NiPoint3& kOffset) { m_kOffset = kOffset; }
    const NiPoint3& GetTranslateWeight() const { return m_kTranslateWeight; }
    void SetTranslateWeight(const NiPoint3& kWeight) { m_kTranslateWeight = kWeight; }
    bool GetUseBounds() const { return (m_usFollowFlags & USE_BOUNDS) != 0; }
    void SetUseBounds(bool bUseBounds) { SetFollowFlag(USE_BOUNDS, bUseBounds); }
    bool GetUseAppCulled() const { return (m_usFollowFlags & USE_APP_CULLED) != 0; }
    void SetUseAppCulled(bool bUseAppCulled) { SetFollowFlag(USE_APP_CULLED, bUseAppCulled); }
    unsigned short GetFollowFlags() const { return m_usFollowFlags; }

    // A controller with the defaults, for the stream loader.
    static NiObject* CreateObject();

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;
    void ProcessClone(NiCloningProcess& kCloning) override;
    void PostLinkObject(NiStream& kStream) override;
    void Update(float fTime) override;
    bool IsTransformController() const override;
    bool IsVertexController() const override;
    bool TargetIsRequiredType() const override;
    bool CanBeExtracted() const override;

    static unsigned int GetObjectCount() { return ms_ObjectCountFollowObjectController.load(); }

    static const unsigned short ms_StreamVersion;
    static std::atomic<std::uint32_t> ms_ObjectCountFollowObjectController;

protected:
    FollowObjectController();
    FollowObjectController(const NiPoint3& kOffset, unsigned int uiFlags, const NiPoint3& kTranslateWeight);
    ~FollowObjectController() override;

    void CopyMembers(FollowObjectController* pkDest, NiCloningProcess& kCloning);
    void SetFollowFlag(unsigned int uiFlag, bool bSet)
    {
        m_usFollowFlags =
            static_cast<unsigned short>(bSet ? (m_usFollowFlags | uiFlag) : (m_usFollowFlags & ~uiFlag));
    }

    NiAVObjectPtr m_spFollowObject;
    NiPoint3 m_kOffset;
    NiPoint3 m_kTranslateWeight;
    unsigned short m_usFollowFlags;
};
} // namespace korvo
