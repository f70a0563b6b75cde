/*
 * Draws screen polygons and screen geometry in software into an RGBA buffer with 8 bits per
 * channel, and can write that buffer as a PNG. Each draw builds a Shader from the object's
 * properties: the material and vertex colour properties give vertex colours, the texturing
 * property gives a TextureSampler over the base texture's pixels, and the alpha property decides
 * testing and blending. Objects are split into triangles, which DrawTriangle fills pixel by pixel
 * with edge functions and barycentric interpolation. Compressed textures are read texel by texel
 * through BlockDecoder.
 */
#include "NiScreenRasterizer.h"

#include "NiFile.h"
#include "NiPixelData.h"
#include "NiPropertyState.h"
#include "NiScreenGeometry.h"
#include "NiScreenPolygon.h"
#include "NiSourceTexture.h"
#include "NiStbImageWrite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace
{
// Bytes per pixel in the target buffer and in the PNG output: red, green, blue and alpha.
constexpr unsigned int CHANNELS = 4;

// Not-a-number counts as 0.
float Clamp01(float fValue)
{
    return fValue > 0.0f ? (fValue < 1.0f ? fValue : 1.0f) : 0.0f;
}

unsigned char ToByte(float fValue)
{
    // Rounds to nearest; for example, 0.5 · 255 = 127.5 becomes 128.
    return static_cast<unsigned char>(std::lround(Clamp01(fValue) * 255.0f));
}

NiColorA FromBytes(const unsigned char* pucRGBA)
{
    return NiColorA(pucRGBA[0] / 255.0f, pucRGBA[1] / 255.0f, pucRGBA[2] / 255.0f, pucRGBA[3] / 255.0f);
}

NiColorA WithAlpha(const NiColor& kColor, float fAlpha)
{
    return NiColorA(kColor.r, kColor.g, kColor.b, fAlpha);
}

// A vertex in pixels of the image, with its colour and texture coordinate.
struct Vertex
{
    float fX = 0.0f;
    float fY = 0.0f;
    NiColorA kColor;
    float fU = 0.0f;
    float fV = 0.0f;
};

// Colours of the 4x4 block texels of DXT1 and DXT5 images.
class BlockDecoder
{
public:
    // Blocks are 4x4 texels in rows of (width + 3) / 4 blocks. For example, width 10 gives 3
    // blocks a row, and texel (5, 6) lies in block 1·3 + 1 = 4, at position (6 % 4)·4 + 5 % 4 = 9.
    static NiColorA Texel(const NiPixelData& kPixels, unsigned int uiX, unsigned int uiY)
    {
        const NiPixelFormat& kFormat = kPixels.GetPixelFormat();
        const unsigned int uiBlocksWide = (kPixels.GetWidth() + 3) / 4;
        const unsigned char* pucBlock =
            kPixels.GetPixels() +
            (static_cast<std::size_t>(uiY / 4) * uiBlocksWide + uiX / 4) * kFormat.GetBlockBytes();
        const unsigned int uiTexel = (uiY % 4) * 4 + uiX % 4;
        // DXT5 blocks hold the alpha in their first 8 bytes and the colour after it, and their
        // colour always uses four values.
        if (kFormat.GetFormat() == NiPixelFormat::FORMAT_DXT5)
        {
            NiColorA kColor = ColorOf(pucBlock + 8, uiTexel, true);
            kColor.a = AlphaOf(pucBlock, uiTexel);
            return kColor;
        }
        return ColorOf(pucBlock, uiTexel, false);
    }

private:
    static NiColorA From565(unsigned int uiColor)
    {
        // Splits a 5-6-5 colour into channels scaled to 0..1; for example, 0xF800 is pure red.
        return NiColorA(((uiColor >> 11) & 0x1F) / 31.0f, ((uiColor >> 5) & 0x3F) / 63.0f,
                        (uiColor & 0x1F) / 31.0f, 1.0f);
    }

    static NiColorA ColorOf(const unsigned char* pucBlock, unsigned int uiTexel, bool bAlwaysFourColors)
    {
        const unsigned int uiColor0 = pucBlock[0] | (pucBlock[1] << 8);
        const unsigned int uiColor1 = pucBlock[2] | (pucBlock[3] << 8);
        // Each row of the block has one byte of 2-bit indices, with the lowest bits for the
        // leftmost texel.
        const unsigned int uiIndex = (pucBlock[4 + uiTexel / 4] >> (2 * (uiTexel % 4))) & 3;
        const NiColorA kColor0 = From565(uiColor0);
        const NiColorA kColor1 = From565(uiColor1);
        // Four-colour mode interpolates thirds between the two ends. Otherwise the third colour is
        // the midpoint, and index 3 is transparent black.
        if (bAlwaysFourColors || uiColor0 > uiColor1)
        {
            const NiColorA akColors[4] = {kColor0, kColor1, (2.0f * kColor0 + kColor1) / 3.0f,
                                          (kColor0 + 2.0f * kColor1) / 3.0f};
            return akColors[uiIndex];
        }
        const NiColorA akColors[4] = {kColor0, kColor1, (kColor0 + kColor1) * 0.5f,
                                      NiColorA(0.0f, 0.0f, 0.0f, 0.0f)};
        return akColors[uiIndex];
    }

    static float AlphaOf(const unsigned char* pucBlock, unsigned int uiTexel)
    {
        const float fAlpha0 = pucBlock[0] / 255.0f;
        const float fAlpha1 = pucBlock[1] / 255.0f;
        std::uint64_t uiBits = 0;
        // The 48 index bits are gathered from bytes 2 to 7, low byte first, with 3 bits per texel.
        for (int i = 5; i >= 0; --i)
            uiBits = (uiBits << 8) | pucBlock[2 + i];
        const unsigned int uiIndex = static_cast<unsigned int>(uiBits >> (3 * uiTexel)) & 7;
        if (uiIndex < 2)
            return uiIndex == 0 ? fAlpha0 : fAlpha1;
        // With alpha0 > alpha1, indices 2 to 7 interpolate six steps between the ends; for
        // example, index 2 gives (6·a0 + a1) / 7. Otherwise indices 2 to 5 interpolate four steps,
        // and 6 and 7 are 0 and 1.
        if (pucBlock[0] > pucBlock[1])
            return ((8 - uiIndex) * fAlpha0 + (uiIndex - 1) * fAlpha1) / 7.0f;
        if (uiIndex >= 6)
            return uiIndex == 6 ? 0.0f : 1.0f;
        return ((6 - uiIndex) * fAlpha0 + (uiIndex - 1) * fAlpha1) / 5.0f;
    }
};

// The base texture of a texturing property, as its sampling modes read it.
class TextureSampler
{
public:
    explicit TextureSampler(NiTexturingProperty* pkTexturing)
    {
        // Without a texturing property, a source texture or loaded pixels, the sampler stays
        // inactive and Shade skips it.
        if (!pkTexturing)
            return;
        NiSourceTexture* pkTexture = NiDynamicCast(NiSourceTexture, pkTexturing->GetBaseTexture());
        if (!pkTexture)
            return;
        // Loads the pixels from the file on first use.
        if (!pkTexture->GetSourcePixelData())
            pkTexture->LoadPixelDataFromFile();
        m_spPixels = pkTexture->GetSourcePixelData();
        if (m_spPixels && !m_spPixels->GetPixels())
            m_spPixels = nullptr;
        const NiTexturingProperty::ClampMode eClamp = pkTexturing->GetBaseClampMode();
        // Clamp modes not named here clamp that axis.
        m_bWrapS =
            eClamp == NiTexturingProperty::WRAP_S_CLAMP_T || eClamp == NiTexturingProperty::WRAP_S_WRAP_T;
        m_bWrapT =
            eClamp == NiTexturingProperty::CLAMP_S_WRAP_T || eClamp == NiTexturingProperty::WRAP_S_WRAP_T;
        const NiTexturingProperty::FilterMode eFilter = pkTexturing->GetBaseFilterMode();
        // Every other filter mode samples bilinearly.
        m_bNearest = eFilter == NiTexturingProperty::FILTER_NEAREST ||
                     eFilter == NiTexturingProperty::FILTER_NEAREST_MIPNEAREST ||
                     eFilter == NiTexturingProperty::FILTER_NEAREST_MIPLERP;
        m_eApplyMode = pkTexturing->GetApplyMode();
    }

    bool IsActive() const { return m_spPixels != nullptr; }

    // The fragment's colour combined with the texture by the apply mode.
    NiColorA Apply(const NiColorA& kColor, float fU, float fV) const
    {
        const NiColorA kTexel = Sample(fU, fV);
        // REPLACE gives the texel. DECAL blends the colour toward the texel by the texel's alpha
        // but keeps the fragment's alpha. Any other mode multiplies the two.
        switch (m_eApplyMode)
        {
        case NiTexturingProperty::APPLY_REPLACE:
            return kTexel;
        case NiTexturingProperty::APPLY_DECAL:
        {
            NiColorA kDecal = kColor + (kTexel - kColor) * kTexel.a;
            kDecal.a = kColor.a;
            return kDecal;
        }
        default:
            return kColor * kTexel;
        }
    }

private:
    // Wrapping takes a positive remainder, so -1 with size 8 gives 7; clamping pins to the first
    // or last texel.
    static int Address(int iCoordinate, int iSize, bool bWrap)
    {
        if (bWrap)
        {
            const int iWrapped = iCoordinate % iSize;
            return iWrapped < 0 ? iWrapped + iSize : iWrapped;
        }
        return std::clamp(iCoordinate, 0, iSize - 1);
    }

    NiColorA Texel(int iX, int iY) const
    {
        const int iWidth = static_cast<int>(m_spPixels->GetWidth());
        const int iHeight = static_cast<int>(m_spPixels->GetHeight());
        const unsigned int uiX = static_cast<unsigned int>(Address(iX, iWidth, m_bWrapS));
        const unsigned int uiY = static_cast<unsigned int>(Address(iY, iHeight, m_bWrapT));
        const NiPixelFormat& kFormat = m_spPixels->GetPixelFormat();
        // Uncompressed formats other than RGBA are read as three bytes of colour with opaque
        // alpha.
        if (kFormat.GetCompressed())
            return BlockDecoder::Texel(*m_spPixels, uiX, uiY);
        const unsigned char* pucTexel = (*m_spPixels)(uiX, uiY);
        if (kFormat.GetFormat() == NiPixelFormat::FORMAT_RGBA)
            return FromBytes(pucTexel);
        return NiColorA(pucTexel[0] / 255.0f, pucTexel[1] / 255.0f, pucTexel[2] / 255.0f, 1.0f);
    }

    // Wrapping keeps far coordinates near the image before they become integers.
    float Reduce(float fCoordinate, bool bWrap) const
    {
        // Non-finite coordinates sample at 0. Clamping to [-1, 2] keeps the later conversion to
        // int small.
        if (!std::isfinite(fCoordinate))
            return 0.0f;
        if (bWrap)
            return fCoordinate - std::floor(fCoordinate);
        return std::clamp(fCoordinate, -1.0f, 2.0f);
    }

    NiColorA Sample(float fU, float fV) const
    {
        const float fX = Reduce(fU, m_bWrapS) * static_cast<float>(m_spPixels->GetWidth());
        const float fY = Reduce(fV, m_bWrapT) * static_cast<float>(m_spPixels->GetHeight());
        if (m_bNearest)
            return Texel(static_cast<int>(std::floor(fX)), static_cast<int>(std::floor(fY)));
        // Texel centres sit at half-texel offsets, so the four nearest centres are found from x -
        // 0.5. For example, width 4 and u 0.5 give x 2, left texel 1 and weight 0.5: an even mix
        // of texels 1 and 2.
        const float fLeft = std::floor(fX - 0.5f);
        const float fTop = std::floor(fY - 0.5f);
        const float fS = fX - 0.5f - fLeft;
        const float fT = fY - 0.5f - fTop;
        const int iX = static_cast<int>(fLeft);
        const int iY = static_cast<int>(fTop);
        const NiColorA kTop = Texel(iX, iY) * (1.0f - fS) + Texel(iX + 1, iY) * fS;
        const NiColorA kBottom = Texel(iX, iY + 1) * (1.0f - fS) + Texel(iX + 1, iY + 1) * fS;
        return kTop * (1.0f - fT) + kBottom * fT;
    }

    // Null when the sampler is inactive.
    NiPixelDataPtr m_spPixels;
    bool m_bWrapS = true;
    bool m_bWrapT = true;
    bool m_bNearest = false;
    NiTexturingProperty::ApplyMode m_eApplyMode = NiTexturingProperty::APPLY_MODULATE;
};

// How the fragments of one object get their colour and meet the image.
class Shader
{
public:
    explicit Shader(const NiPropertyState& kState)
        : m_pkMaterial(kState.GetMaterial()), m_kSampler(kState.GetTexturing())
    {
        NiVertexColorProperty* pkVertexColor = kState.GetVertexColor();
        if (pkVertexColor)
        {
            m_eSourceMode = pkVertexColor->GetSourceMode();
            m_eLightingMode = pkVertexColor->GetLightingMode();
        }
        // Without an alpha property, neither blending nor testing happens.
        if (NiAlphaProperty* pkAlpha = kState.GetAlpha())
        {
            m_bBlend = pkAlpha->GetAlphaBlending();
            m_eSource = pkAlpha->GetSrcBlendMode();
            m_eDestination = pkAlpha->GetDestBlendMode();
            m_bTest = pkAlpha->GetAlphaTesting();
            m_eTest = pkAlpha->GetTestMode();
            m_uiTestRef = pkAlpha->GetTestRef();
        }
    }

    bool UsesTexture() const { return m_kSampler.IsActive(); }

    // The colour of a vertex before texturing (pkColor: its vertex colour, or null).
    NiColorA VertexColor(const NiColorA* pkColor) const
    {
        // Without a material, the vertex colour is used as given, or opaque white when there is
        // none.
        if (!m_pkMaterial)
            return pkColor ? *pkColor : NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
        NiColor kEmissive = m_pkMaterial->GetEmittance();
        NiColor kDiffuse = m_pkMaterial->GetDiffuseColor();
        float fAlpha = m_pkMaterial->GetAlpha();
        // The vertex colour replaces the emissive or the diffuse colour, chosen by source mode,
        // and always replaces the alpha.
        if (pkColor && m_eSourceMode != NiVertexColorProperty::SOURCE_IGNORE)
        {
            const NiColor kVertex(pkColor->r, pkColor->g, pkColor->b);
            (m_eSourceMode == NiVertexColorProperty::SOURCE_EMISSIVE ? kEmissive : kDiffuse) = kVertex;
            fAlpha = pkColor->a;
        }
        // In LIGHTING_E_A_D the diffuse colour is added to the emissive; for example, emissive
        // (0.1, 0, 0) and diffuse (0.5, 0.5, 0.5) give (0.6, 0.5, 0.5). In other modes only the
        // emissive colour shows.
        if (m_eLightingMode == NiVertexColorProperty::LIGHTING_E_A_D)
            kEmissive = NiColor(kEmissive.r + kDiffuse.r, kEmissive.g + kDiffuse.g, kEmissive.b + kDiffuse.b);
        return WithAlpha(kEmissive, fAlpha);
    }

    // Shades one fragment into the pixel.
    void Shade(const NiColorA& kColor, float fU, float fV, unsigned char* pucPixel) const
    {
        NiColorA kSource = m_kSampler.IsActive() ? m_kSampler.Apply(kColor, fU, fV) : kColor;
        // Clamped before testing and blending, so the blend factors work on values in 0..1.
        kSource = NiColorA(Clamp01(kSource.r), Clamp01(kSource.g), Clamp01(kSource.b), Clamp01(kSource.a));
        // The test compares the alpha as a byte, to match the 0..255 reference value. A rejected
        // fragment leaves the pixel untouched.
        if (m_bTest && !PassesTest(ToByte(kSource.a)))
            return;
        NiColorA kResult = kSource;
        if (m_bBlend)
        {
            // The destination is the current pixel, read back from its bytes.
            const NiColorA kDestination = FromBytes(pucPixel);
            kResult = kSource * Factor(m_eSource, kSource, kDestination) +
                      kDestination * Factor(m_eDestination, kSource, kDestination);
        }
        pucPixel[0] = ToByte(kResult.r);
        pucPixel[1] = ToByte(kResult.g);
        pucPixel[2] = ToByte(kResult.b);
        pucPixel[3] = ToByte(kResult.a);
    }

private:
    static NiColorA Factor(NiAlphaProperty::AlphaFunction eFunction, const NiColorA& kSource,
                           const NiColorA& kDestination)
    {
        const NiColorA kOne(1.0f, 1.0f, 1.0f, 1.0f);
        switch (eFunction)
        {
        case NiAlphaProperty::ALPHA_ONE:
            return kOne;
        case NiAlphaProperty::ALPHA_ZERO:
            return NiColorA(0.0f, 0.0f, 0.0f, 0.0f);
        case NiAlphaProperty::ALPHA_SRCCOLOR:
            return kSource;
        case NiAlphaProperty::ALPHA_INVSRCCOLOR:
            return kOne - kSource;
        case NiAlphaProperty::ALPHA_DESTCOLOR:
            return kDestination;
        case NiAlphaProperty::ALPHA_INVDESTCOLOR:
            return kOne - kDestination;
        case NiAlphaProperty::ALPHA_SRCALPHA:
            return kOne * kSource.a;
        case NiAlphaProperty::ALPHA_INVSRCALPHA:
            return kOne * (1.0f - kSource.a);
        case NiAlphaProperty::ALPHA_DESTALPHA:
            return kOne * kDestination.a;
        case NiAlphaProperty::ALPHA_INVDESTALPHA:
            return kOne * (1.0f - kDestination.a);
        case NiAlphaProperty::ALPHA_SRCALPHASAT:
        {
            // Saturated source alpha scales the colour by min(source alpha, 1 - destination alpha)
            // and leaves alpha at full.
            const float fSaturated = std::min(kSource.a, 1.0f - kDestination.a);
            return NiColorA(fSaturated, fSaturated, fSaturated, 1.0f);
        }
        default:
            // Unknown functions act as ONE.
            return kOne;
        }
    }

    bool PassesTest(unsigned int uiAlpha) const
    {
        switch (m_eTest)
        {
        case NiAlphaProperty::TEST_ALWAYS:
            return true;
        case NiAlphaProperty::TEST_LESS:
            return uiAlpha < m_uiTestRef;
        case NiAlphaProperty::TEST_EQUAL:
            return uiAlpha == m_uiTestRef;
        case NiAlphaProperty::TEST_LESSEQUAL:
            return uiAlpha <= m_uiTestRef;
        case NiAlphaProperty::TEST_GREATER:
            return uiAlpha > m_uiTestRef;
        case NiAlphaProperty::TEST_NOTEQUAL:
            return uiAlpha != m_uiTestRef;
        case NiAlphaProperty::TEST_GREATEREQUAL:
            return uiAlpha >= m_uiTestRef;
        default:
            // Unknown test functions reject every fragment.
            return false;
        }
    }

    NiMaterialProperty* m_pkMaterial;
    TextureSampler m_kSampler;
    NiVertexColorProperty::SourceVertexMode m_eSourceMode = NiVertexColorProperty::SOURCE_IGNORE;
    NiVertexColorProperty::LightingMode m_eLightingMode = NiVertexColorProperty::LIGHTING_E_A_D;
    bool m_bBlend = false;
    NiAlphaProperty::AlphaFunction m_eSource = NiAlphaProperty::ALPHA_SRCALPHA;
    NiAlphaProperty::AlphaFunction m_eDestination = NiAlphaProperty::ALPHA_INVSRCALPHA;
    bool m_bTest = false;
    NiAlphaProperty::TestFunction m_eTest = NiAlphaProperty::TEST_ALWAYS;
    unsigned int m_uiTestRef = 0;
};

float EdgeFunction(const Vertex& kA, const Vertex& kB, float fX, float fY)
{
    // Twice the signed area of A, B and the point. Its sign tells which side of AB the point lies
    // on, and because it is linear in the point it yields barycentric weights.
    return (kB.fX - kA.fX) * (fY - kA.fY) - (kB.fY - kA.fY) * (fX - kA.fX);
}

// A point exactly on an edge belongs to the triangle when the edge is a top or a left edge, so that
// triangles sharing the edge do not both draw it.
bool Covers(float fEdge, const Vertex& kA, const Vertex& kB)
{
    // A NaN edge value compares unequal to 0 and not greater than 0, so such a pixel is not
    // covered.
    if (fEdge != 0.0f)
        return fEdge > 0.0f;
    const float fDY = kB.fY - kA.fY;
    return fDY < 0.0f || (fDY == 0.0f && kB.fX > kA.fX);
}

struct Target
{
    // Row-major RGBA, with uiWidth · 4 bytes per row.
    unsigned char* pucPixels;
    unsigned int uiWidth;
    unsigned int uiHeight;
};

void DrawTriangle(const Target& kTarget, const Shader& kShader, Vertex kA, Vertex kB, Vertex kC)
{
    // A zero or non-finite area means a degenerate triangle, which draws nothing.
    float fArea = EdgeFunction(kA, kB, kC.fX, kC.fY);
    if (!std::isfinite(fArea) || fArea == 0.0f)
        return;
    // Swapping B and C makes the area positive, so inside points give non-negative edge values
    // whatever the input winding.
    if (fArea < 0.0f)
    {
        std::swap(kB, kC);
        fArea = -fArea;
    }
    const float fMinX = std::min({kA.fX, kB.fX, kC.fX});
    const float fMaxX = std::max({kA.fX, kB.fX, kC.fX});
    const float fMinY = std::min({kA.fY, kB.fY, kC.fY});
    const float fMaxY = std::max({kA.fY, kB.fY, kC.fY});
    // A triangle wholly left of, above, right of or below the image is skipped, which also keeps
    // the clipped box below from being empty.
    if (!(fMaxX > 0.0f && fMaxY > 0.0f && fMinX < float(kTarget.uiWidth) && fMinY < float(kTarget.uiHeight)))
        return;
    // The box is clipped to the image before being made unsigned.
    const unsigned int uiX0 = static_cast<unsigned int>(std::max(0.0f, std::floor(fMinX)));
    const unsigned int uiY0 = static_cast<unsigned int>(std::max(0.0f, std::floor(fMinY)));
    const unsigned int uiX1 =
        static_cast<unsigned int>(std::min(float(kTarget.uiWidth - 1), std::floor(fMaxX)));
    const unsigned int uiY1 =
        static_cast<unsigned int>(std::min(float(kTarget.uiHeight - 1), std::floor(fMaxY)));
    const bool bTextured = kShader.UsesTexture();
    for (unsigned int uiY = uiY0; uiY <= uiY1; ++uiY)
    {
        const float fY = static_cast<float>(uiY) + 0.5f;
        for (unsigned int uiX = uiX0; uiX <= uiX1; ++uiX)
        {
            // Coverage and interpolation both sample the pixel centre.
            const float fX = static_cast<float>(uiX) + 0.5f;
            const float fWA = EdgeFunction(kB, kC, fX, fY);
            const float fWB = EdgeFunction(kC, kA, fX, fY);
            const float fWC = EdgeFunction(kA, kB, fX, fY);
            if (!Covers(fWA, kB, kC) || !Covers(fWB, kC, kA) || !Covers(fWC, kA, kB))
                continue;
            // The weights sum to 1. For example, A(0,0), B(4,0), C(0,4) have area 16; pixel (0,0)
            // samples (0.5,0.5) with edge values 12, 2 and 2, giving weights 0.75, 0.125 and
            // 0.125.
            const float fA = fWA / fArea;
            const float fB = fWB / fArea;
            const float fC = fWC / fArea;
            const NiColorA kColor = kA.kColor * fA + kB.kColor * fB + kC.kColor * fC;
            // Colour and texture coordinates are interpolated linearly across the image, and
            // texture coordinates only when a texture will be sampled.
            const float fU = bTextured ? kA.fU * fA + kB.fU * fB + kC.fU * fC : 0.0f;
            const float fV = bTextured ? kA.fV * fA + kB.fV * fB + kC.fV * fC : 0.0f;
            kShader.Shade(kColor, fU, fV,
                          kTarget.pucPixels +
                              (static_cast<std::size_t>(uiY) * kTarget.uiWidth + uiX) * CHANNELS);
        }
    }
}

// Sends the bytes the PNG encoder gives to the file; remembers a short write.
struct PngSink
{
    NiFile* pkFile;
    bool bFailed;

    static void Write(void* pvContext, void* pvData, int iSize)
    {
        PngSink* pkSink = static_cast<PngSink*>(pvContext);
        // A write shorter than asked marks the sink failed, and WritePNG reports it.
        if (iSize > 0 && pkSink->pkFile->Write(pvData, static_cast<unsigned int>(iSize)) !=
                             static_cast<unsigned int>(iSize))
            pkSink->bFailed = true;
    }
};
} // namespace

NiScreenRasterizer::NiScreenRasterizer(unsigned int uiWidth, unsigned int uiHeight)
{
    // Zero or oversized sides return before any buffer or size is stored.
    if (uiWidth == 0 || uiHeight == 0 || uiWidth > NiPixelData::MAX_SIDE || uiHeight > NiPixelData::MAX_SIDE)
        return;
    m_pucPixels = new (std::nothrow) unsigned char[static_cast<std::size_t>(uiWidth) * uiHeight * CHANNELS];
    if (!m_pucPixels)
        return;
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    // A new image starts as opaque black.
    Clear(NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
}

NiScreenRasterizer::~NiScreenRasterizer()
{
    delete[] m_pucPixels;
}

void NiScreenRasterizer::Clear(const NiColorA& kColor)
{
    const unsigned char aucColor[CHANNELS] = {ToByte(kColor.r), ToByte(kColor.g), ToByte(kColor.b),
                                              ToByte(kColor.a)};
    const std::size_t uiPixels = static_cast<std::size_t>(m_uiWidth) * m_uiHeight;
    for (std::size_t ui = 0; ui < uiPixels; ++ui)
        std::copy(aucColor, aucColor + CHANNELS, m_pucPixels + ui * CHANNELS);
}

void NiScreenRasterizer::Draw(NiScreenPolygon* pkPolygon)
{
    // Needs at least three vertices for one triangle, and a property state for shading.
    if (!IsValid() || !pkPolygon || pkPolygon->GetVertexCount() < 3 || !pkPolygon->GetPropertyState())
        return;
    const Shader kShader(*pkPolygon->GetPropertyState());
    const Target kTarget{m_pucPixels, m_uiWidth, m_uiHeight};
    const NiPoint3* pkVertices = pkPolygon->GetVertices();
    const NiPoint2* pkTextures = pkPolygon->GetTextures();
    const NiColorA* pkColors = pkPolygon->GetColors();
    auto MakeVertex = [&](unsigned int ui)
    {
        Vertex kVertex;
        // Polygon vertices run 0..1 across the image with y pointing up, so y is flipped; for
        // example, y 0.25 on a 100-pixel image gives row 75.
        kVertex.fX = pkVertices[ui].x * static_cast<float>(m_uiWidth);
        kVertex.fY = (1.0f - pkVertices[ui].y) * static_cast<float>(m_uiHeight);
        // Each vertex colour goes through the shader's material rules here, once per vertex rather
        // than per pixel.
        kVertex.kColor = kShader.VertexColor(pkColors ? &pkColors[ui] : nullptr);
        if (pkTextures)
        {
            kVertex.fU = pkTextures[ui].x;
            kVertex.fV = pkTextures[ui].y;
        }
        return kVertex;
    };
    // A fan around the first vertex.
    const Vertex kFirst = MakeVertex(0);
    // n vertices give n - 2 triangles sharing the first vertex; shared vertices are rebuilt for
    // each triangle.
    for (unsigned int ui = 1; ui + 1 < pkPolygon->GetVertexCount(); ++ui)
        DrawTriangle(kTarget, kShader, kFirst, MakeVertex(ui), MakeVertex(ui + 1));
}

void NiScreenRasterizer::Draw(NiScreenGeometry* pkGeometry)
{
    NiScreenGeometryData* pkData = pkGeometry ? pkGeometry->GetScreenData() : nullptr;
    if (!IsValid() || !pkData || !pkData->GetVertices() || !pkData->GetTriList())
        return;
    // A state is built from the geometry's property list on every draw.
    NiPropertyStatePtr spState = new (std::nothrow) NiPropertyState;
    if (!spState)
        return;
    spState->SetProperties(pkGeometry->GetPropertyList());
    const Shader kShader(*spState);
    const Target kTarget{m_pucPixels, m_uiWidth, m_uiHeight};
    // Pixel-accurate data is already in pixels. Otherwise 0..1 is scaled to the image with y
    // growing downward, unlike polygons.
    const bool bPixels = pkData->GetPixelAccurate();
    const float fScaleX = bPixels ? 1.0f : static_cast<float>(m_uiWidth);
    const float fScaleY = bPixels ? 1.0f : static_cast<float>(m_uiHeight);
    const NiPoint3* pkVertices = pkData->GetVertices();
    // Only the first texture set is used.
    const NiPoint2* pkTextures = pkData->GetTextureSet(0);
    const NiColorA* pkColors = pkData->GetColors();
    const unsigned short usVertices = pkData->GetVertexCount();
    auto MakeVertex = [&](unsigned short usIndex)
    {
        Vertex kVertex;
        kVertex.fX = pkVertices[usIndex].x * fScaleX;
        kVertex.fY = pkVertices[usIndex].y * fScaleY;
        kVertex.kColor = kShader.VertexColor(pkColors ? &pkColors[usIndex] : nullptr);
        if (pkTextures)
        {
            kVertex.fU = pkTextures[usIndex].x;
            kVertex.fV = pkTextures[usIndex].y;
        }
        return kVertex;
    };
    const unsigned short* pusTriList = pkData->GetTriList();
    for (unsigned int ui = 0; ui < pkData->GetTriangleCount(); ++ui)
    {
        const unsigned short* pusTriangle = pusTriList + 3 * ui;
        // Triangles with an index beyond the vertex count are skipped rather than read.
        if (pusTriangle[0] >= usVertices || pusTriangle[1] >= usVertices || pusTriangle[2] >= usVertices)
            continue;
        DrawTriangle(kTarget, kShader, MakeVertex(pusTriangle[0]), MakeVertex(pusTriangle[1]),
                     MakeVertex(pusTriangle[2]));
    }
}

bool NiScreenRasterizer::Draw(NiObject* pkObject)
{
    // Returns true for any supported type, even when the draw itself finds nothing to draw.
    if (NiScreenPolygon* pkPolygon = NiDynamicCast(NiScreenPolygon, pkObject))
    {
        Draw(pkPolygon);
        return true;
    }
    if (NiScreenGeometry* pkGeometry = NiDynamicCast(NiScreenGeometry, pkObject))
    {
        Draw(pkGeometry);
        return true;
    }
    return false;
}

const unsigned char* NiScreenRasterizer::GetPixel(unsigned int uiX, unsigned int uiY) const
{
    if (!IsValid() || uiX >= m_uiWidth || uiY >= m_uiHeight)
        return nullptr;
    // Points at four bytes: red, green, blue and alpha.
    return m_pucPixels + (static_cast<std::size_t>(uiY) * m_uiWidth + uiX) * CHANNELS;
}

bool NiScreenRasterizer::WritePNG(const char* pcFileName) const
{
    if (!IsValid() || !pcFileName)
        return false;
    NiFile* pkFile = NiFile::GetFile(pcFileName, NiFile::WRITE_ONLY);
    if (!pkFile)
        return false;
    PngSink kSink{pkFile, false};
    // Rows are passed with a stride of width · 4 bytes.
    const bool bEncoded =
        NiStbImageWrite::WritePng(&PngSink::Write, &kSink, m_uiWidth, m_uiHeight, CHANNELS, m_pucPixels,
                                  static_cast<std::size_t>(m_uiWidth) * CHANNELS);
    // The file is deleted before the result is reported, whether encoding succeeded or not.
    delete pkFile;
    // Success needs both the encoder and every write to the file to succeed.
    return bEncoded && !kSink.bFailed;
}
