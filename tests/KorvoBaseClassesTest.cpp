/*
 * Checks that registering the base classes gives NiStream a loader for each of the two controller
 * names and that unregistering takes them away again. Both calls can repeat without harm. The
 * sweep table adds the register and unregister pair to the allocation sweep.
 */
#include "KorvoBaseClasses.h"
#include "support/AllocationSweep.h"

#include <FollowObjectController.h>
#include <NiStream.h>
#include <TextureEffectController.h>

#include <gtest/gtest.h>

using namespace korvo;
using namespace korvo::test;

namespace
{
TEST(KorvoBaseClasses, RegisteringGivesTheStreamTheLoadersAndUnregisteringTakesThemBack)
{
    // Each loader must be the class's own CreateObject, found by its name string.
    EXPECT_TRUE(RegisterKorvoBaseClasses());
    EXPECT_EQ(NiStream::GetLoader("FollowObjectController"), &FollowObjectController::CreateObject);
    EXPECT_EQ(NiStream::GetLoader("TextureEffectController"), &TextureEffectController::CreateObject);
    // Twice is harmless.
    EXPECT_TRUE(RegisterKorvoBaseClasses());

    UnregisterKorvoBaseClasses();
    EXPECT_EQ(NiStream::GetLoader("FollowObjectController"), nullptr);
    EXPECT_EQ(NiStream::GetLoader("TextureEffectController"), nullptr);
    // A second unregister, with nothing left registered, must not fail or crash.
    UnregisterKorvoBaseClasses();
}

// The sweep runs registration as the operation under test and uses unregistration as the cleanup
// that undoes it.
const SweepTable s_kBaseClassesSweep{
    SweepWith("RegisterKorvoBaseClasses",
              [](SweepContext&) {
                  return SweepOperation([] { return RegisterKorvoBaseClasses(); },
                                        [] { UnregisterKorvoBaseClasses(); });
              }),
};
} // namespace
