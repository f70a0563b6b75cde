/*
 * A light-like scene object tied to nodes in two ways. Affected nodes are kept in this effect's
 * list, and the effect sits in each node's effect list. Unaffected nodes are kept in a second
 * list, and the effect sits in each such node's excluding list. Attach and detach keep each pair
 * of lists in step, and cloning and streaming carry only the switch and the excluded nodes.
 */
#include "NiDynamicEffect.h"

#include "NiCloningProcess.h"
#include "NiNode.h"
#include "NiStream.h"

#include <new>

NiImplementRTTI(NiDynamicEffect, NiAVObject);

NiDynamicEffect::NiDynamicEffect() = default;

NiDynamicEffect::~NiDynamicEffect()
{
    // Affected nodes hold the effect, so none is left here; excluded nodes only name it.
    DetachAllUnaffectedNodes();
}

NiObject* NiDynamicEffect::CreateObject()
{
    return new (std::nothrow) NiDynamicEffect;
}

// The base has no concrete effect type, so it returns the end marker.
NiDynamicEffect::EffectType NiDynamicEffect::GetEffectType() const
{
    return MAX_TYPES;
}

// Duplicates and null are ignored. If the node side cannot take the effect, the effect's own entry
// is removed again, so the two lists stay in step.
void NiDynamicEffect::AttachAffectedNode(NiNode* pkNode)
{
    if (!pkNode || m_kAffectedNodeList.FindPos(pkNode))
        return;
    if (!m_kAffectedNodeList.AddTail(pkNode))
        return;
    if (!pkNode->m_kEffectList.AddTail(this))
        m_kAffectedNodeList.Remove(pkNode);
}

// spHold keeps the effect alive in case the node's list held the last reference to it.
void NiDynamicEffect::DetachAffectedNode(NiNode* pkNode)
{
    if (!pkNode || !m_kAffectedNodeList.Remove(pkNode))
        return;
    NiDynamicEffectPtr spHold = this;
    pkNode->m_kEffectList.Remove(this);
}

// The hold covers the whole loop, because each detach may drop a node's reference to the effect.
void NiDynamicEffect::DetachAllAffectedNodes()
{
    NiDynamicEffectPtr spHold = this;
    while (!m_kAffectedNodeList.IsEmpty())
        DetachAffectedNode(m_kAffectedNodeList.GetHead());
}

void NiDynamicEffect::AttachUnaffectedNode(NiNode* pkNode)
{
    if (!pkNode || m_kUnaffectedNodeList.FindPos(pkNode))
        return;
    if (!m_kUnaffectedNodeList.AddTail(pkNode))
        return;
    if (!pkNode->m_kExcludingEffects.AddTail(this))
        m_kUnaffectedNodeList.Remove(pkNode);
}

// Only a node found in the excluded list is touched on its own side.
void NiDynamicEffect::DetachUnaffectedNode(NiNode* pkNode)
{
    if (pkNode && m_kUnaffectedNodeList.Remove(pkNode))
        pkNode->m_kExcludingEffects.Remove(this);
}

void NiDynamicEffect::DetachAllUnaffectedNodes()
{
    while (!m_kUnaffectedNodeList.IsEmpty())
        DetachUnaffectedNode(m_kUnaffectedNodeList.GetHead());
}

// An effect passes no effects on to anything below it.
void NiDynamicEffect::UpdateEffectsDownward(const NiDynamicEffectList&) {}

NiObject* NiDynamicEffect::CreateClone(NiCloningProcess& kCloning)
{
    NiDynamicEffect* pkClone = new (std::nothrow) NiDynamicEffect;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiDynamicEffect::CopyMembers(NiDynamicEffect* pkDest, NiCloningProcess& kCloning)
{
    NiAVObject::CopyMembers(pkDest, kCloning);
    pkDest->m_bSwitch = m_bSwitch;
}

void NiDynamicEffect::ProcessClone(NiCloningProcess& kCloning)
{
    NiAVObject::ProcessClone(kCloning);
    // Excluded nodes cloned with the effect are excluded in the copy; others are shared.
    NiDynamicEffect* pkClone = NiDynamicCast(NiDynamicEffect, kCloning.GetClone(this));
    if (!pkClone)
        return;
    for (NiTListIterator kPos = m_kUnaffectedNodeList.GetHeadPos(); kPos;)
    {
        NiNode* pkNode = m_kUnaffectedNodeList.GetNext(kPos);
        NiNode* pkNodeClone = NiDynamicCast(NiNode, kCloning.GetClone(pkNode));
        pkClone->AttachUnaffectedNode(pkNodeClone ? pkNodeClone : pkNode);
    }
}

// The excluded nodes are read only as link IDs; LinkObject resolves them.
void NiDynamicEffect::LoadBinary(NiStream& kStream)
{
    NiAVObject::LoadBinary(kStream);
    NiStreamLoadBinary(kStream, m_bSwitch);
    m_uiStreamUnaffectedCount = kStream.ReadLinkIDs();
}

// Null or non-node links are skipped by the null check in AttachUnaffectedNode.
void NiDynamicEffect::LinkObject(NiStream& kStream)
{
    NiAVObject::LinkObject(kStream);
    for (unsigned int ui = 0; ui < m_uiStreamUnaffectedCount; ++ui)
        AttachUnaffectedNode(NiDynamicCast(NiNode, kStream.GetObjectFromLinkID()));
    m_uiStreamUnaffectedCount = 0;
}

bool NiDynamicEffect::RegisterStreamables(NiStream& kStream)
{
    // The nodes are named, not owned: they are saved when the scene holding them is.
    return NiAVObject::RegisterStreamables(kStream);
}

void NiDynamicEffect::SaveBinary(NiStream& kStream)
{
    NiAVObject::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, m_bSwitch);
    // Only the excluded nodes saved in the same stream are named; others would come back as nothing.
    std::uint32_t uiCount = 0;
    for (NiTListIterator kPos = m_kUnaffectedNodeList.GetHeadPos(); kPos;)
        uiCount +=
            kStream.GetLinkIDFromObject(m_kUnaffectedNodeList.GetNext(kPos)) != NiStream::NULL_LINKID ? 1 : 0;
    NiStreamSaveBinary(kStream, uiCount);
    for (NiTListIterator kPos = m_kUnaffectedNodeList.GetHeadPos(); kPos;)
    {
        NiNode* pkNode = m_kUnaffectedNodeList.GetNext(kPos);
        if (kStream.GetLinkIDFromObject(pkNode) != NiStream::NULL_LINKID)
            kStream.SaveLinkID(pkNode);
    }
}

// Only the switch is compared beyond the scene-object data; neither node list is compared.
bool NiDynamicEffect::IsEqual(NiObject* pkObject)
{
    return NiAVObject::IsEqual(pkObject) && static_cast<NiDynamicEffect*>(pkObject)->m_bSwitch == m_bSwitch;
}

void NiDynamicEffect::AddViewerStrings(NiTArray<char*>* pkStrings)
{
    NiAVObject::AddViewerStrings(pkStrings);
    AddViewerString(pkStrings, "Switch = %s", m_bSwitch ? "on" : "off");
    // Only the count of affected nodes is shown, not the nodes themselves.
    AddViewerString(pkStrings, "Affected nodes = %u", m_kAffectedNodeList.GetSize());
}
