/*
 * Converts rectangles between pixel coordinates and normalised 0 to 1 fractions, either against a
 * window's client area or against a virtual resolution. The optional flip measures y upwards from
 * the bottom. The virtual and real resolutions are static and shared by every instance, default to
 * 1024x768, and are changed only by their setters. FromPixels does the arithmetic for every From*
 * conversion, and ToVirtualPosition maps back against the virtual resolution.
 */
#include "ScreenPosition.h"

#include "Logger.h"
#include "platform/Error.h"
#include "platform/Window.h"

namespace korvo
{
namespace
{
// The source name and number given to the logger when the client rectangle cannot be read.
const char* const SOURCE_NAME = "..\\..\\source\\ScreenPosition";
constexpr unsigned int LINE_GET_CLIENT_RECT = 112;
} // namespace

const ScreenPosition ScreenPosition::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const ScreenPosition ScreenPosition::ONE(1.0f, 1.0f, 1.0f, 1.0f);
const ScreenPosition ScreenPosition::FULLSCREEN(0.0f, 0.0f, 1.0f, 1.0f);

NiPoint2 ScreenPosition::ms_VirtualResolution(1024.0f, 768.0f);
NiPoint2 ScreenPosition::ms_RealResolution(1024.0f, 768.0f);

void ScreenPosition::GetVirtualResolution(float& fWidth, float& fHeight)
{
    fWidth = ms_VirtualResolution.x;
    fHeight = ms_VirtualResolution.y;
}

void ScreenPosition::SetVirtualResolution(float fWidth, float fHeight)
{
    ms_VirtualResolution = NiPoint2(fWidth, fHeight);
}

void ScreenPosition::GetRealResolution(float& fWidth, float& fHeight)
{
    fWidth = ms_RealResolution.x;
    fHeight = ms_RealResolution.y;
}

void ScreenPosition::SetRealResolution(float fWidth, float fHeight)
{
    ms_RealResolution = NiPoint2(fWidth, fHeight);
}

// The provider is handed to the platform layer, which answers platform::WindowClientRect.
void ScreenPosition::SetClientRectProvider(ClientRectProvider pfnProvider)
{
    platform::WindowSetClientRectProvider(pfnProvider);
}

NiPoint2 ScreenPosition::ConvertToNormalizedPoint(const NiPoint2& kPoint, bool bFlip)
{
    return ConvertToNormalizedPoint(kPoint, ms_VirtualResolution, bFlip);
}

NiPoint2 ScreenPosition::ConvertToNormalizedPoint(const NiPoint2& kPoint, const NiPoint2& kResolution,
                                                  bool bFlip)
{
    // Example at 1024x768: (512, 192) gives (0.5, 0.25), and (0.5, 0.75) when flipped.
    const float fY = kPoint.y / kResolution.y;
    return NiPoint2(kPoint.x / kResolution.x, bFlip ? 1.0f - fY : fY);
}

void ScreenPosition::FromPixels(float fLeft, float fTop, float fRight, float fBottom, float fWidth,
                                float fHeight, bool bFlip)
{
    // Example at 1024x768: (256, 192, 768, 576) gives left 0.25, top 0.25, right 0.75 and bottom
    // 0.75. Flipped, top becomes 0.75 and bottom 0.25, so top lies above bottom.
    m_Left = fLeft / fWidth;
    m_Right = fRight / fWidth;
    m_Top = fTop / fHeight;
    m_Bottom = fBottom / fHeight;
    if (bFlip)
    {
        m_Top = 1.0f - m_Top;
        m_Bottom = 1.0f - m_Bottom;
    }
}

bool ScreenPosition::FromWindowPosition(const RECT& kRect, HWND hWnd, bool bFlip)
{
    RECT kClientRect = {0, 0, 0, 0};
    if (!platform::WindowClientRect(hWnd, kClientRect))
    {
        Logger::SystemError(SOURCE_NAME, LINE_GET_CLIENT_RECT, "GetClientRect", platform::ErrorGetLast());
        return false;
    }
    return FromWindowPosition(kRect, kClientRect, bFlip);
}

bool ScreenPosition::FromWindowPosition(const RECT& kRect, const RECT& kClientRect, bool bFlip)
{
    // Subtracting in 64 bits means that extreme LONG edges cannot overflow the difference.
    const float fWidth = float(std::int64_t(kClientRect.right) - kClientRect.left);
    const float fHeight = float(std::int64_t(kClientRect.bottom) - kClientRect.top);
    FromPixels(float(kRect.left), float(kRect.top), float(kRect.right), float(kRect.bottom), fWidth, fHeight,
               bFlip);
    return true;
}

bool ScreenPosition::FromVirtualPosition(const RECT& kRect, const NiPoint2& kResolution, bool bFlip)
{
    FromPixels(float(kRect.left), float(kRect.top), float(kRect.right), float(kRect.bottom), kResolution.x,
               kResolution.y, bFlip);
    return true;
}

bool ScreenPosition::FromVirtualPosition(const Rectanglef& kRect, const NiPoint2& kResolution, bool bFlip)
{
    FromPixels(kRect.left, kRect.top, kRect.right, kRect.bottom, kResolution.x, kResolution.y, bFlip);
    return true;
}

bool ScreenPosition::FromVirtualPosition(const RECT& kRect, bool bFlip)
{
    return FromVirtualPosition(kRect, ms_VirtualResolution, bFlip);
}

bool ScreenPosition::FromVirtualPosition(const Rectanglef& kRect, bool bFlip)
{
    return FromVirtualPosition(kRect, ms_VirtualResolution, bFlip);
}

// This reverses FromVirtualPosition against the current virtual resolution. Example at 1024x768: a
// flipped top of 0.75 becomes (1 - 0.75) * 768 = 192.
bool ScreenPosition::ToVirtualPosition(bool bFlip)
{
    const float fWidth = ms_VirtualResolution.x;
    const float fHeight = ms_VirtualResolution.y;
    m_Left *= fWidth;
    m_Right *= fWidth;
    if (bFlip)
    {
        m_Top = (1.0f - m_Top) * fHeight;
        m_Bottom = (1.0f - m_Bottom) * fHeight;
    }
    else
    {
        m_Top *= fHeight;
        m_Bottom *= fHeight;
    }
    return true;
}

void ScreenPosition::GetCenter(NiPoint2& kCenter, bool bFlip) const
{
    kCenter.x = m_Left + (m_Right - m_Left) * 0.5f;
    // When flipped, top lies above bottom, so the middle is measured up from the bottom. Example:
    // top 0.75 and bottom 0.25 give 0.5.
    kCenter.y = bFlip ? m_Bottom + 0.5f * (m_Top - m_Bottom) : m_Top + 0.5f * (m_Bottom - m_Top);
}

void ScreenPosition::GetSize(NiPoint2& kSize, bool bFlip) const
{
    kSize.x = m_Right - m_Left;
    // The flip keeps the height positive when top holds the larger value.
    kSize.y = bFlip ? m_Top - m_Bottom : m_Bottom - m_Top;
}
} // namespace korvo
