#pragma once

#include "NiBound.h"
#include "NiEngineExport.h"
#include "NiMatrix3.h"
#include "NiObjectNET.h"
#include "NiPoint3.h"
#include "NiProperty.h"
#include "NiTPointerList.h"
#include "NiTransform.h"

class NiNode;
NiSmartPointer(NiAVObject);
NiSmartPointer(NiDynamicEffect);

typedef NiTPointerList<NiPropertyPtr> NiPropertyList;
typedef NiTPointerList<NiDynamicEffectPtr> NiDynamicEffectList;

// An object placed in the scene: a local transform relative to its parent node, the world transform
// and world bound that the update computes from it, a flags word (bit 0: culled by the application),
// and its render properties. A leaf object has a model bound that its world transform carries into the
// world; nodes merge their children's bounds instead.
class NIENGINE_API NiAVObject : public NiObjectNET
{
    NiDeclareRTTI(NiAVObject);

public:
    enum : unsigned short
    {
        APP_CULLED_MASK = 0x0001
    };

    NiAVObject();
    static NiObject* CreateObject();

    NiNode* GetParent() const { return m_pkParent; }

    // Local transform.
    const NiTransform& GetLocalTransform() const { return m_kLocal; }
    void SetLocalTransform(const NiTransform& kTransform) { m_kLocal = kTransform; }
    const NiMatrix3& GetRotate() const { return m_kLocal.m_Rotate; }
    void SetRotate(const NiMatrix3& kRotate) { m_kLocal.m_Rotate = kRotate; }
    const NiPoint3& GetTranslate() const { return m_kLocal.m_Translate; }
    void SetTranslate(const NiPoint3& kTranslate) { m_kLocal.m_Translate = kTranslate; }
    void SetTranslate(float fX, float fY, float fZ) { m_kLocal.m_Translate = NiPoint3(fX, fY, fZ); }
    float GetScale() const { return m_kLocal.m_fScale; }
    void SetScale(float fScale) { m_kLocal.m_fScale = fScale; }

    // World transform and bound, as the last update left them (they may also be set directly).
    const NiTransform& GetWorldTransform() const { return m_kWorld; }
    void SetWorldTransform(const NiTransform& kTransform) { m_kWorld = kTransform; }
    const NiMatrix3& GetWorldRotate() const { return m_kWorld.m_Rotate; }
    void SetWorldRotate(const NiMatrix3& kRotate) { m_kWorld.m_Rotate = kRotate; }
    const NiPoint3& GetWorldTranslate() const { return m_kWorld.m_Translate; }
    void SetWorldTranslate(const NiPoint3& kTranslate) { m_kWorld.m_Translate = kTranslate; }
    float GetWorldScale() const { return m_kWorld.m_fScale; }
    void SetWorldScale(float fScale) { m_kWorld.m_fScale = fScale; }
    const NiBound& GetWorldBound() const { return m_kWorldBound; }
    void SetWorldBound(const NiBound& kBound) { m_kWorldBound = kBound; }
    // The bound of a leaf object in its own frame.
    const NiBound& GetModelBound() const { return m_kModelBound; }
    void SetModelBound(const NiBound& kBound) { m_kModelBound = kBound; }

    // Flags word.
    unsigned short GetFlags() const { return m_usFlags; }
    void SetFlags(unsigned short usFlags) { m_usFlags = usFlags; }
    bool GetBit(unsigned short usMask) const { return (m_usFlags & usMask) != 0; }
    void SetBit(bool bValue, unsigned short usMask)
    {
        m_usFlags = static_cast<unsigned short>(bValue ? (m_usFlags | usMask) : (m_usFlags & ~usMask));
    }
    bool GetAppCulled() const { return GetBit(APP_CULLED_MASK); }
    void SetAppCulled(bool bAppCulled) { SetBit(bAppCulled, APP_CULLED_MASK); }

    // Properties: at most one of each type; attaching one replaces the object's property of that type.
    void AttachProperty(NiProperty* pkProperty);
    void DetachProperty(NiProperty* pkProperty);
    NiPropertyPtr RemoveProperty(int iType);
    void DetachAllProperties();
    NiProperty* GetProperty(int iType) const;
    const NiPropertyList& GetPropertyList() const { return m_kPropertyList; }

    // Runs the controllers (when asked), computes world transforms and bounds of this object and every
    // object below it, then refreshes the bounds of the ancestors.
    void Update(float fTime, bool bUpdateControllers = true);
    virtual void UpdateDownwardPass(float fTime, bool bUpdateControllers);
    // Refreshes this object's world bound and those of its ancestors.
    void UpdateUpwardPass();
    // World transform from the parent's world transform and the local one.
    virtual void UpdateWorldData();
    virtual void UpdateWorldBound();
    // Recomputes which dynamic effects reach this object and everything below it: those attached to its
    // ancestors and to the nodes on the way down.
    void UpdateEffects();
    virtual void UpdateEffectsDownward(const NiDynamicEffectList& kInherited);
    // The effects that reached this object at the last effect update.
    const NiDynamicEffectList& GetEffectList() const { return m_kEffectState; }

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;
    void AddViewerStrings(NiTArray<char*>* pkStrings) override;

protected:
    ~NiAVObject() override;

    void CopyMembers(NiAVObject* pkDest, NiCloningProcess& kCloning);
    void UpdateObjectControllers(float fTime);
    void StoreEffectState(const NiDynamicEffectList& kEffects);

    NiTransform m_kLocal;
    NiTransform m_kWorld;
    NiBound m_kModelBound;
    NiBound m_kWorldBound;
    unsigned short m_usFlags = 0;

private:
    friend class NiNode;

    NiNode* m_pkParent = nullptr;
    NiPropertyList m_kPropertyList;
    NiDynamicEffectList m_kEffectState;
    unsigned int m_uiStreamPropertyCount = 0;
};
