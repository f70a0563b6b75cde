/*
 * Keeps one shared gravity object and points particle systems at it. Startup creates the object
 * once and Shutdown drops it. Between them, SetupPSysGravityRecursive walks a scene subtree, and
 * for each particle system it reaches, SetupPSysGravity repoints the first gravity or
 * gravity-field modifier to the shared object. A plain gravity modifier's former object is
 * detached from its parent; a field modifier's is left in place. Before Startup, or after
 * Shutdown, the setup calls do nothing.
 */
#include "ParticleGravityObject.h"

#include <NiNode.h>
#include <NiPSysGravityFieldModifier.h>
#include <NiPSysGravityModifier.h>

#include <new>

namespace korvo
{
namespace
{
NiPointer<ParticleGravityObject> s_spSingleton;

// Points the modifier's gravity object at the singleton; false when the modifier has none (left alone).
template <class Modifier> bool Repoint(Modifier* pkModifier, bool bDetachFormer)
{
    // Held by a smart pointer so that the former object stays alive through SetGravityObj and
    // DetachChild, which may drop its other references.
    NiAVObjectPtr spFormer = pkModifier->GetGravityObj();
    if (!spFormer)
        return false;
    // Already the singleton, so there is nothing to repoint or detach; the result is still true
    // because the modifier has a gravity object.
    if (spFormer.Get() == s_spSingleton.Get())
        return true;
    pkModifier->SetGravityObj(s_spSingleton);
    if (bDetachFormer && spFormer->GetParent())
        spFormer->GetParent()->DetachChild(spFormer);
    return true;
}
} // namespace

NiImplementRTTI(ParticleGravityObject, NiAVObject);

const NiPointer<ParticleGravityObject>& ParticleGravityObject::ms_Singleton = s_spSingleton;

ParticleGravityObject::ParticleGravityObject() = default;

ParticleGravityObject::~ParticleGravityObject() = default;

bool ParticleGravityObject::Startup()
{
    if (!s_spSingleton)
        s_spSingleton = new (std::nothrow) ParticleGravityObject;
    return s_spSingleton != nullptr;
}

void ParticleGravityObject::Shutdown()
{
    s_spSingleton = nullptr;
}

ParticleGravityObject* ParticleGravityObject::GetSingleton()
{
    return s_spSingleton;
}

void ParticleGravityObject::SetupPSysGravity(NiParticleSystem* pkSystem)
{
    if (!s_spSingleton || !pkSystem)
        return;
    // Only the first gravity or gravity-field modifier in modifier order is handled, and the loop
    // returns there whatever Repoint reports.
    for (unsigned int ui = 0; ui < pkSystem->GetModifierCount(); ++ui)
    {
        NiPSysModifier* pkModifier = pkSystem->GetModifierAt(ui);
        if (NiPSysGravityModifier* pkGravity = NiDynamicCast(NiPSysGravityModifier, pkModifier))
        {
            Repoint(pkGravity, true);
            return;
        }
        if (NiPSysGravityFieldModifier* pkField = NiDynamicCast(NiPSysGravityFieldModifier, pkModifier))
        {
            Repoint(pkField, false);
            return;
        }
    }
}

void ParticleGravityObject::SetupPSysGravityRecursive(NiAVObject* pkObject)
{
    if (NiParticleSystem* pkSystem = NiDynamicCast(NiParticleSystem, pkObject))
    {
        SetupPSysGravity(pkSystem);
        return;
    }
    NiNode* pkNode = NiDynamicCast(NiNode, pkObject);
    if (!pkNode)
        return;
    // Hold the node: detaching a former gravity object may release the last reference to a subtree.
    NiNodePtr spHold = pkNode;
    for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
    {
        if (NiAVObject* pkChild = pkNode->GetAt(ui))
            SetupPSysGravityRecursive(pkChild);
    }
}
} // namespace korvo
