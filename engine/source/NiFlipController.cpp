/*
 * Cycles a texturing property's base texture through an indexed list, showing each texture for
 * m_fSecondsPerFrame seconds. Every change to the list or the step calls UpdateKeyRange, which
 * keeps m_fHiKeyTime at the start of the last frame. Update maps the scaled time to a clamped
 * index and writes the target only when that frame is not already shown. After loading, LinkObject
 * rebuilds the key range once the texture links resolve.
 */
#include "NiFlipController.h"

#include "NiCloningProcess.h"
#include "NiStream.h"
#include "NiTexturingProperty.h"

#include <cmath>
#include <new>

NiImplementRTTI(NiFlipController, NiTimeController);

NiFlipController::NiFlipController()
{
    m_fLoKeyTime = 0.0f;
    m_fHiKeyTime = 0.0f;
}

NiFlipController::~NiFlipController() = default;

NiObject* NiFlipController::CreateObject()
{
    return new (std::nothrow) NiFlipController;
}

void NiFlipController::UpdateKeyRange()
{
    unsigned int uiSize = m_kTextures.GetSize();
    // The last frame starts at (count - 1) steps: 4 textures at 0.25 s give 0.75, and an empty
    // list gives 0.
    m_fHiKeyTime = uiSize ? static_cast<float>(uiSize - 1) * m_fSecondsPerFrame : 0.0f;
}

bool NiFlipController::AttachTexture(NiTexture* pkTexture, unsigned int uiIndex)
{
    bool bStored = m_kTextures.SetAt(uiIndex, pkTexture);
    UpdateKeyRange();
    return bStored;
}

NiTexturePtr NiFlipController::DetachTexture(unsigned int uiIndex)
{
    // An index past the end returns null and leaves the list and the key range untouched.
    if (uiIndex >= m_kTextures.GetSize())
        return nullptr;
    NiTexturePtr spTexture = m_kTextures.RemoveAt(uiIndex);
    UpdateKeyRange();
    return spTexture;
}

void NiFlipController::SetSecondsPerFrame(float fSeconds)
{
    m_fSecondsPerFrame = fSeconds;
    UpdateKeyRange();
}

void NiFlipController::Update(float fTime)
{
    NiTexturingProperty* pkProperty = NiDynamicCast(NiTexturingProperty, GetTarget());
    unsigned int uiSize = m_kTextures.GetSize();
    if (!pkProperty || uiSize == 0 || fTime == m_fLastTime)
        return;
    m_fScaledTime = ComputeScaledTime(fTime);
    // Frames out of the list (a step of 0, a time beyond the range) show the nearest end.
    float fFrame = m_fSecondsPerFrame > 0.0f ? m_fScaledTime / m_fSecondsPerFrame : 0.0f;
    unsigned int uiIndex = 0;
    // With 4 textures and 0.5 s per frame, a scaled time of 1.2 gives frame 2.4 and index 2; a
    // time of 3.0 gives frame 6, clamped to index 3; a negative time stays at index 0.
    if (fFrame >= static_cast<float>(uiSize - 1))
        uiIndex = uiSize - 1;
    else if (fFrame > 0.0f)
        uiIndex = static_cast<unsigned int>(fFrame);
    // Comparing the target's texture as well re-applies the frame when the base texture was
    // replaced elsewhere.
    if (uiIndex == m_uiIndex && pkProperty->GetBaseTexture() == m_kTextures.GetAt(uiIndex))
        return;
    m_uiIndex = uiIndex;
    pkProperty->SetBaseTexture(m_kTextures.GetAt(uiIndex));
}

bool NiFlipController::TargetIsRequiredType() const
{
    return NiIsKindOf(NiTexturingProperty, GetTarget());
}

NiObject* NiFlipController::CreateClone(NiCloningProcess& kCloning)
{
    auto* pkClone = new (std::nothrow) NiFlipController;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiFlipController::CopyMembers(NiFlipController* pkDest, NiCloningProcess& kCloning)
{
    NiTimeController::CopyMembers(pkDest, kCloning);
    pkDest->m_fSecondsPerFrame = m_fSecondsPerFrame;
    pkDest->m_kTextures.CopyFrom(m_kTextures);
    // The key range is derived, so it is recomputed from the copied list and step rather than
    // copied.
    pkDest->UpdateKeyRange();
}

// The index, seconds per frame, the slot count, then one link id per slot (null for an empty one).
void NiFlipController::SaveBinary(NiStream& kStream)
{
    NiTimeController::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, m_uiIndex);
    NiStreamSaveBinary(kStream, m_fSecondsPerFrame);
    m_kTextures.SaveBinary(kStream);
}

void NiFlipController::LoadBinary(NiStream& kStream)
{
    NiTimeController::LoadBinary(kStream);
    // Fields are read in the order SaveBinary writes them; the key range is left to LinkObject,
    // after the textures are resolved.
    NiStreamLoadBinary(kStream, m_uiIndex);
    NiStreamLoadBinary(kStream, m_fSecondsPerFrame);
    m_kTextures.LoadBinary(kStream);
}

void NiFlipController::LinkObject(NiStream& kStream)
{
    NiTimeController::LinkObject(kStream);
    m_kTextures.LinkObject(kStream);
    UpdateKeyRange();
}

bool NiFlipController::RegisterStreamables(NiStream& kStream)
{
    if (!NiTimeController::RegisterStreamables(kStream))
        return false;
    m_kTextures.RegisterStreamables(kStream);
    return true;
}

bool NiFlipController::IsEqual(NiObject* pkObject)
{
    if (!NiTimeController::IsEqual(pkObject))
        return false;
    auto* pkOther = static_cast<NiFlipController*>(pkObject);
    // Only the step and the textures are compared; the current index and the key times are not.
    return m_fSecondsPerFrame == pkOther->m_fSecondsPerFrame && m_kTextures.IsEqual(pkOther->m_kTextures);
}
