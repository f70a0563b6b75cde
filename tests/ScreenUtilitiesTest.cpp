// Screen polygons and screen geometry made from textures, colours, image files and window rectangles.
#include "ScreenGeometryUtilities.h"
#include "ScreenPolygonUtilities.h"
#include "support/AllocationSweep.h"
#include "support/CapturingLogger.h"
#include "support/PlatformKind.h"
#include "support/ScratchFolder.h"

#include <NiAlphaProperty.h>
#include <NiMaterialProperty.h>
#include <NiScreenRasterizer.h>
#include <NiSourceTexture.h>
#include <NiVertexColorProperty.h>
#include <NiZBufferProperty.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

using namespace korvo;
using namespace korvo::test;

namespace
{
// The two handles are only compared by ClientOf800x600, which answers for them once it is
// installed as the client-rectangle provider.
const HWND WINDOW = reinterpret_cast<HWND>(0x1234);
const HWND EMPTY_WINDOW = reinterpret_cast<HWND>(0x5678);
// Bilinear filtering, used by every textured call here that does not test the filter itself.
const NiTexturingProperty::FilterMode BILERP = NiTexturingProperty::FILTER_BILERP;

// An RGB PNG whose pixel (x, y) is (x, y, 7) (low bytes).
std::string PngBytes(int iWidth, int iHeight)
{
    // Three bytes per pixel, tightly packed row by row, so the stride handed to stb below is
    // iWidth * 3. The size is computed in std::size_t so that large images do not overflow int.
    std::vector<unsigned char> kPixels(static_cast<std::size_t>(iWidth) * iHeight * 3);
    for (int iY = 0; iY < iHeight; ++iY)
    {
        for (int iX = 0; iX < iWidth; ++iX)
        {
            // Pixel (x, y) starts at byte (y * width + x) * 3. For example, in a 640-wide image,
            // (1, 2) starts at (2 * 640 + 1) * 3 = 3843.
            unsigned char* pucPixel = &kPixels[(static_cast<std::size_t>(iY) * iWidth + iX) * 3];
            // The casts keep only the low byte, so x = 300 is stored as 44. The tests spell this
            // as x & 0xFF.
            pucPixel[0] = static_cast<unsigned char>(iX);
            pucPixel[1] = static_cast<unsigned char>(iY);
            pucPixel[2] = 7;
        }
    }
    std::string kBytes;
    // stb hands over the encoded PNG in pieces through the callback, and the lambda appends each
    // piece to the string passed in as the context pointer.
    stbi_write_png_to_func(
        [](void* pvContext, void* pvData, int iSize)
        { static_cast<std::string*>(pvContext)->append(static_cast<char*>(pvData), iSize); },
        &kBytes, iWidth, iHeight, 3, kPixels.data(), iWidth * 3);
    return kBytes;
}

// A DXT1 DDS of the sizes, one mipmap level, every block zero.
std::string Dxt1Bytes(std::uint32_t uiWidth, std::uint32_t uiHeight)
{
    // The magic "DDS " and the 124-byte header make 128 bytes. They are zero-filled so that every
    // field not written below stays zero.
    std::string kBytes(128, '\0');
    // Writes a 32-bit value little-endian, one byte at a time: 124 becomes the bytes 7C 00 00 00.
    auto Put32 = [&kBytes](std::size_t uiOffset, std::uint32_t uiValue)
    {
        for (int ui = 0; ui < 4; ++ui)
            kBytes[uiOffset + static_cast<std::size_t>(ui)] = static_cast<char>(uiValue >> (8 * ui));
    };
    std::memcpy(&kBytes[0], "DDS ", 4);
    // Header fields by offset: 4 holds the header size, 8 the flags, 12 the height, 16 the width,
    // 76 and 80 the pixel-format size and flags, and 84 the fourCC.
    Put32(4, 124);
    Put32(8, 0x1007);
    Put32(12, uiHeight);
    Put32(16, uiWidth);
    Put32(76, 32);
    Put32(80, 0x4);
    std::memcpy(&kBytes[84], "DXT1", 4);
    // DXT1 keeps 8 bytes per 4x4 block, and sides are rounded up to whole blocks. A 640x480 image
    // gives 160 * 120 * 8 = 153600 bytes of data; a 3x1 image would still need one block.
    kBytes.append(static_cast<std::size_t>((uiWidth + 3) / 4) * ((uiHeight + 3) / 4) * 8, '\0');
    return kBytes;
}

bool ClientOf800x600(HWND hWnd, RECT& kClientRect)
{
    if (hWnd == EMPTY_WINDOW)
    {
        kClientRect = RECT{0, 0, 0, 600};
        return true;
    }
    if (hWnd != WINDOW)
        return false;
    kClientRect = RECT{0, 0, 800, 600};
    return true;
}

// A 2x2 RGBA32 texture built from pixel data in memory, with no file behind it.
NiTexturePtr MakeTexture()
{
    NiPixelDataPtr spPixels = new NiPixelData(2, 2, NiPixelFormat::RGBA32);
    return NiSourceTexture::Create(spPixels);
}

// Expected vertex order: top-left, bottom-left, bottom-right, top-right, all at the given depth.
// In these polygons top is the larger y: the whole screen is top 1, bottom 0.
void ExpectQuad(const NiPoint3* pkVertices, float fLeft, float fTop, float fRight, float fBottom,
                float fDepth)
{
    const NiPoint3 akExpected[4] = {NiPoint3(fLeft, fTop, fDepth), NiPoint3(fLeft, fBottom, fDepth),
                                    NiPoint3(fRight, fBottom, fDepth), NiPoint3(fRight, fTop, fDepth)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(pkVertices[i].x, akExpected[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(pkVertices[i].y, akExpected[i].y) << "vertex " << i;
        EXPECT_FLOAT_EQ(pkVertices[i].z, akExpected[i].z) << "vertex " << i;
    }
}

// The corners run in the same order as ExpectQuad, from (0, 0) at the first vertex to (fU, fV) at
// the third. The ASSERT only returns from this helper, not from the calling test.
void ExpectTextures(const NiPoint2* pkTextures, float fU, float fV)
{
    ASSERT_NE(pkTextures, nullptr);
    const NiPoint2 akExpected[4] = {NiPoint2(0.0f, 0.0f), NiPoint2(0.0f, fV), NiPoint2(fU, fV),
                                    NiPoint2(fU, 0.0f)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pkTextures[i], akExpected[i]) << "texture coordinate " << i;
}

// The properties after the texturing one: material K, K, black, K with alpha A, vertex colours off, depth
// written but not tested, and blending 6 over 7 or none.
void ExpectCommonProperties(NiScreenPolygon* pkPolygon, const NiColor& kColor, float fAlpha, bool bBlend)
{
    // As in ExpectTextures, a failed ASSERT here ends only this helper.
    NiPropertyState* pkState = pkPolygon->GetPropertyState();
    ASSERT_NE(pkState->GetMaterial(), nullptr);
    EXPECT_EQ(pkState->GetMaterial()->GetAmbientColor(), kColor);
    EXPECT_EQ(pkState->GetMaterial()->GetDiffuseColor(), kColor);
    EXPECT_EQ(pkState->GetMaterial()->GetSpecularColor(), NiColor::BLACK);
    EXPECT_EQ(pkState->GetMaterial()->GetEmittance(), kColor);
    EXPECT_EQ(pkState->GetMaterial()->GetAlpha(), fAlpha);
    ASSERT_NE(pkState->GetVertexColor(), nullptr);
    EXPECT_EQ(pkState->GetVertexColor()->GetSourceMode(), 0);
    EXPECT_EQ(pkState->GetVertexColor()->GetLightingMode(), 0);
    ASSERT_NE(pkState->GetZBuffer(), nullptr);
    EXPECT_EQ(pkState->GetZBuffer()->GetFlags(), 2);
    ASSERT_NE(pkState->GetAlpha(), nullptr);
    // The two flag values differ only in the lowest bit, and that bit follows GetAlphaBlending.
    EXPECT_EQ(pkState->GetAlpha()->GetFlags(), bBlend ? 0x00ED : 0x00EC);
    EXPECT_EQ(pkState->GetAlpha()->GetAlphaBlending(), bBlend);
    EXPECT_EQ(pkState->GetAlpha()->GetSrcBlendMode(), 6);
    EXPECT_EQ(pkState->GetAlpha()->GetDestBlendMode(), 7);
}

// Returns RGBA as ints so that failures print readable numbers. A null pointer from GetPixel
// yields an empty vector instead of a crash.
std::vector<int> Pixel(const NiScreenRasterizer& kRasterizer, unsigned int uiX, unsigned int uiY)
{
    const unsigned char* pucPixel = kRasterizer.GetPixel(uiX, uiY);
    return pucPixel ? std::vector<int>{pucPixel[0], pucPixel[1], pucPixel[2], pucPixel[3]}
                    : std::vector<int>{};
}

// Tests that install a client-rectangle provider rely on TearDown to remove it, so the stub never
// carries into the next test.
class ScreenUtilitiesTest : public CapturingLoggerTest
{
protected:
    void TearDown() override
    {
        // The provider is cleared before the base class tears down its logger.
        ScreenPosition::SetClientRectProvider(nullptr);
        CapturingLoggerTest::TearDown();
    }

    // Writes an image file into the scratch folder; returns its full name.
    std::string WriteFile(const std::string& kName, const std::string& kBytes)
    {
        return m_kFolder.Write(kName, kBytes);
    }

    ScratchFolder m_kFolder;
};

TEST_F(ScreenUtilitiesTest, TexturePolygonCoversTheRectangleOrTheScreen)
{
    NiTexturePtr spTexture = MakeTexture();
    // A null position means the whole screen: corners (0, 1) to (1, 0), texture coordinates
    // covering the full texture, and no vertex colours.
    NiScreenPolygonPtr spWhole = CreateScreenPolygon(spTexture, nullptr, false, BILERP, 0.3f);
    ASSERT_NE(spWhole, nullptr);
    ASSERT_EQ(spWhole->GetVertexCount(), 4);
    ExpectQuad(spWhole->GetVertices(), 0.0f, 1.0f, 1.0f, 0.0f, 0.3f);
    ExpectTextures(spWhole->GetTextures(), 1.0f, 1.0f);
    EXPECT_EQ(spWhole->GetColors(), nullptr);
    NiTexturingProperty* pkTexturing = spWhole->GetPropertyState()->GetTexturing();
    ASSERT_NE(pkTexturing, nullptr);
    EXPECT_EQ(pkTexturing->GetBaseTexture(), spTexture);
    EXPECT_EQ(pkTexturing->GetBaseClampMode(), NiTexturingProperty::CLAMP_S_CLAMP_T);
    EXPECT_EQ(pkTexturing->GetBaseFilterMode(), BILERP);
    ExpectCommonProperties(spWhole, NiColor::WHITE, 1.0f, false);

    // The four values are read as left, top, right, bottom; the ExpectQuad call below takes them
    // in that order.
    const ScreenPosition kPosition(0.25f, 0.75f, 0.5f, 0.5f);
    // nullptr is the texture form's null texture.
    NiScreenPolygonPtr spPart =
        CreateScreenPolygon(nullptr, &kPosition, true, NiTexturingProperty::FILTER_NEAREST, 0.0f);
    ASSERT_NE(spPart, nullptr);
    ExpectQuad(spPart->GetVertices(), 0.25f, 0.75f, 0.5f, 0.5f, 0.0f);
    // Without a texture the texturing property is still there, with no base texture.
    ASSERT_NE(spPart->GetPropertyState()->GetTexturing(), nullptr);
    EXPECT_EQ(spPart->GetPropertyState()->GetTexturing()->GetBaseTexture(), nullptr);
    EXPECT_EQ(spPart->GetPropertyState()->GetTexturing()->GetBaseFilterMode(),
              NiTexturingProperty::FILTER_NEAREST);
    // Blending switched on gives alpha flags 0x00ED here, against 0x00EC for the whole-screen
    // polygon above.
    ExpectCommonProperties(spPart, NiColor::WHITE, 1.0f, true);
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(ScreenUtilitiesTest, ColourPolygonCarriesTheColourInItsMaterial)
{
    // The colour form adds no texturing property. The colour's RGB goes into the ambient, diffuse
    // and emissive material colours, and its alpha into the material alpha.
    const ScreenPosition kPosition(0.1f, 0.9f, 0.2f, 0.8f);
    NiScreenPolygonPtr spPolygon =
        CreateScreenPolygon(NiColorA(1.0f, 0.0f, 0.0f, 0.5f), &kPosition, true, 0.2f);
    ASSERT_NE(spPolygon, nullptr);
    ExpectQuad(spPolygon->GetVertices(), 0.1f, 0.9f, 0.2f, 0.8f, 0.2f);
    EXPECT_EQ(spPolygon->GetTextures(), nullptr);
    EXPECT_EQ(spPolygon->GetPropertyState()->GetTexturing(), nullptr);
    ExpectCommonProperties(spPolygon, NiColor(1.0f, 0.0f, 0.0f), 0.5f, true);

    // Full screen, without blending, at depth 0.5.
    NiScreenPolygonPtr spOpaque = CreateScreenPolygon(NiColorA(0.0f, 0.0f, 1.0f, 1.0f), nullptr, false, 0.5f);
    ASSERT_NE(spOpaque, nullptr);
    ExpectQuad(spOpaque->GetVertices(), 0.0f, 1.0f, 1.0f, 0.0f, 0.5f);
    ExpectCommonProperties(spOpaque, NiColor(0.0f, 0.0f, 1.0f), 1.0f, false);
}

TEST_F(ScreenUtilitiesTest, FilePolygonLoadsItsTexture)
{
    // A 4x2 PNG: its width is already a power of two, so the coordinates still reach 1.
    const std::string kFile = WriteFile("Art/Logo.png", PngBytes(4, 2));
    const ScreenPosition kPosition(0.0f, 0.5f, 0.5f, 0.0f);
    NiScreenPolygonPtr spPolygon = CreateScreenPolygon(kFile.c_str(), &kPosition, false, BILERP, 0.4f);
    ASSERT_NE(spPolygon, nullptr);
    ExpectQuad(spPolygon->GetVertices(), 0.0f, 0.5f, 0.5f, 0.0f, 0.4f);
    ExpectTextures(spPolygon->GetTextures(), 1.0f, 1.0f);
    NiSourceTexture* pkTexture =
        NiDynamicCast(NiSourceTexture, spPolygon->GetPropertyState()->GetTexturing()->GetBaseTexture());
    ASSERT_NE(pkTexture, nullptr);
    EXPECT_STREQ(pkTexture->GetFilename(), kFile.c_str());
    // The file form asks for these explicit format preferences. CreateScreenGeometry, tested
    // below, uses the library defaults instead.
    EXPECT_EQ(pkTexture->GetFormatPreferences(),
              NiTexture::FormatPrefs(NiTexture::FormatPrefs::PIX_DEFAULT, NiTexture::FormatPrefs::NO,
                                     NiTexture::FormatPrefs::NONE));
    ASSERT_NE(pkTexture->GetSourcePixelData(), nullptr);
    EXPECT_EQ(pkTexture->GetWidth(), 4u);
    ExpectCommonProperties(spPolygon, NiColor::WHITE, 1.0f, false);

    // A file that is not there, or no name at all: null and no message.
    EXPECT_EQ(CreateScreenPolygon((m_kFolder / "Missing.png").c_str(), &kPosition, false, BILERP, 0.4f),
              nullptr);
    // The cast picks the file overload, not the texture one. Both failures return null without
    // logging anything.
    EXPECT_EQ(CreateScreenPolygon(static_cast<const char*>(nullptr), nullptr, false, BILERP, 0.4f), nullptr);
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(ScreenUtilitiesTest, WindowFormsPlaceClientPixelsFlipped)
{
    ZIVURI_SKIP_UNLESS_POSIX("Windows answers for its own windows without a provider");
    // The provider is installed here and removed again in TearDown.
    ScreenPosition::SetClientRectProvider(&ClientOf800x600);
    const std::string kFile = WriteFile("Art/Logo.png", PngBytes(4, 2));
    // In the 800x600 client area, x maps as 200/800 = 0.25 and 600/800 = 0.75. y is flipped: 1 -
    // 150/600 = 0.75 and 1 - 450/600 = 0.25.
    const RECT kRect{200, 150, 600, 450};
    NiTexturePtr spTexture = MakeTexture();
    const NiScreenPolygonPtr aspPolygons[3] = {
        CreateScreenPolygon(kFile.c_str(), WINDOW, kRect, false, BILERP, 0.5f),
        CreateScreenPolygon(spTexture, WINDOW, kRect, false, BILERP, 0.5f),
        CreateScreenPolygon(NiColorA(0.0f, 1.0f, 0.0f, 1.0f), WINDOW, kRect, true, 0.5f)};
    for (const NiScreenPolygonPtr& spPolygon : aspPolygons)
    {
        ASSERT_NE(spPolygon, nullptr);
        ExpectQuad(spPolygon->GetVertices(), 0.25f, 0.75f, 0.75f, 0.25f, 0.5f);
    }
    // The texture form keeps the caller's texture object itself as the base texture.
    EXPECT_EQ(aspPolygons[1]->GetPropertyState()->GetTexturing()->GetBaseTexture(), spTexture);
    ExpectCommonProperties(aspPolygons[2], NiColor(0.0f, 1.0f, 0.0f), 1.0f, true);
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(ScreenUtilitiesTest, WindowFormsFailWithoutAClientRectangle)
{
    ZIVURI_SKIP_UNLESS_POSIX("Windows answers for its own windows without a provider");
    ScreenPosition::SetClientRectProvider(&ClientOf800x600);
    const std::string kFile = WriteFile("Art/Logo.png", PngBytes(4, 2));
    const RECT kRect{0, 0, 10, 10};
    const HWND hUnknown = reinterpret_cast<HWND>(0x99);
    // Each of the three forms logs the same provider failure once, so three identical entries are
    // expected.
    EXPECT_EQ(CreateScreenPolygon(kFile.c_str(), hUnknown, kRect, false, BILERP, 0.5f), nullptr);
    EXPECT_EQ(CreateScreenPolygon(MakeTexture(), hUnknown, kRect, false, BILERP, 0.5f), nullptr);
    EXPECT_EQ(CreateScreenPolygon(NiColorA(), hUnknown, kRect, false, 0.5f), nullptr);
    const LogEntry kFailure = Error(0, 3,
                                    "..\\..\\source\\ScreenPosition@112\n\tGetClientRect() failed returning "
                                    "1400:\nInvalid window handle.\r\n\n");
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{kFailure, kFailure, kFailure}));

    // An empty client area would divide by zero.
    GetLogger().Clear();
    // EMPTY_WINDOW reports success with width 0. The call refuses it with its own message instead
    // of dividing by that width.
    EXPECT_EQ(CreateScreenPolygon(NiColorA(), EMPTY_WINDOW, kRect, false, 0.5f), nullptr);
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{Error(0, 0, "The window's client area is empty: no screen polygon\n")}));
}

TEST_F(ScreenUtilitiesTest, FullscreenPolygonPadsImagesToPowerOfTwoSides)
{
    struct Case
    {
        const char* pcName;
        std::string kBytes;
        unsigned int uiTextureWidth;
        unsigned int uiTextureHeight;
        float fU;
        float fV;
    };
    // Each side is padded up to a power of two, and the coordinates show only the image part.
    // 640x480 goes into 1024x512 with U = 640/1024 = 0.625 and V = 480/512 = 0.9375. 3x1 goes into
    // 4x1 with U = 0.75. 256x256 and the 512x512 DDS need no padding.
    const Case akCases[] = {
        {"Title.png", PngBytes(640, 480), 1024, 512, 0.625f, 0.9375f},
        {"Square.png", PngBytes(256, 256), 256, 256, 1.0f, 1.0f},
        {"Odd.png", PngBytes(3, 1), 4, 1, 0.75f, 1.0f},
        {"Block.dds", Dxt1Bytes(512, 512), 512, 512, 1.0f, 1.0f},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        const std::string kFile = WriteFile(kCase.pcName, kCase.kBytes);
        NiPointer<NiScreenPolygon> spPolygon = CreateFullscreenPolygon(kFile.c_str());
        ASSERT_NE(spPolygon, nullptr);
        // Full-screen polygons sit at depth 0.1 and use trilinear filtering.
        ExpectQuad(spPolygon->GetVertices(), 0.0f, 1.0f, 1.0f, 0.0f, 0.1f);
        ExpectTextures(spPolygon->GetTextures(), kCase.fU, kCase.fV);
        NiTexturingProperty* pkTexturing = spPolygon->GetPropertyState()->GetTexturing();
        ASSERT_NE(pkTexturing, nullptr);
        EXPECT_EQ(pkTexturing->GetBaseFilterMode(), NiTexturingProperty::FILTER_TRILERP);
        NiSourceTexture* pkTexture = NiDynamicCast(NiSourceTexture, pkTexturing->GetBaseTexture());
        ASSERT_NE(pkTexture, nullptr);
        EXPECT_EQ(pkTexture->GetWidth(), kCase.uiTextureWidth);
        EXPECT_EQ(pkTexture->GetHeight(), kCase.uiTextureHeight);
        EXPECT_EQ(pkTexture->GetFormatPreferences().m_ePixelLayout, NiTexture::FormatPrefs::PIX_DEFAULT);
        ExpectCommonProperties(spPolygon, NiColor::WHITE, 1.0f, false);
    }
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(ScreenUtilitiesTest, PaddedImageSitsInTheTopLeftCornerOfItsTexture)
{
    const std::string kFile = WriteFile("Title.png", PngBytes(640, 480));
    NiPointer<NiScreenPolygon> spPolygon = CreateFullscreenPolygon(kFile.c_str());
    ASSERT_NE(spPolygon, nullptr);
    NiSourceTexture* pkTexture =
        NiDynamicCast(NiSourceTexture, spPolygon->GetPropertyState()->GetTexturing()->GetBaseTexture());
    NiPixelData* pkPixels = pkTexture->GetSourcePixelData();
    ASSERT_NE(pkPixels, nullptr);
    // After padding the texture holds uncompressed RGB24 with a single mipmap level.
    EXPECT_EQ(pkPixels->GetPixelFormat(), NiPixelFormat::RGB24);
    EXPECT_EQ(pkPixels->GetNumMipmapLevels(), 1u);
    // Pixel (x, y) of the image is (x, y, 7) in low bytes; the padding is black.
    auto Pixel = [pkPixels](unsigned int uiX, unsigned int uiY)
    {
        const unsigned char* pucPixel = (*pkPixels)(uiX, uiY);
        return std::vector<int>{pucPixel[0], pucPixel[1], pucPixel[2]};
    };
    EXPECT_EQ(Pixel(0, 0), (std::vector<int>{0, 0, 7}));
    // The low bytes of 639 and 479 are 127 and 223.
    EXPECT_EQ(Pixel(639, 479), (std::vector<int>{639 & 0xFF, 479 & 0xFF, 7}));
    EXPECT_EQ(Pixel(300, 200), (std::vector<int>{300 & 0xFF, 200, 7}));
    // Column 640 and row 480 are the first padded texels past the image, and (1023, 511) is the
    // last texel of the 1024x512 texture.
    EXPECT_EQ(Pixel(640, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Pixel(0, 480), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Pixel(1023, 511), (std::vector<int>{0, 0, 0}));
}

TEST_F(ScreenUtilitiesTest, FullscreenPolygonReportsWhatItCannotShow)
{
    const std::string kCompressed = WriteFile("Title.dds", Dxt1Bytes(640, 480));
    const std::string kMissing = m_kFolder / "Missing.png";
    // A 640x480 DXT1 file needs padding but is compressed, so it is reported as not convertible. A
    // square power-of-two DXT1 loads as it is, as the test above shows.
    EXPECT_EQ(CreateFullscreenPolygon(kCompressed.c_str()), nullptr);
    EXPECT_EQ(CreateFullscreenPolygon(kMissing.c_str()), nullptr);
    // A null name is reported with the text "(null)".
    EXPECT_EQ(CreateFullscreenPolygon(nullptr), nullptr);
    EXPECT_EQ(CreateFullscreenGeometry(kMissing.c_str()), nullptr);
    // The messages must appear in call order; CreateFullscreenGeometry reports a missing file with
    // the same text as the polygon form.
    EXPECT_EQ(GetTexts(),
              (std::vector<std::string>{"Failed to convert a compressed image: " + kCompressed + "\n",
                                        "Failed to load image \"" + kMissing + "\"\n",
                                        "Failed to load image \"(null)\"\n",
                                        "Failed to load image \"" + kMissing + "\"\n"}));
}

TEST_F(ScreenUtilitiesTest, SetupScreenGeometryAddsOneTexturedRectangle)
{
    NiScreenGeometryPtr spGeometry = new NiScreenGeometry(new NiScreenGeometryData);
    NiTexturePtr spTexture = MakeTexture();
    const NiColorA akColors[4] = {NiColorA(1, 0, 0, 1), NiColorA(0, 1, 0, 1), NiColorA(0, 0, 1, 1),
                                  NiColorA(1, 1, 1, 0.5f)};
    // The screen position (0.25, 0.25, 0.75, 0.5) becomes left 0.25, top 0.25, width 0.75 - 0.25 =
    // 0.5 and height 0.5 - 0.25 = 0.25. Here y is not flipped.
    ASSERT_TRUE(SetupScreenGeometry(spGeometry, ScreenPosition(0.25f, 0.25f, 0.75f, 0.5f), spTexture,
                                    ScreenPosition(0.1f, 0.2f, 0.3f, 0.4f), akColors));
    EXPECT_FALSE(spGeometry->GetPixelAccurate());
    NiScreenGeometryData* pkData = spGeometry->GetScreenData();
    ASSERT_EQ(pkData->GetElementCount(), 1);
    const NiScreenGeometryData::Element* pkElement = pkData->GetElement(0);
    EXPECT_FLOAT_EQ(pkElement->m_fLeft, 0.25f);
    EXPECT_FLOAT_EQ(pkElement->m_fTop, 0.25f);
    EXPECT_FLOAT_EQ(pkElement->m_fWidth, 0.5f);
    EXPECT_FLOAT_EQ(pkElement->m_fHeight, 0.25f);
    ASSERT_EQ(pkElement->m_usTextureSets, 1);
    // The texture coordinates come from the texture position, corner by corner: (left, top),
    // (left, bottom), (right, bottom), (right, top).
    const NiPoint2 akTextures[4] = {NiPoint2(0.1f, 0.2f), NiPoint2(0.1f, 0.4f), NiPoint2(0.3f, 0.4f),
                                    NiPoint2(0.3f, 0.2f)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pkElement->m_pkTextures[i], akTextures[i]) << i;
        EXPECT_EQ(pkElement->m_pkColors[i], akColors[i]) << i;
    }
    // The arrays are built: one quad.
    EXPECT_EQ(pkData->GetVertexCount(), 4);
    EXPECT_EQ(pkData->GetTriangleCount(), 2);
    NiTexturingProperty* pkTexturing =
        NiDynamicCast(NiTexturingProperty, spGeometry->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(pkTexturing, nullptr);
    EXPECT_EQ(pkTexturing->GetBaseTexture(), spTexture);

    // No texture: no texturing property; no colours: none kept.
    NiScreenGeometryPtr spPlain =
        CreateScreenGeometry(ScreenPosition::FULLSCREEN, nullptr, ScreenPosition::FULLSCREEN, nullptr);
    ASSERT_NE(spPlain, nullptr);
    EXPECT_EQ(spPlain->GetProperty(NiProperty::TEXTURING), nullptr);
    EXPECT_EQ(spPlain->GetScreenData()->GetElement(0)->m_pkColors, nullptr);

    // A null geometry makes SetupScreenGeometry return false and log the message below.
    EXPECT_FALSE(SetupScreenGeometry(nullptr, ScreenPosition::FULLSCREEN, nullptr, ScreenPosition::FULLSCREEN,
                                     nullptr));
    EXPECT_EQ(GetTexts(), (std::vector<std::string>{"SetupScreenGeometry() needs a geometry\n"}));
}

TEST_F(ScreenUtilitiesTest, ScreenGeometryFromFiles)
{
    const std::string kFile = WriteFile("Title.png", PngBytes(640, 480));
    NiScreenGeometryPtr spGeometry = CreateScreenGeometry(
        kFile.c_str(), ScreenPosition(0.0f, 0.0f, 0.5f, 0.5f), ScreenPosition::FULLSCREEN, nullptr);
    ASSERT_NE(spGeometry, nullptr);
    NiSourceTexture* pkTexture = NiDynamicCast(
        NiSourceTexture,
        NiDynamicCast(NiTexturingProperty, spGeometry->GetProperty(NiProperty::TEXTURING))->GetBaseTexture());
    ASSERT_NE(pkTexture, nullptr);
    EXPECT_STREQ(pkTexture->GetFilename(), kFile.c_str());
    // Unlike the file polygon, file geometry loads with NiSourceTexture's default format
    // preferences.
    EXPECT_EQ(pkTexture->GetFormatPreferences(), NiSourceTexture::ms_kDefaultPrefs);
    EXPECT_EQ(CreateScreenGeometry((m_kFolder / "Missing.png").c_str(), ScreenPosition::FULLSCREEN,
                                   ScreenPosition::FULLSCREEN, nullptr),
              nullptr);

    // Full screen: the visible part of the padded texture.
    NiScreenGeometryPtr spFull = CreateFullscreenGeometry(kFile.c_str());
    ASSERT_NE(spFull, nullptr);
    const NiScreenGeometryData::Element* pkElement = spFull->GetScreenData()->GetElement(0);
    ASSERT_NE(pkElement, nullptr);
    EXPECT_EQ(pkElement->m_fLeft, 0.0f);
    EXPECT_EQ(pkElement->m_fTop, 0.0f);
    EXPECT_EQ(pkElement->m_fWidth, 1.0f);
    EXPECT_EQ(pkElement->m_fHeight, 1.0f);
    ExpectTextures(pkElement->m_pkTextures, 0.625f, 0.9375f);
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(ScreenUtilitiesTest, RasterisedScreenShowsThePolygonsInPlaceAndBlended)
{
    // A red quad over the left half of the top half, then half-transparent blue over everything, blended.
    const ScreenPosition kTopLeft(0.0f, 1.0f, 0.5f, 0.5f);
    // In the 16x8 raster, kTopLeft covers columns 0 to 7 and rows 0 to 3, because raster rows
    // count downward from the top edge.
    NiScreenPolygonPtr spRed = CreateScreenPolygon(NiColorA(1.0f, 0.0f, 0.0f, 1.0f), &kTopLeft, false, 0.5f);
    NiScreenPolygonPtr spVeil = CreateScreenPolygon(NiColorA(0.0f, 0.0f, 1.0f, 0.5f), nullptr, true, 0.2f);
    NiScreenRasterizer kRasterizer(16, 8);
    kRasterizer.Draw(spRed);
    EXPECT_EQ(Pixel(kRasterizer, 0, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(kRasterizer, 7, 3), (std::vector<int>{255, 0, 0, 255}));
    // The uncovered background reads as opaque black, so both the pixel one column to the right
    // and the one one row down stay (0, 0, 0, 255).
    EXPECT_EQ(Pixel(kRasterizer, 8, 3), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(kRasterizer, 7, 4), (std::vector<int>{0, 0, 0, 255}));

    // Source alpha over inverse source alpha: half of each colour.
    kRasterizer.Draw(spVeil);
    // Source alpha is 0.5, so each channel is 0.5 * source + 0.5 * destination. Red gives 0.5 *
    // 255 = 127.5, which rounds to 128. Alpha gives 0.5 * 127.5 + 0.5 * 255 = 191.25, which
    // becomes 191.
    EXPECT_EQ(Pixel(kRasterizer, 0, 0), (std::vector<int>{128, 0, 128, 191}));
    // The corner was black under the veil, so only half the blue shows.
    EXPECT_EQ(Pixel(kRasterizer, 15, 7), (std::vector<int>{0, 0, 128, 191}));

    // A full-screen image shows only the image part of its padded texture (a 3x1 image in a 4x1 texture):
    // across 6 pixels, the fourth samples between the image's second and third pixels, (1, 0, 7) and
    // (2, 0, 7), and none of the black padding.
    const std::string kFile = WriteFile("Odd.png", PngBytes(3, 1));
    NiScreenRasterizer kImage(6, 2);
    // Because U stops at 0.75, every sample along the row falls within the three image texels of
    // the 4x1 texture.
    kImage.Draw(CreateFullscreenPolygon(kFile.c_str()));
    EXPECT_EQ(Pixel(kImage, 0, 0), (std::vector<int>{0, 0, 7, 255}));
    EXPECT_EQ(Pixel(kImage, 3, 1), (std::vector<int>{1, 0, 7, 255}));
    NiScreenRasterizer kGeometryImage(6, 2);
    kGeometryImage.Draw(CreateFullscreenGeometry(kFile.c_str()));
    // The geometry form samples the same part of the texture as the polygon form.
    EXPECT_EQ(Pixel(kGeometryImage, 3, 1), (std::vector<int>{1, 0, 7, 255}));
}

// An image file written into the sweep's folder before the sweep.
const char* SweepImage(SweepContext& kContext, const char* pcName, int iWidth, int iHeight)
{
    // Writes a PNG of the given size into the sweep's folder and returns the name that the context
    // gives for it.
    kContext.GetFolder().Write(pcName, PngBytes(iWidth, iHeight));
    return kContext.Name(pcName);
}

// Each entry names one call under test. SweepCall entries are a single lambda. SweepWith entries
// do their setup (writing a file, building geometry) in the outer lambda and return a
// SweepOperation that wraps only the call. Every operation reports success as a bool.
const SweepTable s_kScreenSweep{
    SweepCall("CreateScreenPolygon(texture)",
              [](const SweepContext&)
              {
                  // The cast picks the texture overload with a null texture, a case that still
                  // builds a polygon, as the first test shows.
                  NiScreenPolygonPtr spPolygon =
                      CreateScreenPolygon(static_cast<NiTexture*>(nullptr), nullptr, true, BILERP, 0.5f);
                  return spPolygon != nullptr;
              }),
    SweepCall("CreateScreenPolygon(colour)",
              [](const SweepContext&)
              {
                  NiScreenPolygonPtr spPolygon =
                      CreateScreenPolygon(NiColorA(1.0f, 0.0f, 0.0f, 0.5f), nullptr, true, 0.5f);
                  return spPolygon != nullptr;
              }),
    SweepWith("CreateScreenPolygon(file)",
              [](SweepContext& kContext)
              {
                  const char* pcFile = SweepImage(kContext, "Data/Logo.png", 4, 2);
                  return SweepOperation(
                      [pcFile]
                      {
                          NiScreenPolygonPtr spPolygon =
                              CreateScreenPolygon(pcFile, nullptr, false, BILERP, 0.5f);
                          return spPolygon != nullptr;
                      });
              }),
    SweepWith("CreateFullscreenPolygon",
              [](SweepContext& kContext)
              {
                  const char* pcFile = SweepImage(kContext, "Data/Wide.png", 6, 3);
                  return SweepOperation([pcFile] { return CreateFullscreenPolygon(pcFile) != nullptr; });
              }),
    SweepWith("SetupScreenGeometry",
              [](SweepContext&)
              {
                  // Built once in the setup and captured by value into the operation, so the
                  // pointers keep both objects alive for as long as the operation exists.
                  NiScreenGeometryPtr spGeometry = new NiScreenGeometry(new NiScreenGeometryData);
                  NiTexturePtr spTexture = MakeTexture();
                  return SweepOperation(
                      [spGeometry, spTexture]
                      {
                          const NiColorA akColors[4];
                          return SetupScreenGeometry(spGeometry, ScreenPosition::FULLSCREEN, spTexture,
                                                     ScreenPosition::FULLSCREEN, akColors);
                      });
              }),
    SweepWith("CreateScreenGeometry(file)",
              [](SweepContext& kContext)
              {
                  const char* pcFile = SweepImage(kContext, "Data/Logo.png", 4, 2);
                  return SweepOperation(
                      [pcFile]
                      {
                          const NiColorA akColors[4];
                          return CreateScreenGeometry(pcFile, ScreenPosition::FULLSCREEN,
                                                      ScreenPosition::FULLSCREEN, akColors) != nullptr;
                      });
              }),
    SweepWith("CreateFullscreenGeometry",
              [](SweepContext& kContext)
              {
                  const char* pcFile = SweepImage(kContext, "Data/Wide.png", 6, 3);
                  return SweepOperation([pcFile] { return CreateFullscreenGeometry(pcFile) != nullptr; });
              }),
};
} // namespace
