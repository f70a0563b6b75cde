#pragma once

#include "NiAVObject.h"
#include "NiEngineExport.h"
#include "NiTPointerList.h"

NiSmartPointer(NiDynamicEffect);

typedef NiTPointerList<NiNode*> NiNodeList;

// A scene object that changes how other objects are drawn (a light, a projected texture). It reaches the
// subtrees of its affected nodes, except those of its unaffected nodes. The nodes hold the effect; the
// effect names the nodes without holding them, and each side unlinks itself from the other when it goes.
class NIENGINE_API NiDynamicEffect : public NiAVObject
{
    NiDeclareRTTI(NiDynamicEffect);

public:
    enum EffectType
    {
        AMBIENT_LIGHT,
        DIR_LIGHT,
        POINT_LIGHT,
        SPOT_LIGHT,
        TEXTURE_EFFECT,
        MAX_TYPES
    };

    NiDynamicEffect();
    static NiObject* CreateObject();

    // The kind of effect; MAX_TYPES for a plain effect.
    virtual EffectType GetEffectType() const;

    bool GetSwitch() const { return m_bSwitch; }
    void SetSwitch(bool bOn) { m_bSwitch = bOn; }

    const NiNodeList& GetAffectedNodeList() const { return m_kAffectedNodeList; }
    const NiNodeList& GetUnaffectedNodeList() const { return m_kUnaffectedNodeList; }
    // Affected nodes are linked both ways (the node's effect list holds the effect).
    void AttachAffectedNode(NiNode* pkNode);
    void DetachAffectedNode(NiNode* pkNode);
    void DetachAllAffectedNodes();
    void AttachUnaffectedNode(NiNode* pkNode);
    void DetachUnaffectedNode(NiNode* pkNode);
    void DetachAllUnaffectedNodes();

    // Effects do not light themselves: an effect keeps no effect state.
    void UpdateEffectsDownward(const NiDynamicEffectList& kInherited) override;

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void ProcessClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;
    void AddViewerStrings(NiTArray<char*>* pkStrings) override;

protected:
    ~NiDynamicEffect() override;

    void CopyMembers(NiDynamicEffect* pkDest, NiCloningProcess& kCloning);

private:
    friend class NiNode;

    bool m_bSwitch = true;
    NiNodeList m_kAffectedNodeList;
    NiNodeList m_kUnaffectedNodeList;
    unsigned int m_uiStreamUnaffectedCount = 0;
};
