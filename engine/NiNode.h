#pragma once

#include "NiAVObject.h"
#include "NiEngineExport.h"
#include "NiTArray.h"

NiSmartPointer(NiNode);

// A scene object with children in numbered slots; a slot may be empty (null). A child has one parent:
// attaching it elsewhere takes it from its old parent first. The node's world bound merges the bounds of
// its children. Dynamic effects attached to a node reach everything below it.
class NIENGINE_API NiNode : public NiAVObject
{
    NiDeclareRTTI(NiNode);

public:
    explicit NiNode(unsigned int uiNumChildren = 0);
    static NiObject* CreateObject();

    // Number of child slots up to the last used one; the child of a slot, null for an empty slot or one
    // beyond the count.
    unsigned int GetArrayCount() const { return m_kChildren.GetSize(); }
    unsigned int GetChildCount() const { return m_kChildren.GetEffectiveSize(); }
    NiAVObject* GetAt(unsigned int uiIndex) const { return m_kChildren.GetAt(uiIndex); }

    // Appends the child after the last used slot, or puts it into the first empty slot.
    virtual void AttachChild(NiAVObject* pkChild, bool bFirstAvail = false);
    // Empty the child's slot and hand the child back (null when it was not a child).
    virtual NiAVObjectPtr DetachChild(NiAVObject* pkChild);
    virtual NiAVObjectPtr DetachChildAt(unsigned int uiIndex);
    // Puts the child into the slot (growing the array) and hands back what the slot held.
    virtual NiAVObjectPtr SetAt(unsigned int uiIndex, NiAVObject* pkChild);
    // Moves the children to the front slots, keeping their order.
    void CompactChildArray();

    // Dynamic effects that reach this node's subtree (the effect lists the node as affected).
    void AttachEffect(NiDynamicEffect* pkEffect);
    void DetachEffect(NiDynamicEffect* pkEffect);
    void DetachAllEffects();
    const NiDynamicEffectList& GetEffects() const { return m_kEffectList; }

    // Recomputes the world bounds of the subtree from the current world transforms, this node's last.
    virtual void UpdateNodeBound();

    void UpdateDownwardPass(float fTime, bool bUpdateControllers) override;
    void UpdateWorldBound() override;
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
    ~NiNode() override;

    void CopyMembers(NiNode* pkDest, NiCloningProcess& kCloning);
    // True when the object may become a child here without closing a loop (it is not this node or
    // one of its ancestors).
    bool CanAdopt(const NiAVObject* pkChild) const;
    // Makes room for one more slot, doubling the storage.
    bool GrowChildren(unsigned int uiSlots);

private:
    friend class NiDynamicEffect;

    NiTArray<NiAVObjectPtr> m_kChildren;
    NiDynamicEffectList m_kEffectList;
    // Effects that name this node as excluded (they hold no reference; each side unlinks the other).
    NiTPointerList<NiDynamicEffect*> m_kExcludingEffects;
    unsigned int m_uiStreamChildCount = 0;
    unsigned int m_uiStreamEffectCount = 0;
};
