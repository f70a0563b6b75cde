/*
 * Tests ScreenPosition, four floats for left, top, right and bottom, normalised so that the full
 * screen spans 0 to 1. Pixel rectangles are converted by dividing by a virtual or a given
 * resolution, and an optional flip maps y to 1 - y. The virtual and real resolutions and the
 * client rectangle provider are static. The fixture therefore saves and restores them, and the
 * window tests read their errors from the captured log. Window conversions divide by the client
 * rectangle's width and height only.
 */
#include "ScreenPosition.h"
#include "Rectanglef.h"

#include "support/CapturingLogger.h"
#include "support/PlatformKind.h"

#include <gtest/gtest.h>

using korvo::HWND;
using korvo::RECT;
using korvo::Rectanglef;
using korvo::ScreenPosition;
using namespace korvo::test;

namespace
{
void ExpectPosition(const ScreenPosition& kActual, const ScreenPosition& kExpected)
{
    // Each edge is compared with a float tolerance because the conversions divide.
    EXPECT_FLOAT_EQ(kActual.m_Left, kExpected.m_Left);
    EXPECT_FLOAT_EQ(kActual.m_Top, kExpected.m_Top);
    EXPECT_FLOAT_EQ(kActual.m_Right, kExpected.m_Right);
    EXPECT_FLOAT_EQ(kActual.m_Bottom, kExpected.m_Bottom);
}

// Keeps the process-wide resolutions and window answer as each test found them.
class ScreenPositionTest : public CapturingLoggerTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that captured logging is in place. TearDown restores the
        // statics before the base teardown.
        CapturingLoggerTest::SetUp();
        m_kVirtual = ScreenPosition::GetVirtualResolution();
        m_kReal = ScreenPosition::GetRealResolution();
    }
    void TearDown() override
    {
        ScreenPosition::SetVirtualResolution(m_kVirtual);
        ScreenPosition::SetRealResolution(m_kReal);
        ScreenPosition::SetClientRectProvider(nullptr);
        CapturingLoggerTest::TearDown();
    }

    // Answers only for the handle the provider test passes. The client rectangle is 800 by 600
    // with a non-zero origin.
    static bool ClientOf800x600(HWND hWnd, RECT& kClientRect)
    {
        if (hWnd != reinterpret_cast<HWND>(0x1234))
            return false;
        kClientRect = {10, 20, 810, 620};
        return true;
    }

    NiPoint2 m_kVirtual;
    NiPoint2 m_kReal;
};
} // namespace

TEST_F(ScreenPositionTest, ConstantsAndConstructors)
{
    // The default is ZERO, and the two-argument form sets right and bottom with left and top at 0.
    EXPECT_EQ(ScreenPosition(), ScreenPosition::ZERO);
    EXPECT_EQ(ScreenPosition(1, 1, 1, 1), ScreenPosition::ONE);
    EXPECT_EQ(ScreenPosition(0, 0, 1, 1), ScreenPosition::FULLSCREEN);
    EXPECT_EQ(ScreenPosition(0.5f, 0.25f), ScreenPosition(0.0f, 0.0f, 0.5f, 0.25f));
    EXPECT_NE(ScreenPosition(0, 0, 1, 1), ScreenPosition(0, 0, 1, 0.5f));
    // Both resolutions start at 1024 by 768, and the getters return references to the static
    // members.
    EXPECT_EQ(ScreenPosition::GetVirtualResolution(), NiPoint2(1024.0f, 768.0f));
    EXPECT_EQ(ScreenPosition::GetRealResolution(), NiPoint2(1024.0f, 768.0f));
    EXPECT_EQ(&ScreenPosition::ms_VirtualResolution, &ScreenPosition::GetVirtualResolution());
    EXPECT_EQ(&ScreenPosition::ms_RealResolution, &ScreenPosition::GetRealResolution());
}

TEST_F(ScreenPositionTest, ResolutionsAreStoredAsGiven)
{
    ScreenPosition::SetVirtualResolution(640.0f, 480.0f);
    ScreenPosition::SetRealResolution(NiPoint2(1920.0f, 1080.0f));
    float fWidth = 0.0f, fHeight = 0.0f;
    ScreenPosition::GetVirtualResolution(fWidth, fHeight);
    EXPECT_EQ(fWidth, 640.0f);
    EXPECT_EQ(fHeight, 480.0f);
    ScreenPosition::GetRealResolution(fWidth, fHeight);
    EXPECT_EQ(fWidth, 1920.0f);
    EXPECT_EQ(fHeight, 1080.0f);
    // Nothing is checked, so zero and negative values are stored.
    ScreenPosition::SetRealResolution(0.0f, -1.0f);
    EXPECT_EQ(ScreenPosition::GetRealResolution(), NiPoint2(0.0f, -1.0f));
}

TEST_F(ScreenPositionTest, FromVirtualPixelsWithAndWithoutFlip)
{
    const RECT kRect = {256, 192, 768, 576};
    const Rectanglef kRectf = {256.0f, 192.0f, 768.0f, 576.0f};
    ScreenPosition kPosition;
    // Against the default 1024 by 768: 256 / 1024 = 0.25, 192 / 768 = 0.25, 768 / 1024 = 0.75 and
    // 576 / 768 = 0.75.
    ASSERT_TRUE(kPosition.FromVirtualPosition(kRect, false));
    ExpectPosition(kPosition, ScreenPosition(0.25f, 0.25f, 0.75f, 0.75f));
    NiPoint2 kSize;
    kPosition.GetSize(kSize, false);
    EXPECT_EQ(kSize, NiPoint2(0.5f, 0.5f));

    // The flip maps each y to 1 - y, so top becomes 0.75 and bottom 0.25.
    ASSERT_TRUE(kPosition.FromVirtualPosition(kRectf, true));
    ExpectPosition(kPosition, ScreenPosition(0.25f, 0.75f, 0.75f, 0.25f));
    // With the flip flag the size stays positive. Without it, bottom minus top is -0.5.
    kPosition.GetSize(kSize, true);
    EXPECT_EQ(kSize, NiPoint2(0.5f, 0.5f));
    kPosition.GetSize(kSize, false);
    EXPECT_EQ(kSize, NiPoint2(0.5f, -0.5f));

    // Converting back with the flip undoes it and multiplies by the virtual resolution.
    ASSERT_TRUE(kPosition.ToVirtualPosition(true));
    ExpectPosition(kPosition, ScreenPosition(256.0f, 192.0f, 768.0f, 576.0f));

    // A given resolution replaces the virtual one, and results are not clamped: 768 / 512 = 1.5.
    ASSERT_TRUE(kPosition.FromVirtualPosition(kRect, NiPoint2(512.0f, 384.0f), false));
    ExpectPosition(kPosition, ScreenPosition(0.5f, 0.5f, 1.5f, 1.5f));
    // 256 / 2048 = 0.125. 192 / 1536 = 0.125 is flipped to 0.875, and 576 / 1536 = 0.375 is
    // flipped to 0.625.
    ASSERT_TRUE(kPosition.FromVirtualPosition(kRectf, NiPoint2(2048.0f, 1536.0f), true));
    ExpectPosition(kPosition, ScreenPosition(0.125f, 0.875f, 0.375f, 0.625f));
}

TEST_F(ScreenPositionTest, VirtualResolutionDrivesTheConversions)
{
    ScreenPosition::SetVirtualResolution(800.0f, 600.0f);
    ScreenPosition kPosition;
    // 150 / 600 = 0.25 and 400 / 800 = 0.5, and the point conversion uses the same virtual
    // resolution.
    ASSERT_TRUE(kPosition.FromVirtualPosition(Rectanglef{0.0f, 150.0f, 400.0f, 600.0f}, false));
    ExpectPosition(kPosition, ScreenPosition(0.0f, 0.25f, 0.5f, 1.0f));
    ASSERT_TRUE(kPosition.ToVirtualPosition(false));
    ExpectPosition(kPosition, ScreenPosition(0.0f, 150.0f, 400.0f, 600.0f));
    EXPECT_EQ(ScreenPosition::ConvertToNormalizedPoint(NiPoint2(400.0f, 150.0f), false),
              NiPoint2(0.5f, 0.25f));
}

TEST_F(ScreenPositionTest, NormalizedPoints)
{
    // y = 0 flipped is 1, and 512 / 1024 = 0.5.
    EXPECT_EQ(ScreenPosition::ConvertToNormalizedPoint(NiPoint2(512.0f, 0.0f), true), NiPoint2(0.5f, 1.0f));
    EXPECT_EQ(ScreenPosition::ConvertToNormalizedPoint(NiPoint2(512.0f, 192.0f), false),
              NiPoint2(0.5f, 0.25f));
    // With the given 100 by 100, 25 / 100 = 0.25 is flipped to 0.75.
    EXPECT_EQ(
        ScreenPosition::ConvertToNormalizedPoint(NiPoint2(50.0f, 25.0f), NiPoint2(100.0f, 100.0f), true),
        NiPoint2(0.5f, 0.75f));
}

TEST_F(ScreenPositionTest, CenterWithAndWithoutFlip)
{
    const ScreenPosition kPosition(0.25f, 0.75f, 0.75f, 0.25f);
    NiPoint2 kCenter;
    kPosition.GetCenter(kCenter, true);
    EXPECT_EQ(kCenter, NiPoint2(0.5f, 0.5f));
    // The unflipped center averages the edges: (0 + 0.5) / 2 = 0.25 and (0.2 + 0.6) / 2 = 0.4.
    const ScreenPosition kUnflipped(0.0f, 0.2f, 0.5f, 0.6f);
    kUnflipped.GetCenter(kCenter, false);
    EXPECT_FLOAT_EQ(kCenter.x, 0.25f);
    EXPECT_FLOAT_EQ(kCenter.y, 0.4f);
}

TEST_F(ScreenPositionTest, FromWindowClientRectangleIgnoresItsOrigin)
{
    ScreenPosition kPosition;
    // The client rectangle is 400 by 300, and its origin (50, 50) is not subtracted. So 100 / 400
    // = 0.25, 150 / 300 = 0.5 stays 0.5 when flipped, and 600 / 300 = 2 is flipped to -1.
    ASSERT_TRUE(kPosition.FromWindowPosition(RECT{100, 150, 300, 600}, RECT{50, 50, 450, 350}, true));
    ExpectPosition(kPosition, ScreenPosition(0.25f, 0.5f, 0.75f, -1.0f));
}

TEST_F(ScreenPositionTest, FromWindowAsksTheRegisteredProvider)
{
    // Runs only on POSIX, where the registered provider supplies client rectangles.
    ZIVURI_SKIP_UNLESS_POSIX("Windows answers for its own windows without a provider");
    ScreenPosition::SetClientRectProvider(&ClientOf800x600);
    ScreenPosition kPosition;
    // Against the provider's 800 by 600 client: 200 / 800 = 0.25 and 150 / 600 = 0.25. Success
    // logs nothing.
    ASSERT_TRUE(
        kPosition.FromWindowPosition(RECT{200, 150, 600, 450}, reinterpret_cast<HWND>(0x1234), false));
    ExpectPosition(kPosition, ScreenPosition(0.25f, 0.25f, 0.75f, 0.75f));
    EXPECT_TRUE(GetEntries().empty());

    const ScreenPosition kBefore = kPosition;
    // When the provider refuses the handle, the call fails, leaves the position as it was and logs
    // one error.
    EXPECT_FALSE(kPosition.FromWindowPosition(RECT{0, 0, 1, 1}, reinterpret_cast<HWND>(0x99), false));
    EXPECT_EQ(kPosition, kBefore);
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{Error(0, 3,
                                           "..\\..\\source\\ScreenPosition@112\n\tGetClientRect() "
                                           "failed returning 1400:\nInvalid window handle.\r\n\n")}));
}

TEST_F(ScreenPositionTest, FromWindowWithoutProviderFails)
{
    ZIVURI_SKIP_UNLESS_POSIX("Windows answers for its own windows without a provider");
    ScreenPosition kPosition(0.1f, 0.2f, 0.3f, 0.4f);
    // Without a provider the call fails, keeps the position and logs one error.
    EXPECT_FALSE(kPosition.FromWindowPosition(RECT{0, 0, 1, 1}, reinterpret_cast<HWND>(0x1234), true));
    EXPECT_EQ(kPosition, ScreenPosition(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(
        GetEntries(),
        (std::vector<LogEntry>{Error(0, 3,
                                     "..\\..\\source\\ScreenPosition@112\n\tGetClientRect() failed returning "
                                     "120:\nThis function is not supported on this system.\r\n\n")}));
}
