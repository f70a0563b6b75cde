/*
 * Builds a scene with a character, its head, a light and a FreeCamera that a
 * FollowObjectController drives, and saves it to bytes with NiStream. After loading, it checks
 * that names, the camera's slot, the controller's target and followed object, and the light's
 * parent and affected nodes come back as links among the loaded objects. The loaded scene is then
 * updated to show that the controller still places the camera, and it is saved again to compare
 * bytes. Loaders for the two custom classes are registered first and removed at the end.
 */
#include "FollowObjectController.h"
#include "FreeCamera.h"
#include "SceneGraphUtilities.h"
#include "support/StreamBytes.h"

#include <NiDynamicEffect.h>
#include <NiNode.h>
#include <NiStream.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace korvo;

// A camera that follows a character's head, under a lit scene, saved and loaded again.
TEST(SceneRoundTrip, AFollowingFreeCameraComesBackWithEveryLink)
{
    // The loaders must be registered before Load can create these classes.
    NiStream::RegisterLoader("FollowObjectController", &FollowObjectController::CreateObject);
    NiStream::RegisterLoader("FreeCamera", &FreeCamera::CreateObject);
    {
        NiNodePtr spScene = new NiNode;
        spScene->SetName("Scene");
        NiNodePtr spCharacter = new NiNode;
        spCharacter->SetName("Character");
        spCharacter->SetTranslate(NiPoint3(4.0f, 0.0f, 0.0f));
        NiAVObjectPtr spHead = new NiAVObject;
        spHead->SetName("Head");
        spHead->SetTranslate(NiPoint3(0.0f, 0.0f, 2.0f));
        NiPointer<FreeCamera> spCamera = FreeCamera::Create(1.0f, 1.5f, 0.1f, 500.0f, false);
        spCamera->SetName("Camera");
        spCamera->Rotate(0.5f, -0.25f, 1.0f);
        NiDynamicEffectPtr spLight = new NiDynamicEffect;
        spLight->SetName("Light");
        spScene->AttachChild(spCharacter);
        // The camera sits in slot 2 with slot 1 empty. After loading, slot 1 must still be null
        // and the camera must still be found by name.
        spScene->SetAt(2, spCamera);
        spScene->AttachChild(spLight);
        spCharacter->AttachChild(spHead);
        spScene->AttachEffect(spLight);
        FollowObjectController* pkFollow = FollowObjectController::AttachFollowController(
            spCamera, spHead, NiPoint3(0.0f, -1.0f, 0.0f), false, true, false, false, true,
            NiPoint3(1.0f, 1.0f, 1.0f));
        ASSERT_NE(pkFollow, nullptr);
        spScene->Update(0.0f);

        NiStream kSave;
        kSave.InsertObject(spScene);
        const std::string kBytes = SaveToBytes(kSave);
        ASSERT_FALSE(kBytes.empty());

        NiStream kLoad;
        ASSERT_TRUE(kLoad.Load(kBytes.data(), static_cast<int>(kBytes.size())));
        // One inserted top object loads back as exactly one object.
        ASSERT_EQ(kLoad.GetObjectCount(), 1u);
        NiNode* pkScene = NiDynamicCast(NiNode, kLoad.GetObjectAt(0));
        ASSERT_NE(pkScene, nullptr);
        EXPECT_TRUE(pkScene->IsEqual(spScene));

        NiAVObject* pkHead = FindNodeByPath("Scene:Character:Head", pkScene);
        FreeCamera* pkCamera = NiDynamicCast(FreeCamera, FindNodeByPath("Camera", pkScene));
        ASSERT_NE(pkHead, nullptr);
        ASSERT_NE(pkCamera, nullptr);
        EXPECT_EQ(pkScene->GetAt(1), nullptr);
        EXPECT_EQ(pkCamera->GetParent(), pkScene);
        EXPECT_EQ(pkCamera->GetAngles(), spCamera->GetAngles());
        FollowObjectController* pkLoaded = NiDynamicCast(FollowObjectController, pkCamera->GetControllers());
        ASSERT_NE(pkLoaded, nullptr);
        EXPECT_EQ(pkLoaded->GetTarget(), pkCamera);
        // The followed object is the loaded head, not the original one, so the link was resolved
        // against the loaded objects.
        EXPECT_EQ(pkLoaded->GetFollowObject(), pkHead);
        EXPECT_TRUE(pkLoaded->IsEqual(pkFollow));
        NiDynamicEffect* pkLight = pkScene->GetEffects().GetHead();
        ASSERT_NE(pkLight, nullptr);
        EXPECT_EQ(pkLight->GetParent(), pkScene);
        EXPECT_EQ(pkLight->GetAffectedNodeList().GetHead(), pkScene);

        // The loaded scene runs: the camera lands one unit behind the head.
        pkScene->Update(0.0f);
        EXPECT_EQ(pkCamera->GetWorldTranslate(), spCamera->GetWorldTranslate());
        // The head's world position is Character (4, 0, 0) plus Head (0, 0, 2). The camera sits at
        // that point plus its own rotation applied to the offset (0, -1, 0).
        EXPECT_EQ(pkCamera->GetTranslate(),
                  NiPoint3(4.0f, 0.0f, 2.0f) + pkCamera->GetRotate() * NiPoint3(0.0f, -1.0f, 0.0f));
        // Saving what was loaded gives the same bytes.
        char* pcAgain = nullptr;
        int iAgain = 0;
        ASSERT_TRUE(kLoad.Save(pcAgain, iAgain));
        // Save allocates the buffer, and the caller releases it with std::free.
        EXPECT_EQ(std::string(pcAgain, static_cast<std::size_t>(iAgain)), kBytes);
        std::free(pcAgain);
    }
    // The count returns to 0 once both the original and the loaded controllers are gone.
    EXPECT_EQ(FollowObjectController::GetObjectCount(), 0u);
    NiStream::UnregisterLoader("FreeCamera");
    NiStream::UnregisterLoader("FollowObjectController");
}
