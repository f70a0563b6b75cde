#include "SphereRayIntersect.h"

#include <gtest/gtest.h>

using korvo::math::SphereRayIntersect;

TEST(SphereRayIntersect, FirstHitStrictlyInsideTheSegment)
{
    const NiBound kSphere(NiPoint3(0.0f, 0.0f, 5.0f), 1.0f);
    const struct
    {
        NiPoint3 kOrigin;
        NiPoint3 kDirection;
        bool bHit;
        float fT;
    } akCases[] = {
        {{0, 0, 0}, {0, 0, 10}, true, 0.4f}, // enters at z = 4
        {{0, 0, 0}, {0, 0, 4}, false, 0.0f}, // would hit at the very end
        {{0, 0, 0}, {0, 0, 4.5f}, true, 4.0f / 4.5f},
        {{0, 0, 5}, {0, 0, 10}, true, 0.1f},   // from the centre: the exit
        {{0, 0, 10}, {0, 0, -20}, true, 0.2f}, // from the far side
        {{1, 0, 0}, {0, 0, 10}, true, 0.5f},   // touches
        {{1.01f, 0, 0}, {0, 0, 10}, false, 0.0f},
        {{0, 0, 7}, {0, 0, 10}, false, 0.0f}, // sphere behind the origin
        {{0, 0, 0}, {0, 0, 0}, false, 0.0f},  // no segment
        {{0, 0, 4}, {0, 0, 10}, true, 0.2f},  // origin on the surface: the exit
    };
    for (const auto& kCase : akCases)
    {
        float fT = -7.0f;
        EXPECT_EQ(SphereRayIntersect(kSphere, kCase.kOrigin, kCase.kDirection, fT), kCase.bHit)
            << kCase.kOrigin.x << " " << kCase.kOrigin.z << " " << kCase.kDirection.z;
        if (kCase.bHit)
            EXPECT_NEAR(fT, kCase.fT, 1e-5f);
        else
            EXPECT_EQ(fT, -7.0f) << "written only on a hit";
    }
}
