#pragma once

#include "NiDynamicEffect.h"
#include "NiEngineExport.h"
#include "NiTexture.h"

NiSmartPointer(NiTextureEffect);

// A projected texture: the effect lays its texture over the objects it affects. It holds its texture;
// clones share it, streams save it by reference.
class NIENGINE_API NiTextureEffect : public NiDynamicEffect
{
    NiDeclareRTTI(NiTextureEffect);

public:
    NiTextureEffect() = default;
    static NiObject* CreateObject();

    EffectType GetEffectType() const override;

    NiTexture* GetEffectTexture() const { return m_spEffectTexture; }
    void SetEffectTexture(NiTexture* pkTexture) { m_spEffectTexture = pkTexture; }

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    // Also compares the textures (both null, or equal).
    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiTextureEffect() override;

    void CopyMembers(NiTextureEffect* pkDest, NiCloningProcess& kCloning);

private:
    NiTexturePtr m_spEffectTexture;
};
