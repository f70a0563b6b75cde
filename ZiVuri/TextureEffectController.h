#pragma once

#include "ZiVuriExport.h"

#include <NiFlipController.h>
#include <NiTexture.h>
#include <NiTextureEffect.h>
#include <NiTextureList.h>
#include <NiTimeController.h>

namespace korvo
{
NiSmartPointer(TextureEffectController);

// Flips the texture of its target texture effect through a list of textures, one every step seconds:
// the texture-effect counterpart of the engine's flip controller, and buildable from one. Slots may be
// empty (an empty slot shows no texture). The key range runs from 0 to (slots - 1) x step.
class ZIVURI_API TextureEffectController : public NiTimeController
{
    NiDeclareRTTI(TextureEffectController);

public:
    TextureEffectController();

    // A controller showing the flip controller's textures, with its timing. Null when memory runs out.
    static NiPointer<TextureEffectController> Create(NiFlipController* pkFlipController);

    // Puts the texture into the slot, growing the list; the slot's previous texture is released.
    void AttachTexture(NiTexture* pkTexture, unsigned int uiIndex);
    // Empties the slot and hands out its texture; null for a slot beyond the list.
    NiPointer<NiTexture> DetachTexture(unsigned int uiIndex);
    // No range check: pass a slot below GetTextureArraySize().
    NiTexture* GetTextureAt(unsigned int uiIndex) { return m_kTextures.GetAt(uiIndex); }
    unsigned int GetTextureArraySize() { return m_kTextures.GetSize(); }
    unsigned int GetIndex() { return m_uiIndex; }

    float GetStep() { return m_fStep; }
    void SetStep(float fStep);
    // Makes the whole animation last fDuration seconds.
    void ScaleAnimation(float fDuration);

    // A controller with the defaults, for the stream loader ("TextureEffectController").
    static NiObject* CreateObject();

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    // True for another texture effect controller whose timing is equal; textures, step and index are
    // not compared.
    bool IsEqual(NiObject* pkObject) override;
    void PostLinkObject(NiStream& kStream) override;
    void Update(float fTime) override;
    // Also marks an NiAVObject target with the flag bit of value 2.
    void SetTarget(NiObjectNET* pkTarget) override;
    bool TargetIsRequiredType() const override;

    static const unsigned short ms_StreamVersion;

protected:
    ~TextureEffectController() override;

    void CopyMembers(TextureEffectController* pkDest, NiCloningProcess& kCloning);

private:
    void UpdateKeyRange();

    NiTextureList m_kTextures;
    unsigned int m_uiIndex = 0;
    float m_fStep = 0.1f;
};
} // namespace korvo
