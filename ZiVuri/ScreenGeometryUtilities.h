#pragma once

#include "ScreenPosition.h"
#include "ZiVuriExport.h"

#include <NiColorA.h>
#include <NiPointer.h>
#include <NiScreenGeometry.h>
#include <NiTexture.h>

namespace korvo
{
// Adds to the geometry (made normalised, not pixel accurate) a rectangle of the screen showing the texture
// rectangle of the texture (may be null: no texturing property), with four vertex colours (top left,
// bottom left, bottom right, top right) or none. False when memory runs out.
ZIVURI_API bool SetupScreenGeometry(NiScreenGeometry* pkGeometry, const ScreenPosition& kPosition,
                                    NiTexture* pkTexture, const ScreenPosition& kTexturePosition,
                                    const NiColorA* pkColors);
// The same on new geometry; null on failure.
ZIVURI_API NiPointer<NiScreenGeometry> CreateScreenGeometry(const ScreenPosition& kPosition,
                                                            NiTexture* pkTexture,
                                                            const ScreenPosition& kTexturePosition,
                                                            const NiColorA* pkColors);
// With a texture of the image file; null when the file cannot be opened.
ZIVURI_API NiPointer<NiScreenGeometry> CreateScreenGeometry(const char* pcFileName,
                                                            const ScreenPosition& kPosition,
                                                            const ScreenPosition& kTexturePosition,
                                                            const NiColorA* pkColors);
// The image file over the whole screen, padded as CreateFullscreenPolygon pads it.
ZIVURI_API NiPointer<NiScreenGeometry> CreateFullscreenGeometry(const char* pcFileName);
} // namespace korvo
