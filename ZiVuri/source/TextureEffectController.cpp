/*
 * Animates the texture of an NiTextureEffect target by picking one texture from an indexed list
 * according to time. Frames lie m_fStep apart, so keys run from 0 to m_fStep * (count - 1), and
 * UpdateKeyRange must follow every change to the list or the step. Create takes timing, phase and
 * textures from an NiFlipController; Update turns scaled time into a slot and sets the effect
 * texture only when the slot changes. Cloning and streaming carry the step and the list, and
 * LinkObject rebuilds the key range after loading.
 */
#include "TextureEffectController.h"

#include "Logger.h"

#include <NiAVObject.h>
#include <NiCloningProcess.h>
#include <NiMath.h>
#include <NiStream.h>

#include <cstdint>
#include <new>

namespace korvo
{
namespace
{
const char* const SOURCE_NAME = "..\\..\\source\\TextureEffectController";
constexpr unsigned int LINE_CREATE = 18;
// Flag bits of the timing that the controller takes from a flip controller and clears at construction.
constexpr unsigned short TIMING_FLAG_BITS = 2 | 4;
// Flag bit set on an NiAVObject target.
constexpr unsigned short TARGET_FLAG_BIT = 2;
} // namespace

NiImplementRTTI(TextureEffectController, NiTimeController);

const unsigned short TextureEffectController::ms_StreamVersion = 0;

TextureEffectController::TextureEffectController()
{
    m_fLoKeyTime = 0.0f;
    // Clears the timing bits the base class set, so Create can copy them in from a flip
    // controller.
    m_usFlags = static_cast<unsigned short>(m_usFlags & ~TIMING_FLAG_BITS);
    UpdateKeyRange();
}

TextureEffectController::~TextureEffectController() = default;

NiPointer<TextureEffectController> TextureEffectController::Create(NiFlipController* pkFlipController)
{
    // The smart pointer holds the new object, so each early return hands back a counted reference.
    NiPointer<TextureEffectController> spController = new (std::nothrow) TextureEffectController;
    if (!spController)
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_CREATE);
        return nullptr;
    }
    if (!pkFlipController)
        return spController;
    spController->SetFrequency(pkFlipController->GetFrequency());
    spController->SetAnimType(static_cast<AnimType>(pkFlipController->GetFlags() & ANIMTYPE_MASK));
    // Only TIMING_FLAG_BITS are taken from the flip controller; the controller's other flag bits
    // stay as they were.
    spController->m_usFlags = static_cast<unsigned short>((spController->m_usFlags & ~TIMING_FLAG_BITS) |
                                                          (pkFlipController->GetFlags() & TIMING_FLAG_BITS));
    spController->SetPhase(pkFlipController->GetPhase());
    unsigned int uiCount = pkFlipController->GetTextureArraySize();
    if (uiCount == 0)
        return spController;
    for (unsigned int ui = 0; ui < uiCount; ++ui)
        spController->AttachTexture(pkFlipController->GetTextureAt(ui), ui);
    if (uiCount > 1)
        spController->m_fStep = pkFlipController->GetEndKeyTime() / static_cast<float>(uiCount - 1);
    else if (pkFlipController->GetSecondsPerFrame() > 0.0f)
        // One frame has no span to divide: it keeps the flip controller's frame time.
        spController->m_fStep = pkFlipController->GetSecondsPerFrame();
    spController->UpdateKeyRange();
    return spController;
}

void TextureEffectController::UpdateKeyRange()
{
    unsigned int uiSize = m_kTextures.GetSize();
    // Example: step 0.5 with 5 textures gives a high key of 2.0; an empty list gives 0.
    m_fHiKeyTime = uiSize ? m_fStep * static_cast<float>(uiSize - 1) : 0.0f;
}

void TextureEffectController::AttachTexture(NiTexture* pkTexture, unsigned int uiIndex)
{
    m_kTextures.SetAt(uiIndex, pkTexture);
    UpdateKeyRange();
}

NiPointer<NiTexture> TextureEffectController::DetachTexture(unsigned int uiIndex)
{
    // An index past the list returns null and changes nothing.
    if (uiIndex >= m_kTextures.GetSize())
        return nullptr;
    NiPointer<NiTexture> spTexture = m_kTextures.RemoveAt(uiIndex);
    UpdateKeyRange();
    return spTexture;
}

void TextureEffectController::SetStep(float fStep)
{
    m_fStep = fStep;
    UpdateKeyRange();
}

void TextureEffectController::ScaleAnimation(float fDuration)
{
    unsigned int uiSize = m_kTextures.GetSize();
    // Nothing changes when the duration already equals the key range or the list is empty.
    if (fDuration == m_fHiKeyTime || uiSize == 0)
        return;
    if (uiSize == 1)
    {
        // The one frame lasts the whole duration; the key range stays [0, 0].
        if (fDuration > 0.0f && fDuration < NI_INFINITY)
            m_fStep = fDuration;
        UpdateKeyRange();
        return;
    }
    // Example: a duration of 2.0 over 5 textures gives a step of 0.5.
    m_fStep = fDuration / static_cast<float>(uiSize - 1);
    UpdateKeyRange();
}

void TextureEffectController::Update(float fTime)
{
    // Skipped when time has not moved since the last update.
    if (m_kTextures.GetSize() == 0 || fTime == m_fLastTime)
        return;
    m_fScaledTime = ComputeScaledTime(fTime);
    // Frames that are no number (a step of 0) show slot 0; frames beyond the list show the slot past
    // its end (no texture): no out-of-range float is converted.
    float fFrame = m_fScaledTime / m_fStep;
    unsigned int uiSize = m_kTextures.GetSize();
    unsigned int uiIndex = 0;
    // Example: 4 textures, step 0.5: scaled time 1.3 gives frame 2.6 and slot 2, 0.4 gives frame
    // 0.8 and slot 0, and 2.1 gives frame 4.2 and slot 4, past the end.
    if (fFrame >= static_cast<float>(uiSize))
        uiIndex = uiSize;
    else if (fFrame >= 1.0f)
        uiIndex = static_cast<unsigned int>(fFrame);
    // m_uiIndex remembers the slot shown, so the texture is set only on a change.
    if (uiIndex == m_uiIndex)
        return;
    m_uiIndex = uiIndex;
    // Any other target type only has its slot tracked.
    NiTextureEffect* pkEffect = NiDynamicCast(NiTextureEffect, GetTarget());
    if (pkEffect)
        pkEffect->SetEffectTexture(m_kTextures.GetAt(uiIndex));
}

void TextureEffectController::SetTarget(NiObjectNET* pkTarget)
{
    // The base class takes the target first; the flag bit is added only to NiAVObject targets.
    NiTimeController::SetTarget(pkTarget);
    NiAVObject* pkObject = NiDynamicCast(NiAVObject, pkTarget);
    if (pkObject)
        pkObject->SetFlags(static_cast<unsigned short>(pkObject->GetFlags() | TARGET_FLAG_BIT));
}

bool TextureEffectController::TargetIsRequiredType() const
{
    return NiIsKindOf(NiTextureEffect, GetTarget());
}

NiObject* TextureEffectController::CreateObject()
{
    return new (std::nothrow) TextureEffectController;
}

NiObject* TextureEffectController::CreateClone(NiCloningProcess& kCloning)
{
    auto* pkClone = new (std::nothrow) TextureEffectController;
    // A failed allocation returns null without copying.
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void TextureEffectController::CopyMembers(TextureEffectController* pkDest, NiCloningProcess& kCloning)
{
    NiTimeController::CopyMembers(pkDest, kCloning);
    pkDest->m_fStep = m_fStep;
    pkDest->m_kTextures.CopyFrom(m_kTextures);
    // The copied step and list give the clone its own key range.
    pkDest->UpdateKeyRange();
}

// Fields go out as version, slot, step, textures; LoadBinary reads them back in that order.
void TextureEffectController::SaveBinary(NiStream& kStream)
{
    NiTimeController::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, ms_StreamVersion);
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_uiIndex));
    NiStreamSaveBinary(kStream, m_fStep);
    m_kTextures.SaveBinary(kStream);
}

void TextureEffectController::LoadBinary(NiStream& kStream)
{
    NiTimeController::LoadBinary(kStream);
    unsigned short usVersion = 0;
    NiStreamLoadBinary(kStream, usVersion);
    std::uint32_t uiIndex = 0;
    NiStreamLoadBinary(kStream, uiIndex);
    m_uiIndex = uiIndex;
    NiStreamLoadBinary(kStream, m_fStep);
    // The key range is left to LinkObject, which recomputes it once the texture links are
    // resolved.
    m_kTextures.LoadBinary(kStream);
}

void TextureEffectController::LinkObject(NiStream& kStream)
{
    NiTimeController::LinkObject(kStream);
    m_kTextures.LinkObject(kStream);
    UpdateKeyRange();
}

bool TextureEffectController::RegisterStreamables(NiStream& kStream)
{
    if (!NiTimeController::RegisterStreamables(kStream))
        return false;
    // Registering the textures makes them stream out along with the controller.
    m_kTextures.RegisterStreamables(kStream);
    return true;
}

bool TextureEffectController::IsEqual(NiObject* pkObject)
{
    // Only the type and the base class members are compared, not the step or the textures.
    return NiIsKindOf(TextureEffectController, pkObject) && NiTimeController::IsEqual(pkObject);
}

void TextureEffectController::PostLinkObject(NiStream& kStream)
{
    NiTimeController::PostLinkObject(kStream);
}
} // namespace korvo
