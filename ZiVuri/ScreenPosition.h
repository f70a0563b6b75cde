#pragma once

#include "Rectanglef.h"
#include "WindowTypes.h"
#include "ZiVuriExport.h"

#include <NiPoint2.h>

namespace korvo
{
// A screen rectangle in normalised coordinates, 0 to 1 across the screen on both axes. Layouts are
// written against a virtual resolution and converted. With the flip flag a vertical value v becomes
// 1 - v, so that normalised coordinates grow upwards as screen-space geometry expects.
class ZIVURI_API ScreenPosition
{
public:
    static const ScreenPosition ZERO;
    static const ScreenPosition ONE;
    static const ScreenPosition FULLSCREEN;

    constexpr ScreenPosition() : m_Left(0.0f), m_Top(0.0f), m_Right(0.0f), m_Bottom(0.0f) {}
    constexpr ScreenPosition(float fLeft, float fTop, float fRight, float fBottom)
        : m_Left(fLeft), m_Top(fTop), m_Right(fRight), m_Bottom(fBottom)
    {
    }
    // A rectangle of that width and height at the top left.
    constexpr ScreenPosition(float fWidth, float fHeight)
        : m_Left(0.0f), m_Top(0.0f), m_Right(fWidth), m_Bottom(fHeight)
    {
    }

    bool operator==(const ScreenPosition& kOther) const
    {
        return m_Left == kOther.m_Left && m_Top == kOther.m_Top && m_Right == kOther.m_Right &&
               m_Bottom == kOther.m_Bottom;
    }
    bool operator!=(const ScreenPosition& kOther) const { return !(*this == kOther); }

    static const NiPoint2& GetVirtualResolution() { return ms_VirtualResolution; }
    static void GetVirtualResolution(float& fWidth, float& fHeight);
    static void SetVirtualResolution(const NiPoint2& kResolution) { ms_VirtualResolution = kResolution; }
    static void SetVirtualResolution(float fWidth, float fHeight);
    static const NiPoint2& GetRealResolution() { return ms_RealResolution; }
    static void GetRealResolution(float& fWidth, float& fHeight);
    static void SetRealResolution(const NiPoint2& kResolution) { ms_RealResolution = kResolution; }
    static void SetRealResolution(float fWidth, float fHeight);

    // Answers the client rectangle of a window on systems without windows of their own.
    static void SetClientRectProvider(ClientRectProvider pfnProvider);

    static NiPoint2 ConvertToNormalizedPoint(const NiPoint2& kPoint, bool bFlip);
    static NiPoint2 ConvertToNormalizedPoint(const NiPoint2& kPoint, const NiPoint2& kResolution, bool bFlip);

    // From client pixels of a window; false (and unchanged) when its client rectangle is not to be had.
    bool FromWindowPosition(const RECT& kRect, HWND hWnd, bool bFlip);
    bool FromWindowPosition(const RECT& kRect, const RECT& kClientRect, bool bFlip);
    bool FromVirtualPosition(const RECT& kRect, const NiPoint2& kResolution, bool bFlip);
    bool FromVirtualPosition(const Rectanglef& kRect, const NiPoint2& kResolution, bool bFlip);
    bool FromVirtualPosition(const RECT& kRect, bool bFlip);
    bool FromVirtualPosition(const Rectanglef& kRect, bool bFlip);

    // From normalised coordinates to virtual pixels, in place.
    bool ToVirtualPosition(bool bFlip);

    void GetCenter(NiPoint2& kCenter, bool bFlip) const;
    void GetSize(NiPoint2& kSize, bool bFlip) const;

    float m_Left;
    float m_Top;
    float m_Right;
    float m_Bottom;

    // Both 1024 x 768 when the library is loaded.
    static NiPoint2 ms_VirtualResolution;
    static NiPoint2 ms_RealResolution;

private:
    void FromPixels(float fLeft, float fTop, float fRight, float fBottom, float fWidth, float fHeight,
                    bool bFlip);
};
} // namespace korvo
