// Built for Windows only: a host's own window handle reaches the library as it is.
#include "ScreenPosition.h"
#include "platform/Window.h"

#include <gtest/gtest.h>
#include <type_traits>
#include <windows.h>

static_assert(std::is_same_v<korvo::HWND, ::HWND>, "a system window handle is the library's window handle");

TEST(WindowHandle, SystemHandlePassesWithoutACast)
{
    const ::HWND hDesktop = ::GetDesktopWindow();
    ::RECT kSystem = {};
    ASSERT_TRUE(::GetClientRect(hDesktop, &kSystem));
    korvo::RECT kClient = {};
    ASSERT_TRUE(korvo::platform::WindowClientRect(hDesktop, kClient));
    EXPECT_EQ(kClient.left, kSystem.left);
    EXPECT_EQ(kClient.top, kSystem.top);
    EXPECT_EQ(kClient.right, kSystem.right);
    EXPECT_EQ(kClient.bottom, kSystem.bottom);

    // The whole client area, in the window's own size.
    korvo::ScreenPosition kPosition;
    ASSERT_TRUE(kPosition.FromWindowPosition(kClient, hDesktop, false));
    if (kSystem.right > 0 && kSystem.bottom > 0)
    {
        EXPECT_EQ(kPosition, korvo::ScreenPosition(0.0f, 0.0f, 1.0f, 1.0f));
    }
}
