/*
 * Builds four-vertex NiScreenPolygon quads, textured, plain-coloured or loaded from a file, at a
 * normalised position, at a window rectangle, or across the whole screen. Each builder lays out
 * the quad vertices, makes the polygon, attaches a texturing property when it has a texture, and
 * then attaches the shared material, vertex-colour, z-buffer and alpha properties. The HWND
 * overloads turn a window rectangle into a normalised position first, and the nullptr_t overloads
 * forward to the texture overloads. CreateFullscreenPolygon pads images whose sides are not powers
 * of two and shrinks the texture coordinates so that only the original image is shown.
 */
#include "ScreenPolygonUtilities.h"

#include "Logger.h"
#include "platform/Error.h"
#include "platform/Window.h"

#include <NiAlphaProperty.h>
#include <NiImageConverter.h>
#include <NiMaterialProperty.h>
#include <NiPixelData.h>
#include <NiSourceTexture.h>
#include <NiVertexColorProperty.h>
#include <NiZBufferProperty.h>

#include <cstring>
#include <new>

namespace korvo
{
namespace
{
// The source names and numbers passed to the logger to tell the failure points apart.
const char* const SOURCE_NAME = "..\\..\\source\\ScreenPolygonUtilities";
const char* const WINDOW_SOURCE_NAME = "..\\..\\source\\ScreenPosition";
constexpr unsigned int LINE_PADDED_PIXELS = 74;
constexpr unsigned int LINE_GET_CLIENT_RECT = 112;

constexpr unsigned short QUAD_VERTICES = 4;
constexpr unsigned short ZBUFFER_TEST_BIT = 1;
constexpr unsigned short ZBUFFER_WRITE_BIT = 2;
constexpr unsigned short ALPHA_BLEND_BIT = 1;
// Clearing the first mask and setting the second leaves source blend 6 and destination blend 7.
constexpr unsigned short ALPHA_BLEND_CLEAR_MASK = 0x0312;
constexpr unsigned short ALPHA_BLEND_SET_MASK = 0x00EC;

constexpr NiTexturingProperty::FilterMode FULLSCREEN_FILTER = static_cast<NiTexturingProperty::FilterMode>(2);
constexpr float FULLSCREEN_DEPTH = 0.1f;

// Both file-loading paths use these same preferences, so textures made from files and from padded
// pixel data are requested the same way.
NiTexture::FormatPrefs PolygonTexturePrefs()
{
    return NiTexture::FormatPrefs(static_cast<NiTexture::FormatPrefs::PixelLayout>(6),
                                  static_cast<NiTexture::FormatPrefs::MipFlag>(0),
                                  static_cast<NiTexture::FormatPrefs::AlphaFormat>(0));
}

// Vertex 0 top left, 1 bottom left, 2 bottom right, 3 top right, in coordinates growing upwards.
void QuadVertices(const ScreenPosition* pkPosition, float fDepth, NiPoint3 akVertices[QUAD_VERTICES])
{
    // Without a position the quad spans the whole screen. Top is 1 and bottom is 0 because y grows
    // upwards.
    const ScreenPosition kPosition = pkPosition ? *pkPosition : ScreenPosition(0.0f, 1.0f, 1.0f, 0.0f);
    akVertices[0] = NiPoint3(kPosition.m_Left, kPosition.m_Top, fDepth);
    akVertices[1] = NiPoint3(kPosition.m_Left, kPosition.m_Bottom, fDepth);
    akVertices[2] = NiPoint3(kPosition.m_Right, kPosition.m_Bottom, fDepth);
    akVertices[3] = NiPoint3(kPosition.m_Right, kPosition.m_Top, fDepth);
}

// Texture corners in the vertex order above, so an unpadded texture fills the whole quad.
const NiPoint2 QUAD_TEXTURES[QUAD_VERTICES] = {NiPoint2(0.0f, 0.0f), NiPoint2(0.0f, 1.0f),
                                               NiPoint2(1.0f, 1.0f), NiPoint2(1.0f, 0.0f)};

NiScreenPolygon* NewPolygon(const NiPoint3* pkVertices, const NiPoint2* pkTextures)
{
    NiScreenPolygon* pkPolygon =
        new (std::nothrow) NiScreenPolygon(QUAD_VERTICES, pkVertices, pkTextures, nullptr);
    // A polygon that did not take all four vertices is released through its reference count by the
    // smart pointer going out of scope, and is reported like a failed allocation.
    if (pkPolygon && pkPolygon->GetVertexCount() != QUAD_VERTICES)
    {
        NiPointer<NiScreenPolygon> spDrop = pkPolygon;
        pkPolygon = nullptr;
    }
    if (!pkPolygon)
        Logger::LogError(0, 0, "NiScreenPolygon() failed\n");
    return pkPolygon;
}

// The properties every screen polygon gets after its texturing property; one that cannot be allocated is
// left out.
void AttachCommonProperties(NiScreenPolygon* pkPolygon, const NiColor& kColor, float fAlpha, bool bAlphaBlend)
{
    if (NiMaterialProperty* pkMaterial = new (std::nothrow) NiMaterialProperty)
    {
        pkMaterial->SetAmbientColor(kColor);
        pkMaterial->SetDiffuseColor(kColor);
        pkMaterial->SetSpecularColor(NiColor::BLACK);
        pkMaterial->SetEmittance(kColor);
        pkMaterial->SetAlpha(fAlpha);
        pkPolygon->AttachProperty(pkMaterial);
    }
    if (NiVertexColorProperty* pkVertexColor = new (std::nothrow) NiVertexColorProperty)
    {
        pkVertexColor->SetSourceMode(static_cast<NiVertexColorProperty::SourceVertexMode>(0));
        pkVertexColor->SetLightingMode(static_cast<NiVertexColorProperty::LightingMode>(0));
        pkPolygon->AttachProperty(pkVertexColor);
    }
    if (NiZBufferProperty* pkZBuffer = new (std::nothrow) NiZBufferProperty)
    {
        // Depth testing is off and depth writing is on, so the quad draws over whatever is already
        // on screen.
        pkZBuffer->SetBit(false, ZBUFFER_TEST_BIT);
        pkZBuffer->SetBit(true, ZBUFFER_WRITE_BIT);
        pkPolygon->AttachProperty(pkZBuffer);
    }
    if (NiAlphaProperty* pkAlpha = new (std::nothrow) NiAlphaProperty)
    {
        // Blending is enabled first. The mask pair then rewrites the blend-function bits.
        if (bAlphaBlend)
        {
            pkAlpha->SetBit(true, ALPHA_BLEND_BIT);
            pkAlpha->SetBit(false, ALPHA_BLEND_CLEAR_MASK);
            pkAlpha->SetBit(true, ALPHA_BLEND_SET_MASK);
        }
        else
        {
            pkAlpha->SetBit(false, ALPHA_BLEND_BIT);
        }
        pkPolygon->AttachProperty(pkAlpha);
    }
}

// The client rectangle of the window as a normalised position growing upwards; false (reported) when the
// system has no answer or the client area is empty.
bool WindowPosition(HWND hWnd, const RECT& kRect, ScreenPosition& kPosition)
{
    // This reads the client rectangle like ScreenPosition::FromWindowPosition(RECT, HWND), but it
    // also rejects an empty client area before dividing.
    RECT kClientRect = {0, 0, 0, 0};
    if (!platform::WindowClientRect(hWnd, kClientRect))
    {
        Logger::SystemError(WINDOW_SOURCE_NAME, LINE_GET_CLIENT_RECT, "GetClientRect",
                            platform::ErrorGetLast());
        return false;
    }
    // An empty client area would divide by zero and place the polygon nowhere.
    if (kClientRect.right <= kClientRect.left || kClientRect.bottom <= kClientRect.top)
    {
        Logger::LogError(0, 0, "The window's client area is empty: no screen polygon\n");
        return false;
    }
    // The result is flipped. Example: with an 800x600 client area, the rect (0, 0, 400, 300) gives
    // left 0, right 0.5, top 1 and bottom 0.5.
    return kPosition.FromWindowPosition(kRect, kClientRect, true);
}

bool IsPowerOfTwo(unsigned int uiValue)
{
    // v & (v - 1) clears the lowest set bit, so the result is zero only when a single bit was set.
    // Zero is excluded explicitly.
    return uiValue != 0 && (uiValue & (uiValue - 1)) == 0;
}

// The side itself when it is a power of two, else the next power of two above it.
unsigned int PaddedSide(unsigned int uiSide)
{
    if (IsPowerOfTwo(uiSide))
        return uiSide;
    // Example: 600 has its highest bit at position 9 (512), so the result is 1 << 10 = 1024. A
    // side of 0 gives 2.
    unsigned int uiHighestBit = 0;
    while ((uiSide >> (uiHighestBit + 1)) != 0)
        ++uiHighestBit;
    return 1u << (uiHighestBit + 1);
}

// The image in the top left corner of new pixel data of the padded sides; null (reported) when it cannot
// be made.
NiPointer<NiPixelData> PadImage(NiPixelData* pkImage, unsigned int uiWidth, unsigned int uiHeight,
                                const char* pcFileName)
{
    const NiPixelFormat& kFormat = pkImage->GetPixelFormat();
    // Only these two uncompressed layouts are copied byte by byte. Any other layout is rejected.
    if (kFormat != NiPixelFormat::RGB24 && kFormat != NiPixelFormat::RGBA32)
    {
        Logger::LogError(0, 0, "Failed to convert a compressed image: %s\n", pcFileName);
        return nullptr;
    }
    NiPointer<NiPixelData> spPadded = new (std::nothrow) NiPixelData(uiWidth, uiHeight, kFormat, 1);
    if (!spPadded || !spPadded->GetPixels())
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_PADDED_PIXELS);
        return nullptr;
    }
    // Both images share one stride, so a source row is copied whole to the start of a wider target
    // row. Example: 800 RGBA32 pixels make 3200 bytes in a row of 4096. Padding bytes keep
    // whatever the new pixel data holds.
    const std::size_t uiStride = pkImage->GetPixelStride();
    const std::size_t uiSourceRow = pkImage->GetWidth() * uiStride;
    const std::size_t uiTargetRow = uiWidth * uiStride;
    const unsigned char* pucSource = pkImage->GetPixels();
    unsigned char* pucTarget = spPadded->GetPixels();
    for (unsigned int uiRow = 0; uiRow < pkImage->GetHeight(); ++uiRow)
        std::memcpy(pucTarget + uiRow * uiTargetRow, pucSource + uiRow * uiSourceRow, uiSourceRow);
    return spPadded;
}
} // namespace

// A null texture still gets a texturing property, only without a base texture. If that property
// cannot be allocated, the polygon is returned without it.
NiScreenPolygon* CreateScreenPolygon(NiTexture* pkTexture, const ScreenPosition* pkPosition, bool bAlphaBlend,
                                     NiTexturingProperty::FilterMode eFilterMode, float fDepth)
{
    NiPoint3 akVertices[QUAD_VERTICES];
    QuadVertices(pkPosition, fDepth, akVertices);
    NiScreenPolygon* pkPolygon = NewPolygon(akVertices, QUAD_TEXTURES);
    if (!pkPolygon)
        return nullptr;
    if (NiTexturingProperty* pkTexturing = new (std::nothrow) NiTexturingProperty)
    {
        if (pkTexture)
            pkTexturing->SetBaseTexture(pkTexture);
        pkTexturing->SetBaseClampMode(static_cast<NiTexturingProperty::ClampMode>(0));
        pkTexturing->SetBaseFilterMode(eFilterMode);
        pkPolygon->AttachProperty(pkTexturing);
    }
    AttachCommonProperties(pkPolygon, NiColor::WHITE, 1.0f, bAlphaBlend);
    return pkPolygon;
}

// No texture coordinates are given and no texturing property is attached. The colour's alpha
// becomes the material alpha.
NiScreenPolygon* CreateScreenPolygon(const NiColorA& kColor, const ScreenPosition* pkPosition,
                                     bool bAlphaBlend, float fDepth)
{
    NiPoint3 akVertices[QUAD_VERTICES];
    QuadVertices(pkPosition, fDepth, akVertices);
    NiScreenPolygon* pkPolygon = NewPolygon(akVertices, nullptr);
    if (!pkPolygon)
        return nullptr;
    AttachCommonProperties(pkPolygon, NiColor(kColor.r, kColor.g, kColor.b), kColor.a, bAlphaBlend);
    return pkPolygon;
}

NiScreenPolygon* CreateScreenPolygon(const char* pcFileName, const ScreenPosition* pkPosition,
                                     bool bAlphaBlend, NiTexturingProperty::FilterMode eFilterMode,
                                     float fDepth)
{
    NiTexture::FormatPrefs kPrefs = PolygonTexturePrefs();
    NiPointer<NiSourceTexture> spTexture = NiSourceTexture::Create(pcFileName, kPrefs, false);
    if (!spTexture)
        return nullptr;
    // The source pixels are loaded now if creating the texture did not load them.
    if (!spTexture->GetSourcePixelData())
        spTexture->LoadPixelDataFromFile();
    return CreateScreenPolygon(static_cast<NiTexture*>(spTexture), pkPosition, bAlphaBlend, eFilterMode,
                               fDepth);
}

NiScreenPolygon* CreateScreenPolygon(const char* pcFileName, HWND hWnd, const RECT& kRect, bool bAlphaBlend,
                                     NiTexturingProperty::FilterMode eFilterMode, float fDepth)
{
    ScreenPosition kPosition;
    if (!WindowPosition(hWnd, kRect, kPosition))
        return nullptr;
    return CreateScreenPolygon(pcFileName, &kPosition, bAlphaBlend, eFilterMode, fDepth);
}

NiScreenPolygon* CreateScreenPolygon(NiTexture* pkTexture, HWND hWnd, const RECT& kRect, bool bAlphaBlend,
                                     NiTexturingProperty::FilterMode eFilterMode, float fDepth)
{
    ScreenPosition kPosition;
    if (!WindowPosition(hWnd, kRect, kPosition))
        return nullptr;
    return CreateScreenPolygon(pkTexture, &kPosition, bAlphaBlend, eFilterMode, fDepth);
}

NiScreenPolygon* CreateScreenPolygon(const NiColorA& kColor, HWND hWnd, const RECT& kRect, bool bAlphaBlend,
                                     float fDepth)
{
    ScreenPosition kPosition;
    if (!WindowPosition(hWnd, kRect, kPosition))
        return nullptr;
    return CreateScreenPolygon(kColor, &kPosition, bAlphaBlend, fDepth);
}

// A literal nullptr would fit both the NiTexture* and the const char* overloads. This overload
// picks the texture form and avoids the ambiguity.
NiScreenPolygon* CreateScreenPolygon(std::nullptr_t, const ScreenPosition* pkPosition, bool bAlphaBlend,
                                     NiTexturingProperty::FilterMode eFilterMode, float fDepth)
{
    return CreateScreenPolygon(static_cast<NiTexture*>(nullptr), pkPosition, bAlphaBlend, eFilterMode,
                               fDepth);
}

NiScreenPolygon* CreateScreenPolygon(std::nullptr_t, HWND hWnd, const RECT& kRect, bool bAlphaBlend,
                                     NiTexturingProperty::FilterMode eFilterMode, float fDepth)
{
    return CreateScreenPolygon(static_cast<NiTexture*>(nullptr), hWnd, kRect, bAlphaBlend, eFilterMode,
                               fDepth);
}

NiPointer<NiScreenPolygon> CreateFullscreenPolygon(const char* pcFileName)
{
    // The name is only used in log messages, so a null file name can still be reported.
    const char* pcName = pcFileName ? pcFileName : "(null)";
    NiPointer<NiPixelData> spImage =
        pcFileName ? NiImageConverter::GetImageConverter()->ReadImageFile(pcFileName, nullptr) : nullptr;
    if (!spImage)
    {
        Logger::LogError(0, 0, "Failed to load image \"%s\"\n", pcName);
        return nullptr;
    }
    const unsigned int uiWidth = spImage->GetWidth();
    const unsigned int uiHeight = spImage->GetHeight();
    const unsigned int uiPaddedWidth = PaddedSide(uiWidth);
    const unsigned int uiPaddedHeight = PaddedSide(uiHeight);
    // Example: 800x600 pads to 1024x1024, and 512x512 needs no padding.
    const bool bPadded = uiPaddedWidth != uiWidth || uiPaddedHeight != uiHeight;
    if (bPadded)
    {
        spImage = PadImage(spImage, uiPaddedWidth, uiPaddedHeight, pcName);
        if (!spImage)
            return nullptr;
    }

    NiTexture::FormatPrefs kPrefs = PolygonTexturePrefs();
    NiPointer<NiSourceTexture> spTexture = NiSourceTexture::Create(spImage, kPrefs);
    if (!spTexture)
    {
        Logger::LogError(0, 0, "Failed to create texture from file \"%s\"\n", pcName);
        return nullptr;
    }
    // The default full-screen position is used, with no blending, a fixed filter mode and depth
    // 0.1.
    NiPointer<NiScreenPolygon> spPolygon = CreateScreenPolygon(static_cast<NiTexture*>(spTexture), nullptr,
                                                               false, FULLSCREEN_FILTER, FULLSCREEN_DEPTH);
    if (!spPolygon)
    {
        Logger::LogError(0, 0, "Failed to create the screen polygon from file \"%s\"\n", pcName);
        return nullptr;
    }
    // The texture corners are scaled to the image's share of the padded texture. Example: 800x600
    // in 1024x1024 gives u = 0.78125 and v = 0.5859375.
    if (bPadded)
    {
        const float fU = static_cast<float>(uiWidth) / static_cast<float>(uiPaddedWidth);
        const float fV = static_cast<float>(uiHeight) / static_cast<float>(uiPaddedHeight);
        NiPoint2* pkTextures = spPolygon->GetTextures();
        pkTextures[0] = NiPoint2(0.0f, 0.0f);
        pkTextures[1] = NiPoint2(0.0f, fV);
        pkTextures[2] = NiPoint2(fU, fV);
        pkTextures[3] = NiPoint2(fU, 0.0f);
    }
    return spPolygon;
}
} // namespace korvo
