/*
 * A scene object with a local transform, a world transform, bounds and a list of properties.
 * Update runs a downward pass: active controllers, then the world transform from the parent's,
 * then the world bound. After that the ancestors' bounds are refreshed upward. A property list
 * keeps one property per type when filled through AttachProperty or LinkObject. Streaming writes
 * the properties as link IDs after the transform, bound and flags. LinkObject then turns those IDs
 * back into properties.
 */
#include "NiAVObject.h"

#include "NiCloningProcess.h"
#include "NiDynamicEffect.h"
#include "NiNode.h"
#include "NiStream.h"
#include "NiTimeController.h"

#include <new>

NiImplementRTTI(NiAVObject, NiObjectNET);

NiAVObject::NiAVObject() = default;

NiAVObject::~NiAVObject() = default;

NiObject* NiAVObject::CreateObject()
{
    return new (std::nothrow) NiAVObject;
}

// spHold keeps the property alive while RemoveProperty drops any property of the same type, which
// may be this very one. The new property then goes to the head, so GetProperty finds it first.
void NiAVObject::AttachProperty(NiProperty* pkProperty)
{
    if (!pkProperty)
        return;
    NiPropertyPtr spHold = pkProperty;
    RemoveProperty(pkProperty->Type());
    m_kPropertyList.AddHead(pkProperty);
}

void NiAVObject::DetachProperty(NiProperty* pkProperty)
{
    if (pkProperty)
        m_kPropertyList.Remove(pkProperty);
}

// Removes only the first property of the type and returns it as a smart pointer, so the caller can
// keep it alive. Returns null when no property has that type.
NiPropertyPtr NiAVObject::RemoveProperty(int iType)
{
    for (NiTListIterator kPos = m_kPropertyList.GetHeadPos(); kPos; kPos = m_kPropertyList.GetNextPos(kPos))
    {
        if (m_kPropertyList.Get(kPos)->Type() == iType)
            return m_kPropertyList.RemovePos(kPos);
    }
    return nullptr;
}

void NiAVObject::DetachAllProperties()
{
    m_kPropertyList.RemoveAll();
}

// Returns the first property of the type without changing the list, or null when there is none.
NiProperty* NiAVObject::GetProperty(int iType) const
{
    for (NiTListIterator kPos = m_kPropertyList.GetHeadPos(); kPos;)
    {
        NiProperty* pkProperty = m_kPropertyList.GetNext(kPos);
        if (pkProperty->Type() == iType)
            return pkProperty;
    }
    return nullptr;
}

// The downward pass changes this object's world bound, so the ancestors' bounds are recomputed
// after it.
void NiAVObject::Update(float fTime, bool bUpdateControllers)
{
    UpdateDownwardPass(fTime, bUpdateControllers);
    if (m_pkParent)
        m_pkParent->UpdateUpwardPass();
}

// Controllers run first so the world transform and bound below use the animated local values.
void NiAVObject::UpdateDownwardPass(float fTime, bool bUpdateControllers)
{
    if (bUpdateControllers)
        UpdateObjectControllers(fTime);
    UpdateWorldData();
    UpdateWorldBound();
}

void NiAVObject::UpdateUpwardPass()
{
    // Iterative: the chain of ancestors may be long.
    for (NiAVObject* pkObject = this; pkObject; pkObject = pkObject->m_pkParent)
        pkObject->UpdateWorldBound();
}

// Only active controllers run, but every property's Update runs regardless of any flag.
void NiAVObject::UpdateObjectControllers(float fTime)
{
    for (NiTimeController* pkController = GetControllers(); pkController;
         pkController = pkController->GetNext())
    {
        if (pkController->GetActive())
            pkController->Update(fTime);
    }
    for (NiTListIterator kPos = m_kPropertyList.GetHeadPos(); kPos;)
        m_kPropertyList.GetNext(kPos)->Update(fTime);
}

// The parent's world transform must already be current. The local transform is applied first, then
// the parent's.
void NiAVObject::UpdateWorldData()
{
    if (m_pkParent)
        m_kWorld = m_pkParent->m_kWorld * m_kLocal;
    else
        m_kWorld = m_kLocal;
}

void NiAVObject::UpdateWorldBound()
{
    m_kWorldBound.Update(m_kModelBound, m_kWorld);
}

// Example: parent P has effects [a, b] and grandparent G has [c]. Walking P tail to head adds b,
// then a at the head, giving [a, b]. G then adds c, giving [c, a, b]. An effect that appears in
// several ancestors keeps the place of its nearest one.
void NiAVObject::UpdateEffects()
{
    // The effects of the ancestors, nearest last, as a downward pass from the root would collect them.
    NiDynamicEffectList kInherited;
    for (NiNode* pkAncestor = m_pkParent; pkAncestor; pkAncestor = pkAncestor->m_pkParent)
    {
        const NiDynamicEffectList& kEffects = pkAncestor->GetEffects();
        for (NiTListIterator kPos = kEffects.GetTailPos(); kPos;)
        {
            NiDynamicEffect* pkEffect = kEffects.GetPrev(kPos);
            if (!kInherited.FindPos(pkEffect))
                kInherited.AddHead(pkEffect);
        }
    }
    UpdateEffectsDownward(kInherited);
}

void NiAVObject::UpdateEffectsDownward(const NiDynamicEffectList& kInherited)
{
    StoreEffectState(kInherited);
}

// Replaces the stored effect list with a copy of kEffects, in the same order.
void NiAVObject::StoreEffectState(const NiDynamicEffectList& kEffects)
{
    m_kEffectState.RemoveAll();
    for (NiTListIterator kPos = kEffects.GetHeadPos(); kPos;)
        m_kEffectState.AddTail(kEffects.GetNext(kPos));
}

NiObject* NiAVObject::CreateClone(NiCloningProcess& kCloning)
{
    NiAVObject* pkClone = new (std::nothrow) NiAVObject;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

// The world transform and bound are copied as they are, so the clone matches the source until its
// next update.
void NiAVObject::CopyMembers(NiAVObject* pkDest, NiCloningProcess& kCloning)
{
    NiObjectNET::CopyMembers(pkDest, kCloning);
    pkDest->m_kLocal = m_kLocal;
    pkDest->m_kWorld = m_kWorld;
    pkDest->m_kModelBound = m_kModelBound;
    pkDest->m_kWorldBound = m_kWorldBound;
    pkDest->m_usFlags = m_usFlags;
    // Properties are shared render states: the clone refers to the same ones.
    for (NiTListIterator kPos = m_kPropertyList.GetHeadPos(); kPos;)
        pkDest->m_kPropertyList.AddTail(m_kPropertyList.GetNext(kPos));
}

// The properties are read only as link IDs here. The count is kept so LinkObject can resolve them
// once every object has been loaded.
void NiAVObject::LoadBinary(NiStream& kStream)
{
    NiObjectNET::LoadBinary(kStream);
    NiStreamLoadBinary(kStream, m_kLocal);
    NiStreamLoadBinary(kStream, m_kModelBound);
    NiStreamLoadBinary(kStream, m_usFlags);
    m_uiStreamPropertyCount = kStream.ReadLinkIDs();
}

// Links that are null or not properties are skipped. A second property of a type already present
// is dropped. The world transform is set to the local one until an update brings in the parent's.
void NiAVObject::LinkObject(NiStream& kStream)
{
    NiObjectNET::LinkObject(kStream);
    for (unsigned int ui = 0; ui < m_uiStreamPropertyCount; ++ui)
    {
        NiProperty* pkProperty = NiDynamicCast(NiProperty, kStream.GetObjectFromLinkID());
        if (pkProperty && !GetProperty(pkProperty->Type()))
            m_kPropertyList.AddTail(pkProperty);
    }
    m_uiStreamPropertyCount = 0;
    m_kWorld = m_kLocal;
}

bool NiAVObject::RegisterStreamables(NiStream& kStream)
{
    if (!NiObjectNET::RegisterStreamables(kStream))
        return false;
    for (NiTListIterator kPos = m_kPropertyList.GetHeadPos(); kPos;)
        m_kPropertyList.GetNext(kPos)->RegisterStreamables(kStream);
    return true;
}

void NiAVObject::SaveBinary(NiStream& kStream)
{
    NiObjectNET::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, m_kLocal);
    NiStreamSaveBinary(kStream, m_kModelBound);
    NiStreamSaveBinary(kStream, m_usFlags);
    // The property count is written before the IDs, matching the ReadLinkIDs count on load.
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_kPropertyList.GetSize()));
    for (NiTListIterator kPos = m_kPropertyList.GetHeadPos(); kPos;)
        kStream.SaveLinkID(m_kPropertyList.GetNext(kPos));
}

// Properties are compared pairwise in list order, so the same properties in another order compare
// unequal. The world transform and bound are not compared.
bool NiAVObject::IsEqual(NiObject* pkObject)
{
    if (!NiObjectNET::IsEqual(pkObject))
        return false;
    NiAVObject* pkOther = static_cast<NiAVObject*>(pkObject);
    if (m_kLocal != pkOther->m_kLocal || m_kModelBound != pkOther->m_kModelBound ||
        m_usFlags != pkOther->m_usFlags || m_kPropertyList.GetSize() != pkOther->m_kPropertyList.GetSize())
        return false;
    NiTListIterator kMine = m_kPropertyList.GetHeadPos();
    NiTListIterator kTheirs = pkOther->m_kPropertyList.GetHeadPos();
    while (kMine)
    {
        if (!m_kPropertyList.GetNext(kMine)->IsEqual(pkOther->m_kPropertyList.GetNext(kTheirs)))
            return false;
    }
    return true;
}

// Only the local transform and the flags are shown; the rotation and the world values are not.
void NiAVObject::AddViewerStrings(NiTArray<char*>* pkStrings)
{
    NiObjectNET::AddViewerStrings(pkStrings);
    const NiPoint3& kT = m_kLocal.m_Translate;
    AddViewerString(pkStrings, "Translate = (%g, %g, %g)", static_cast<double>(kT.x),
                    static_cast<double>(kT.y), static_cast<double>(kT.z));
    AddViewerString(pkStrings, "Scale = %g", static_cast<double>(m_kLocal.m_fScale));
    AddViewerString(pkStrings, "Flags = 0x%04x", static_cast<unsigned int>(m_usFlags));
}
