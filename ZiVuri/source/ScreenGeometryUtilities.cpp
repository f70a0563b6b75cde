/*
 * Builds 2D screen rectangles on NiScreenGeometry. SetupScreenGeometry attaches an optional
 * texture, copies an optional four-entry colour array, builds four texture coordinates and adds
 * one rectangle element. The two CreateScreenGeometry overloads make the data and geometry
 * objects, or first load the texture from a file, and then delegate to it.
 * CreateFullscreenGeometry takes its texture and visible texture extent from a full-screen polygon
 * made by CreateFullscreenPolygon, so a padded image shows without its padding.
 */
#include "ScreenGeometryUtilities.h"

#include "Logger.h"
#include "ScreenPolygonUtilities.h"

#include <NiSourceTexture.h>
#include <NiTexturingProperty.h>

#include <memory>
#include <new>

namespace korvo
{
namespace
{
// The source name and numbers passed to Logger::OutOfMemory to tell each allocation failure apart.
const char* const SOURCE_NAME = "..\\..\\source\\ScreenGeometryUtilities";
constexpr unsigned int LINE_TEXTURING = 49;
constexpr unsigned int LINE_COLORS = 62;
constexpr unsigned int LINE_TEXTURE_COORDINATES = 74;
constexpr unsigned int LINE_GEOMETRY = 96;

constexpr unsigned int CORNERS = 4;
} // namespace

// Returns false when no geometry is given, on any failed allocation, when the rectangle cannot be
// added, or when the geometry data fails to update. pkColors, when given, must hold one colour per
// corner.
bool SetupScreenGeometry(NiScreenGeometry* pkGeometry, const ScreenPosition& kPosition, NiTexture* pkTexture,
                         const ScreenPosition& kTexturePosition, const NiColorA* pkColors)
{
    if (!pkGeometry)
    {
        Logger::LogError(0, 0, "SetupScreenGeometry() needs a geometry\n");
        return false;
    }
    // Positions are given as fractions of the screen, not pixels.
    pkGeometry->SetPixelAccurate(false);
    if (pkTexture)
    {
        NiPointer<NiTexturingProperty> spTexturing = new (std::nothrow) NiTexturingProperty;
        if (spTexturing)
        {
            spTexturing->SetBaseTexture(pkTexture);
            pkGeometry->AttachProperty(spTexturing);
        }
        // Attaching needs memory too.
        if (!spTexturing || pkGeometry->GetProperty(NiProperty::TEXTURING) != spTexturing)
        {
            Logger::OutOfMemory(SOURCE_NAME, LINE_TEXTURING);
            return false;
        }
    }
    // The engine frees the arrays it is given with delete[]; until it has them they are ours.
    std::unique_ptr<NiColorA[]> spColors;
    // Null colours pass a null array to the engine, so the rectangle gets no per-corner colours.
    if (pkColors)
    {
        spColors.reset(new (std::nothrow) NiColorA[CORNERS]);
        if (!spColors)
        {
            Logger::OutOfMemory(SOURCE_NAME, LINE_COLORS);
            return false;
        }
        for (unsigned int ui = 0; ui < CORNERS; ++ui)
            spColors[ui] = pkColors[ui];
    }
    std::unique_ptr<NiPoint2[]> spTextures(new (std::nothrow) NiPoint2[CORNERS]);
    if (!spTextures)
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_TEXTURE_COORDINATES);
        return false;
    }
    // Corner order is top left, bottom left, bottom right, top right, which is the same order
    // QuadVertices uses for polygons.
    spTextures[0] = NiPoint2(kTexturePosition.m_Left, kTexturePosition.m_Top);
    spTextures[1] = NiPoint2(kTexturePosition.m_Left, kTexturePosition.m_Bottom);
    spTextures[2] = NiPoint2(kTexturePosition.m_Right, kTexturePosition.m_Bottom);
    spTextures[3] = NiPoint2(kTexturePosition.m_Right, kTexturePosition.m_Top);

    // The geometry takes the arrays over, and frees them when it has no room for the rectangle.
    const int iElement = pkGeometry->AddScreenElementRect(
        kPosition.m_Left, kPosition.m_Top, kPosition.m_Right - kPosition.m_Left,
        kPosition.m_Bottom - kPosition.m_Top, spColors.release(), spTextures.release(), 1);
    // The data update runs even when the element was refused, and either failure gives false.
    return pkGeometry->UpdateGeometryData() && iElement >= 0;
}

NiPointer<NiScreenGeometry> CreateScreenGeometry(const ScreenPosition& kPosition, NiTexture* pkTexture,
                                                 const ScreenPosition& kTexturePosition,
                                                 const NiColorA* pkColors)
{
    NiPointer<NiScreenGeometryData> spData = new (std::nothrow) NiScreenGeometryData;
    // The geometry is only made when its data exists. Either failure is reported as one
    // out-of-memory event.
    NiPointer<NiScreenGeometry> spGeometry = spData ? new (std::nothrow) NiScreenGeometry(spData) : nullptr;
    if (!spGeometry)
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_GEOMETRY);
        return nullptr;
    }
    // On failure the reference held in spGeometry is dropped on return.
    if (!SetupScreenGeometry(spGeometry, kPosition, pkTexture, kTexturePosition, pkColors))
        return nullptr;
    return spGeometry;
}

NiPointer<NiScreenGeometry> CreateScreenGeometry(const char* pcFileName, const ScreenPosition& kPosition,
                                                 const ScreenPosition& kTexturePosition,
                                                 const NiColorA* pkColors)
{
    NiPointer<NiSourceTexture> spTexture =
        NiSourceTexture::Create(pcFileName, NiSourceTexture::ms_kDefaultPrefs, false);
    if (!spTexture)
        return nullptr;
    return CreateScreenGeometry(kPosition, spTexture, kTexturePosition, pkColors);
}

NiPointer<NiScreenGeometry> CreateFullscreenGeometry(const char* pcFileName)
{
    // The polygon path does the loading and padding. Only its texture and texture coordinates are
    // kept here.
    NiPointer<NiScreenPolygon> spPolygon = CreateFullscreenPolygon(pcFileName);
    if (!spPolygon || !spPolygon->GetPropertyState() || !spPolygon->GetTextures())
        return nullptr;
    NiTexturingProperty* pkTexturing = spPolygon->GetPropertyState()->GetTexturing();
    NiTexture* pkTexture = pkTexturing ? pkTexturing->GetBaseTexture() : nullptr;
    if (!pkTexture)
        return nullptr;
    // The third corner's coordinates: the visible part of a padded image.
    const NiPoint2 kVisible = spPolygon->GetTextures()[2];
    return CreateScreenGeometry(ScreenPosition::FULLSCREEN, pkTexture,
                                ScreenPosition(0.0f, 0.0f, kVisible.x, kVisible.y), nullptr);
}
} // namespace korvo
