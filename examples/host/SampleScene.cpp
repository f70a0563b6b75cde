/*
 * Builds the scene graph once, then advances it one frame per Update. Build must finish first,
 * because Update uses the camera, the sign and the overlay without checking them. Each Update
 * moves the camera, lets the root's update run the follow and flip controllers, counts changes of
 * the sign's texture and passes the results to the overlay.
 */
#include "SampleScene.h"

#include <NiFlipController.h>

#include <algorithm>

using namespace korvo;

namespace
{
// The camera turns once around the harbour in this many seconds.
const float TURN_SECONDS = 20.0f;
const float TWO_PI = 6.2831853f;
} // namespace

bool SampleScene::Build(const std::vector<NiTexturePtr>& kTextures, float fFlipStep)
{
    m_spRoot = new NiNode;
    m_spRoot->SetName("Harbour");
    m_spCamera = FreeCamera::Create(1.0f, 4.0f / 3.0f, 0.1f, 1000.0f, false);
    if (!m_spCamera)
        return false;
    m_spCamera->SetName("Camera");
    m_spCamera->SetTranslate(NiPoint3(0.0f, -20.0f, 5.0f));
    m_spRoot->AttachChild(m_spCamera);

    // The lantern hangs half a unit below the camera, wherever it goes.
    m_spLantern = new NiAVObject;
    m_spLantern->SetName("Lantern");
    m_spRoot->AttachChild(m_spLantern);
    if (!FollowObjectController::AttachFollowController(m_spLantern, m_spCamera, NiPoint3(0.0f, 0.0f, -0.5f),
                                                        false, true, false, false, false))
        return false;

    // The sign's textures, flipped as a flip controller would flip them on geometry.
    NiPointer<NiFlipController> spFlip = new NiFlipController;
    // Each texture's position in the list is its index in the flip controller.
    for (unsigned int ui = 0; ui < kTextures.size(); ++ui)
        spFlip->AttachTexture(kTextures[ui], ui);
    TextureEffectControllerPtr spFlipper = TextureEffectController::Create(spFlip);
    if (!spFlipper)
        return false;
    spFlipper->SetStep(fFlipStep);
    // Back and forth: 0, 1, 2, 1, 0, ...
    spFlipper->SetCycleType(NiTimeController::REVERSE);
    m_spSign = new NiTextureEffect;
    m_spSign->SetName("Sign");
    spFlipper->SetTarget(m_spSign);
    m_spRoot->AttachChild(m_spSign);
    m_spRoot->AttachEffect(m_spSign);
    // Updating once at time 0 gives the sign a texture before the overlay's sign polygon is built
    // from it.
    m_spRoot->Update(0.0f);
    return m_kOverlay.Build(m_spSign->GetEffectTexture());
}

void SampleScene::Update(float fGameTime, float fFrameTime, float fEvening)
{
    // Turns by 2 * pi * fFrameTime / 20 each frame, so the camera makes one full turn per 20
    // seconds of frame time; at 1/30 second a frame that is about 0.0105 radians.
    m_spCamera->Rotate(TWO_PI * fFrameTime / TURN_SECONDS, 0.0f, 0.0f);
    m_spCamera->Move(0.0f, 0.0f, 2.0f * fFrameTime);
    // The root update comes after the camera moves, so the follow controller sees this frame's
    // camera position.
    m_spRoot->Update(fGameTime);

    NiTexture* pkTexture = m_spSign->GetEffectTexture();
    // m_pkLastTexture starts null, so the first frame that sees a texture counts as a flip;
    // m_kShown keeps each distinct texture only once.
    if (pkTexture != m_pkLastTexture)
    {
        ++m_uiFlips;
        m_pkLastTexture = pkTexture;
        if (pkTexture && std::find(m_kShown.begin(), m_kShown.end(), pkTexture) == m_kShown.end())
            m_kShown.push_back(pkTexture);
    }
    // The camera's first angle is passed to the overlay as the heading its needle shows.
    m_kOverlay.Update(fEvening, m_spCamera->GetAngles().x, pkTexture);
}

unsigned int SampleScene::GetTexturesShown() const
{
    return static_cast<unsigned int>(m_kShown.size());
}
