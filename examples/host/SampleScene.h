#pragma once

#include <ZiVuri/FollowObjectController.h>
#include <ZiVuri/FreeCamera.h>
#include <ZiVuri/TextureEffectController.h>

#include <NiNode.h>
#include <NiTextureEffect.h>

#include <vector>

// The sample game's small scene: a free camera circling the harbour, a lantern that follows the camera
// (a follow controller) and a sign whose texture flips through the game's textures (a texture effect
// controller), all under one root node.
class SampleScene
{
public:
    // False when a part cannot be made (memory).
    bool Build(const std::vector<NiTexturePtr>& kTextures, float fFlipStep);
    // One frame: the camera turns and moves, then the engine's scene update runs the controllers.
    void Update(float fGameTime, float fFrameTime);

    NiNode* GetRoot() const { return m_spRoot; }
    korvo::FreeCamera* GetCamera() const { return m_spCamera; }
    NiAVObject* GetLantern() const { return m_spLantern; }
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
};
