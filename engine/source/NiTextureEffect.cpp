/*
 * Dynamic effect that holds one texture. The texture is streamed as a link id, resolved during
 * linking, and shared rather than copied when the effect is cloned.
 */
#include "NiTextureEffect.h"

#include "NiCloningProcess.h"
#include "NiStream.h"

#include <new>

NiImplementRTTI(NiTextureEffect, NiDynamicEffect);

NiTextureEffect::~NiTextureEffect() = default;

// Returns null when allocation fails, which LoadObjects treats as a failed load.
NiObject* NiTextureEffect::CreateObject()
{
    return new (std::nothrow) NiTextureEffect;
}

NiDynamicEffect::EffectType NiTextureEffect::GetEffectType() const
{
    return TEXTURE_EFFECT;
}

// Null when allocation fails. The clone points to the same texture object, not to a copy.
NiObject* NiTextureEffect::CreateClone(NiCloningProcess& kCloning)
{
    auto* pkClone = new (std::nothrow) NiTextureEffect;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiTextureEffect::CopyMembers(NiTextureEffect* pkDest, NiCloningProcess& kCloning)
{
    NiDynamicEffect::CopyMembers(pkDest, kCloning);
    pkDest->m_spEffectTexture = m_spEffectTexture;
}

void NiTextureEffect::SaveBinary(NiStream& kStream)
{
    NiDynamicEffect::SaveBinary(kStream);
    kStream.SaveLinkID(m_spEffectTexture);
}

void NiTextureEffect::LoadBinary(NiStream& kStream)
{
    NiDynamicEffect::LoadBinary(kStream);
    // Only records the id here; the texture is looked up in LinkObject, once all objects exist.
    kStream.ReadLinkID();
}

void NiTextureEffect::LinkObject(NiStream& kStream)
{
    NiDynamicEffect::LinkObject(kStream);
    // An id that names something other than a texture leaves the effect without a texture after
    // the NiDynamicCast.
    m_spEffectTexture = NiDynamicCast(NiTexture, kStream.GetObjectFromLinkID());
}

bool NiTextureEffect::RegisterStreamables(NiStream& kStream)
{
    if (!NiDynamicEffect::RegisterStreamables(kStream))
        return false;
    if (m_spEffectTexture)
        m_spEffectTexture->RegisterStreamables(kStream);
    return true;
}

// Two effects without textures are equal; one with a texture and one without are not.
bool NiTextureEffect::IsEqual(NiObject* pkObject)
{
    if (!NiDynamicEffect::IsEqual(pkObject))
        return false;
    NiTexture* pkOther = static_cast<NiTextureEffect*>(pkObject)->m_spEffectTexture;
    if (!m_spEffectTexture || !pkOther)
        return !m_spEffectTexture && !pkOther;
    return m_spEffectTexture->IsEqual(pkOther);
}
