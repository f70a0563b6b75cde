#pragma once

#include "HarbourOverlay.h"

#include <ZiVuri/FollowObjectController.h>
#include <ZiVuri/FreeCamera.h>
#include <ZiVuri/TextureEffectController.h>

#include <NiNode.h>
#include <NiTextureEffect.h>

#include <vector>

// The sample game's small scene: a free camera circling the harbour, a lantern that follows the camera
// (a follow controller) and a sign whose texture flips through the game's textures (a texture effect
// controller), all under one root node; and what is drawn over it, the harbour overlay.
class SampleScene
{
public:
    // False when a part cannot be made (memory).
    bool Build(const std::vector<NiTexturePtr>& kTextures, float fFlipStep);
    // One frame: the camera turns and moves, the engine's scene update runs the controllers, then the
    // overlay follows (fEvening runs from 0 to 1 over the game).
    void Update(float fGameTime, float fFrameTime, float fEvening);

    NiNode* GetRoot() const { return m_spRoot; }
    korvo::FreeCamera* GetCamera() const { return m_spCamera; }
    NiAVObject* GetLantern() const { return m_spLantern; }
    const HarbourOverlay& GetOverlay() const { return m_kOverlay; }
    // How often the sign's texture changed, and how many textures it showed.
    unsigned int GetTextureFlips() const { return m_uiFlips; }
    unsigned int GetTexturesShown() const;

private:
    NiNodePtr m_spRoot;
    korvo::FreeCameraPtr m_spCamera;
    NiAVObjectPtr m_spLantern;
    NiTextureEffectPtr m_spSign;
    NiTexture* m_pkLastTexture = nullptr;
    unsigned int m_uiFlips = 0;
    std::vector<const NiTexture*> m_kShown;
    HarbourOverlay m_kOverlay;
};
