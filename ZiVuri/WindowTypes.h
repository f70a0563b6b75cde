#pragma once

#include <cstdint>

// The system's window record, declared where the system declares it, so that korvo::HWND is the very type
// of a Windows host's own window handles and they pass without a cast (no system header needed here).
struct HWND__;

namespace korvo
{
// An integer rectangle as the system's window interface gives it: left, top, right, bottom in pixels,
// 32-bit fields on every platform.
struct RECT
{
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// A point in pixels as the system's window interface gives it, 32-bit fields on every platform.
struct tagPOINT
{
    std::int32_t x;
    std::int32_t y;
};

// An opaque window handle.
typedef ::HWND__* HWND;

// A module (the executable or a loaded library), named by an address inside it as the system's module
// handle is; null means the executable.
typedef void* HINSTANCE;

// Where there is no window system of its own, the host tells the library a window's client rectangle:
// true with the rectangle filled in, false when the window is unknown.
typedef bool (*ClientRectProvider)(HWND hWnd, RECT& kClientRect);
} // namespace korvo
