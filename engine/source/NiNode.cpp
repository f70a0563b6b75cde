/*
 * Interior scene-graph node. Its children sit in slots of an array of smart pointers, and empty
 * slots are allowed. Each child points back through a raw m_pkParent, which attach, detach and the
 * destructor keep in step. Dynamic effects are joined through the effect objects. The update
 * passes push controllers, world data and effect lists down the tree and build bounds back up.
 * Cloning copies the subtree first (CreateClone, CopyMembers), then ProcessClone joins effects.
 * Loading reads link counts first and resolves them in LinkObject once every object exists.
 */
#include "NiNode.h"

#include "NiCloningProcess.h"
#include "NiDynamicEffect.h"
#include "NiStream.h"

#include <new>

NiImplementRTTI(NiNode, NiAVObject);

NiNode::NiNode(unsigned int uiNumChildren) : m_kChildren(uiNumChildren, 1) {}

NiNode::~NiNode()
{
    // Children outliving the node (held elsewhere) must not point back at it.
    for (unsigned int ui = 0; ui < m_kChildren.GetSize(); ++ui)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(ui);
        if (pkChild && pkChild->m_pkParent == this)
            pkChild->m_pkParent = nullptr;
    }
    // Ends only because DetachUnaffectedNode removes this node's entry from m_kExcludingEffects,
    // shrinking the list each time.
    while (!m_kExcludingEffects.IsEmpty())
        m_kExcludingEffects.GetHead()->DetachUnaffectedNode(this);
    // Removes this node from each effect's list directly, since the node is going away.
    for (NiTListIterator kPos = m_kEffectList.GetHeadPos(); kPos;)
        m_kEffectList.GetNext(kPos)->m_kAffectedNodeList.Remove(this);
}

NiObject* NiNode::CreateObject()
{
    return new (std::nothrow) NiNode;
}

// Growth doubles the allocation, with a floor of 4 and at least uiSlots. Example: 5 allocated, 6
// needed gives 10; 0 allocated, 1 needed gives 4; 4 allocated, 20 needed gives 20.
bool NiNode::GrowChildren(unsigned int uiSlots)
{
    if (uiSlots <= m_kChildren.GetAllocatedSize())
        return true;
    unsigned int uiSize = m_kChildren.GetAllocatedSize() * 2;
    if (uiSize < 4)
        uiSize = 4;
    if (uiSize < uiSlots)
        uiSize = uiSlots;
    return m_kChildren.SetSize(uiSize);
}

// A null child, this node, or any of its ancestors is refused, so the tree never gains a loop.
void NiNode::AttachChild(NiAVObject* pkChild, bool bFirstAvail)
{
    if (!CanAdopt(pkChild))
        return;
    // The old parent's slot may hold the only reference, so the child is kept alive across the
    // detach.
    NiAVObjectPtr spHold = pkChild;
    if (pkChild->m_pkParent)
        pkChild->m_pkParent->DetachChild(pkChild);
    unsigned int uiSlot = m_kChildren.GetSize();
    // When asked, the first empty slot is used; otherwise, or when none is empty, the child goes
    // after the last slot in use.
    if (bFirstAvail)
    {
        for (unsigned int ui = 0; ui < m_kChildren.GetSize(); ++ui)
        {
            if (!m_kChildren.GetAt(ui))
            {
                uiSlot = ui;
                break;
            }
        }
    }
    if (!GrowChildren(uiSlot + 1))
        return;
    m_kChildren.SetAt(uiSlot, pkChild);
    pkChild->m_pkParent = this;
}

NiAVObjectPtr NiNode::DetachChild(NiAVObject* pkChild)
{
    // The parent check rejects a foreign child without scanning the array.
    if (!pkChild || pkChild->m_pkParent != this)
        return nullptr;
    for (unsigned int ui = 0; ui < m_kChildren.GetSize(); ++ui)
    {
        if (m_kChildren.GetAt(ui) == pkChild)
            return DetachChildAt(ui);
    }
    return nullptr;
}

NiAVObjectPtr NiNode::DetachChildAt(unsigned int uiIndex)
{
    NiAVObjectPtr spChild = m_kChildren.RemoveAt(uiIndex);
    // The back pointer is cleared only when it still names this node. The returned pointer keeps
    // the child alive for the caller.
    if (spChild && spChild->m_pkParent == this)
        spChild->m_pkParent = nullptr;
    return spChild;
}

// Returns the slot's previous occupant. A null pkChild just empties the slot, and putting the same
// child in again changes nothing.
NiAVObjectPtr NiNode::SetAt(unsigned int uiIndex, NiAVObject* pkChild)
{
    NiAVObjectPtr spOld = m_kChildren.GetAt(uiIndex);
    if (pkChild && spOld == pkChild)
        return spOld;
    if (pkChild && !CanAdopt(pkChild))
        return nullptr;
    // ~0u is refused because uiIndex + 1 would wrap to 0.
    if (uiIndex == ~0u || !GrowChildren(uiIndex + 1))
        return nullptr;
    NiAVObjectPtr spHold = pkChild;
    if (pkChild && pkChild->m_pkParent)
        pkChild->m_pkParent->DetachChild(pkChild);
    // Read again because the detach above may have changed this node's own array when pkChild was
    // already one of its children.
    spOld = m_kChildren.GetAt(uiIndex);
    if (spOld && spOld->m_pkParent == this)
        spOld->m_pkParent = nullptr;
    m_kChildren.SetAt(uiIndex, pkChild);
    if (pkChild)
        pkChild->m_pkParent = this;
    return spOld;
}

void NiNode::CompactChildArray()
{
    m_kChildren.Compact();
}

bool NiNode::CanAdopt(const NiAVObject* pkChild) const
{
    if (!pkChild)
        return false;
    // Walks up from this node. If pkChild is met on the way, adopting it would make it its own
    // ancestor.
    for (const NiAVObject* pkAncestor = this; pkAncestor; pkAncestor = pkAncestor->m_pkParent)
    {
        if (pkAncestor == pkChild)
            return false;
    }
    return true;
}

void NiNode::AttachEffect(NiDynamicEffect* pkEffect)
{
    if (pkEffect)
        pkEffect->AttachAffectedNode(this);
}

void NiNode::DetachEffect(NiDynamicEffect* pkEffect)
{
    if (pkEffect)
        pkEffect->DetachAffectedNode(this);
}

void NiNode::DetachAllEffects()
{
    // Ends only because DetachAffectedNode removes the effect from m_kEffectList.
    while (!m_kEffectList.IsEmpty())
        DetachEffect(m_kEffectList.GetHead());
}

// Refreshes bounds bottom-up without touching transforms: nodes recurse, and leaves only recompute
// their own world bound.
void NiNode::UpdateNodeBound()
{
    for (unsigned int ui = 0; ui < m_kChildren.GetSize(); ++ui)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(ui);
        if (!pkChild)
            continue;
        NiNode* pkNode = NiDynamicCast(NiNode, pkChild);
        if (pkNode)
            pkNode->UpdateNodeBound();
        else
            pkChild->UpdateWorldBound();
    }
    UpdateWorldBound();
}

// Order matters: controllers run first, then the world transform, then the children, which read
// it. The bound comes last because it merges the children's new bounds.
void NiNode::UpdateDownwardPass(float fTime, bool bUpdateControllers)
{
    if (bUpdateControllers)
        UpdateObjectControllers(fTime);
    UpdateWorldData();
    const unsigned int uiCount = m_kChildren.GetSize();
    const NiAVObjectPtr* pspChildren = m_kChildren.GetBase();
    for (unsigned int ui = 0; ui < uiCount; ++ui)
    {
        NiAVObject* pkChild = pspChildren[ui];
        if (pkChild)
            pkChild->UpdateDownwardPass(fTime, bUpdateControllers);
    }
    UpdateWorldBound();
}

void NiNode::UpdateWorldBound()
{
    // Children without extent (radius 0) do not widen the bound; with none, the bound is the node's
    // position.
    bool bFound = false;
    NiBound kBound;
    const unsigned int uiCount = m_kChildren.GetSize();
    for (unsigned int ui = 0; ui < uiCount; ++ui)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(ui);
        // Example: child radii 0, 2 and 0 give a bound copied from the radius-2 child alone. If
        // every radius is 0, the bound becomes the node's translation with radius 0.
        if (!pkChild || pkChild->m_kWorldBound.m_fRadius == 0.0f)
            continue;
        if (bFound)
        {
            kBound.Merge(&pkChild->m_kWorldBound);
        }
        else
        {
            kBound = pkChild->m_kWorldBound;
            bFound = true;
        }
    }
    if (!bFound)
        kBound.SetCenterAndRadius(m_kWorld.m_Translate, 0.0f);
    m_kWorldBound = kBound;
}

void NiNode::UpdateEffectsDownward(const NiDynamicEffectList& kInherited)
{
    const NiDynamicEffectList* pkEffects = &kInherited;
    NiDynamicEffectList kMerged;
    // A copy is made only when this node adds effects. Inherited effects come first and duplicates
    // are skipped.
    if (!m_kEffectList.IsEmpty())
    {
        for (NiTListIterator kPos = kInherited.GetHeadPos(); kPos;)
            kMerged.AddTail(kInherited.GetNext(kPos));
        for (NiTListIterator kPos = m_kEffectList.GetHeadPos(); kPos;)
        {
            NiDynamicEffect* pkEffect = m_kEffectList.GetNext(kPos);
            if (!kMerged.FindPos(pkEffect))
                kMerged.AddTail(pkEffect);
        }
        pkEffects = &kMerged;
    }
    // Effects that exclude this node stop here.
    NiDynamicEffectList kFiltered;
    if (!m_kExcludingEffects.IsEmpty())
    {
        for (NiTListIterator kPos = pkEffects->GetHeadPos(); kPos;)
        {
            NiDynamicEffect* pkEffect = pkEffects->GetNext(kPos);
            if (!m_kExcludingEffects.FindPos(pkEffect))
                kFiltered.AddTail(pkEffect);
        }
        pkEffects = &kFiltered;
    }
    // Children receive the filtered list, so an excluded effect is gone for the whole subtree
    // unless a descendant's own effect list adds it back.
    StoreEffectState(*pkEffects);
    for (unsigned int ui = 0; ui < m_kChildren.GetSize(); ++ui)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(ui);
        if (pkChild)
            pkChild->UpdateEffectsDownward(*pkEffects);
    }
}

NiObject* NiNode::CreateClone(NiCloningProcess& kCloning)
{
    NiNode* pkClone = new (std::nothrow) NiNode;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiNode::CopyMembers(NiNode* pkDest, NiCloningProcess& kCloning)
{
    NiAVObject::CopyMembers(pkDest, kCloning);
    // The destination is sized first so each clone lands in the same slot index, and empty slots
    // stay empty. If sizing fails, no children are copied.
    if (!pkDest->GrowChildren(m_kChildren.GetSize()))
        return;
    for (unsigned int ui = 0; ui < m_kChildren.GetSize(); ++ui)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(ui);
        if (!pkChild)
            continue;
        NiAVObject* pkChildClone = NiDynamicCast(NiAVObject, pkChild->CreateClone(kCloning));
        if (pkChildClone)
            pkDest->SetAt(ui, pkChildClone);
    }
}

void NiNode::ProcessClone(NiCloningProcess& kCloning)
{
    NiAVObject::ProcessClone(kCloning);
    // Effects cloned with the subtree reach the copy; others are shared with the original.
    NiNode* pkClone = NiDynamicCast(NiNode, kCloning.GetClone(this));
    if (pkClone)
    {
        for (NiTListIterator kPos = m_kEffectList.GetHeadPos(); kPos;)
        {
            NiDynamicEffect* pkEffect = m_kEffectList.GetNext(kPos);
            NiDynamicEffect* pkEffectClone = NiDynamicCast(NiDynamicEffect, kCloning.GetClone(pkEffect));
            pkClone->AttachEffect(pkEffectClone ? pkEffectClone : pkEffect);
        }
    }
    for (unsigned int ui = 0; ui < m_kChildren.GetSize(); ++ui)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(ui);
        if (pkChild)
            pkChild->ProcessClone(kCloning);
    }
}

void NiNode::LoadBinary(NiStream& kStream)
{
    NiAVObject::LoadBinary(kStream);
    // Only counts are kept here. The ids are consumed in LinkObject in the same order: children
    // first, then effects.
    m_uiStreamChildCount = kStream.ReadLinkIDs();
    m_uiStreamEffectCount = kStream.ReadLinkIDs();
}

void NiNode::LinkObject(NiStream& kStream)
{
    NiAVObject::LinkObject(kStream);
    // The count was backed by real link ids, so sizing the array by it is safe. A child that another
    // node already took, or whose adoption would close a loop, leaves its slot empty.
    GrowChildren(m_uiStreamChildCount);
    for (unsigned int ui = 0; ui < m_uiStreamChildCount; ++ui)
    {
        // Every id is fetched, even for children that are skipped, so the stream's position stays
        // in step with the saved ids.
        NiAVObject* pkChild = NiDynamicCast(NiAVObject, kStream.GetObjectFromLinkID());
        if (pkChild && !pkChild->m_pkParent && CanAdopt(pkChild))
            SetAt(ui, pkChild);
    }
    for (unsigned int ui = 0; ui < m_uiStreamEffectCount; ++ui)
        AttachEffect(NiDynamicCast(NiDynamicEffect, kStream.GetObjectFromLinkID()));
    // Zeroed so a second link pass cannot re-add the same children and effects.
    m_uiStreamChildCount = 0;
    m_uiStreamEffectCount = 0;
}

bool NiNode::RegisterStreamables(NiStream& kStream)
{
    // A false from the base stops the walk before children and effects are visited.
    if (!NiAVObject::RegisterStreamables(kStream))
        return false;
    for (unsigned int ui = 0; ui < m_kChildren.GetSize(); ++ui)
    {
        NiAVObject* pkChild = m_kChildren.GetAt(ui);
        if (pkChild)
            pkChild->RegisterStreamables(kStream);
    }
    for (NiTListIterator kPos = m_kEffectList.GetHeadPos(); kPos;)
        m_kEffectList.GetNext(kPos)->RegisterStreamables(kStream);
    return true;
}

void NiNode::SaveBinary(NiStream& kStream)
{
    NiAVObject::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_kChildren.GetSize()));
    // Empty slots are saved too, so slot positions survive a save and load. The effect ids follow,
    // as LinkObject expects.
    for (unsigned int ui = 0; ui < m_kChildren.GetSize(); ++ui)
        kStream.SaveLinkID(m_kChildren.GetAt(ui));
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_kEffectList.GetSize()));
    for (NiTListIterator kPos = m_kEffectList.GetHeadPos(); kPos;)
        kStream.SaveLinkID(m_kEffectList.GetNext(kPos));
}

bool NiNode::IsEqual(NiObject* pkObject)
{
    if (!NiAVObject::IsEqual(pkObject))
        return false;
    NiNode* pkOther = static_cast<NiNode*>(pkObject);
    // Compares slot counts and the number of effects; the effects themselves are not compared.
    if (GetArrayCount() != pkOther->GetArrayCount() ||
        m_kEffectList.GetSize() != pkOther->m_kEffectList.GetSize())
        return false;
    for (unsigned int ui = 0; ui < GetArrayCount(); ++ui)
    {
        NiAVObject* pkMine = GetAt(ui);
        NiAVObject* pkTheirs = pkOther->GetAt(ui);
        // An empty slot matches only an empty slot at the same index.
        if (!pkMine || !pkTheirs)
        {
            if (pkMine != pkTheirs)
                return false;
        }
        else if (!pkMine->IsEqual(pkTheirs))
        {
            return false;
        }
    }
    return true;
}

void NiNode::AddViewerStrings(NiTArray<char*>* pkStrings)
{
    NiAVObject::AddViewerStrings(pkStrings);
    AddViewerString(pkStrings, "Children = %u of %u slots", GetChildCount(), GetArrayCount());
}
