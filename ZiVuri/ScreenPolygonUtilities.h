#pragma once

#include "ScreenPosition.h"
#include "WindowTypes.h"
#include "ZiVuriExport.h"

#include <NiColorA.h>
#include <NiPointer.h>
#include <NiScreenPolygon.h>
#include <NiTexture.h>
#include <NiTexturingProperty.h>

#include <cstddef>

namespace korvo
{
// Screen polygons: a quad in normalised screen coordinates growing upwards (a null position is the whole
// screen), at the given depth, with its render properties attached: a texturing property (texture forms),
// a material, a vertex colour property, a z-buffer property that writes without testing, and an alpha
// property blending source alpha over inverse source alpha when asked. Each returns a new polygon that the
// caller takes over, or null.

// The texture (may be null) over the rectangle.
ZIVURI_API NiScreenPolygon* CreateScreenPolygon(NiTexture* pkTexture, const ScreenPosition* pkPosition,
                                                bool bAlphaBlend, NiTexturingProperty::FilterMode eFilterMode,
                                                float fDepth);
// The colour over the rectangle (no texture coordinates, no texturing property).
ZIVURI_API NiScreenPolygon* CreateScreenPolygon(const NiColorA& kColor, const ScreenPosition* pkPosition,
                                                bool bAlphaBlend, float fDepth);
// The image file as a texture over the rectangle; null, without a message, when the file cannot be opened.
ZIVURI_API NiScreenPolygon* CreateScreenPolygon(const char* pcFileName, const ScreenPosition* pkPosition,
                                                bool bAlphaBlend, NiTexturingProperty::FilterMode eFilterMode,
                                                float fDepth);
// The same with a rectangle in client pixels of the window.
ZIVURI_API NiScreenPolygon* CreateScreenPolygon(const char* pcFileName, HWND hWnd, const RECT& kRect,
                                                bool bAlphaBlend, NiTexturingProperty::FilterMode eFilterMode,
                                                float fDepth);
ZIVURI_API NiScreenPolygon* CreateScreenPolygon(NiTexture* pkTexture, HWND hWnd, const RECT& kRect,
                                                bool bAlphaBlend, NiTexturingProperty::FilterMode eFilterMode,
                                                float fDepth);
ZIVURI_API NiScreenPolygon* CreateScreenPolygon(const NiColorA& kColor, HWND hWnd, const RECT& kRect,
                                                bool bAlphaBlend, float fDepth);

// A null texture written as nullptr, which would otherwise fit the texture and the file forms alike.
ZIVURI_API NiScreenPolygon* CreateScreenPolygon(std::nullptr_t, const ScreenPosition* pkPosition,
                                                bool bAlphaBlend, NiTexturingProperty::FilterMode eFilterMode,
                                                float fDepth);
ZIVURI_API NiScreenPolygon* CreateScreenPolygon(std::nullptr_t, HWND hWnd, const RECT& kRect,
                                                bool bAlphaBlend, NiTexturingProperty::FilterMode eFilterMode,
                                                float fDepth);

// The image file over the whole screen. An image whose sides are not powers of two is copied into the top
// left corner of a texture whose sides are, and the polygon's texture coordinates show only the image.
ZIVURI_API NiPointer<NiScreenPolygon> CreateFullscreenPolygon(const char* pcFileName);
} // namespace korvo
