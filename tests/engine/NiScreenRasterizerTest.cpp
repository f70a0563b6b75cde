/*
 * Drives NiScreenRasterizer, which draws screen polygons and screen geometry into an RGBA buffer
 * of 8-bit channels that PixelAt reads back. ColourQuad builds an untextured quad whose colour
 * comes from its material's emittance and alpha, with an alpha property whose blending and blend
 * functions the caller picks. The tests cover exact coverage, blend function pairs, texture
 * orientation on both object kinds, DXT1 decoding and a PNG that reads back byte for byte. A new
 * rasterizer starts opaque black, as the untouched pixels show.
 */
#include "NiScreenRasterizer.h"
#include "NiImageConverter.h"
#include "NiScreenGeometry.h"
#include "NiScreenPolygon.h"
#include "NiSourceTexture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
typedef std::vector<int> Rgba;

Rgba PixelAt(const NiScreenRasterizer& kRasterizer, unsigned int uiX, unsigned int uiY)
{
    const unsigned char* pucPixel = kRasterizer.GetPixel(uiX, uiY);
    // GetPixel returns null outside the image, as the (8, 0) check on an 8-wide target shows; an
    // empty vector then fails the comparison instead of reading through a null pointer.
    return pucPixel ? Rgba{pucPixel[0], pucPixel[1], pucPixel[2], pucPixel[3]} : Rgba{};
}

// A quad over the normalised rectangle (coordinates growing upwards), unlit in the colour, blending with
// the functions when asked.
NiScreenPolygonPtr
ColourQuad(float fLeft, float fTop, float fRight, float fBottom, const NiColorA& kColor, bool bBlend = false,
           NiAlphaProperty::AlphaFunction eSource = NiAlphaProperty::ALPHA_SRCALPHA,
           NiAlphaProperty::AlphaFunction eDestination = NiAlphaProperty::ALPHA_INVSRCALPHA)
{
    // Corners go left-top, left-bottom, right-bottom, right-top; with y growing upwards fTop is
    // the larger y.
    const NiPoint3 akVertices[4] = {NiPoint3(fLeft, fTop, 0.0f), NiPoint3(fLeft, fBottom, 0.0f),
                                    NiPoint3(fRight, fBottom, 0.0f), NiPoint3(fRight, fTop, 0.0f)};
    NiScreenPolygonPtr spPolygon = new NiScreenPolygon(4, akVertices, nullptr, nullptr);
    NiMaterialPropertyPtr spMaterial = new NiMaterialProperty;
    spMaterial->SetEmittance(NiColor(kColor.r, kColor.g, kColor.b));
    spMaterial->SetAlpha(kColor.a);
    spPolygon->AttachProperty(spMaterial);
    NiVertexColorPropertyPtr spVertexColor = new NiVertexColorProperty;
    // With mode LIGHTING_E the emittance set above becomes the drawn colour, as the expected
    // pixels in the tests show.
    spVertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    spPolygon->AttachProperty(spVertexColor);
    NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
    // The alpha property is attached even without blending; its blend modes only affect the result
    // when bBlend is true.
    spAlpha->SetAlphaBlending(bBlend);
    spAlpha->SetSrcBlendMode(eSource);
    spAlpha->SetDestBlendMode(eDestination);
    spPolygon->AttachProperty(spAlpha);
    return spPolygon;
}

TEST(NiScreenRasterizerTest, QuadCoversExactlyThePixelsOfItsRectangle)
{
    NiScreenRasterizer kRasterizer(8, 8);
    ASSERT_TRUE(kRasterizer.IsValid());
    // Columns 2 and 3; rows 2 and 3 from the top (y from 0.5 to 0.75 upwards).
    kRasterizer.Draw(ColourQuad(0.25f, 0.75f, 0.5f, 0.5f, NiColorA(1.0f, 0.0f, 0.0f, 1.0f)));
    for (unsigned int uiY = 0; uiY < 8; ++uiY)
    {
        for (unsigned int uiX = 0; uiX < 8; ++uiX)
        {
            const bool bInside = uiX >= 2 && uiX <= 3 && uiY >= 2 && uiY <= 3;
            // With 8 columns, column 2 spans x 0.25 to 0.375 and column 3 spans 0.375 to 0.5, so
            // the quad's edges fall on pixel borders; rows count from the top, row 2 spanning y
            // 0.75 to 0.625. Column 8 checked next is one past the last.
            EXPECT_EQ(PixelAt(kRasterizer, uiX, uiY), bInside ? (Rgba{255, 0, 0, 255}) : (Rgba{0, 0, 0, 255}))
                << uiX << ", " << uiY;
        }
    }
    EXPECT_EQ(kRasterizer.GetPixel(8, 0), nullptr);
}

TEST(NiScreenRasterizerTest, BlendFunctionsMixTheQuadWithTheImage)
{
    // Each case holds a source and a destination blend factor and the pixel expected after drawing
    // blue with alpha 0.5 over opaque red.
    struct Case
    {
        NiAlphaProperty::AlphaFunction eSource;
        NiAlphaProperty::AlphaFunction eDestination;
        Rgba kExpected;
    };
    // Half-transparent blue over opaque red.
    const Case akCases[] = {
        {NiAlphaProperty::ALPHA_SRCALPHA, NiAlphaProperty::ALPHA_INVSRCALPHA, {128, 0, 128, 191}},
        {NiAlphaProperty::ALPHA_ONE, NiAlphaProperty::ALPHA_ONE, {255, 0, 255, 255}},
        {NiAlphaProperty::ALPHA_ZERO, NiAlphaProperty::ALPHA_SRCCOLOR, {0, 0, 0, 128}},
        {NiAlphaProperty::ALPHA_DESTCOLOR, NiAlphaProperty::ALPHA_ZERO, {0, 0, 0, 128}},
        {NiAlphaProperty::ALPHA_INVDESTALPHA, NiAlphaProperty::ALPHA_DESTALPHA, {255, 0, 0, 255}},
    };
    // First case: red = 0*0.5 + 255*0.5 = 127.5, shown as 128, and alpha = 0.5*0.5 + 1*0.5 = 0.75,
    // i.e. 191.25, shown as 191, so channels round to nearest. ONE, ONE saturates alpha from 1.5
    // to 255; ZERO, SRCCOLOR keeps only alpha 1*0.5; INVDESTALPHA, DESTALPHA keeps the background
    // because its alpha is 1.
    for (const Case& kCase : akCases)
    {
        NiScreenRasterizer kRasterizer(4, 4);
        kRasterizer.Clear(NiColorA(1.0f, 0.0f, 0.0f, 1.0f));
        kRasterizer.Draw(ColourQuad(0.0f, 1.0f, 1.0f, 0.0f, NiColorA(0.0f, 0.0f, 1.0f, 0.5f), true,
                                    kCase.eSource, kCase.eDestination));
        // Every pixel alike: the diagonal between the two triangles is drawn once.
        for (unsigned int uiY = 0; uiY < 4; ++uiY)
            for (unsigned int uiX = 0; uiX < 4; ++uiX)
                EXPECT_EQ(PixelAt(kRasterizer, uiX, uiY), kCase.kExpected)
                    << kCase.eSource << " " << kCase.eDestination << " at " << uiX << ", " << uiY;
    }

    // Without blending the quad replaces the pixels, alpha included.
    NiScreenRasterizer kRasterizer(2, 2);
    kRasterizer.Draw(ColourQuad(0.0f, 1.0f, 1.0f, 0.0f, NiColorA(0.0f, 0.0f, 1.0f, 0.5f)));
    // The quad's alpha 0.5 becomes 128, rounded up from 127.5, and the black background is not
    // mixed in.
    EXPECT_EQ(PixelAt(kRasterizer, 1, 1), (Rgba{0, 0, 255, 128}));
}

TEST(NiScreenRasterizerTest, TexturesAppearUprightOnPolygonsAndGeometry)
{
    // 2x2 texels: red, green / blue, white.
    NiPixelDataPtr spPixels = new NiPixelData(2, 2, NiPixelFormat::RGB24);
    const unsigned char aucTexels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::copy(aucTexels, aucTexels + 12, spPixels->GetPixels());
    NiTexturingPropertyPtr spTexturing = new NiTexturingProperty;
    spTexturing->SetBaseTexture(NiSourceTexture::Create(spPixels));
    // Nearest filtering and clamping keep each quarter of the target a single texel colour, with
    // no mixing at the edges.
    spTexturing->SetBaseFilterMode(NiTexturingProperty::FILTER_NEAREST);
    spTexturing->SetBaseClampMode(NiTexturingProperty::CLAMP_S_CLAMP_T);

    const NiPoint3 akVertices[4] = {NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 0.0f),
                                    NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(1.0f, 1.0f, 0.0f)};
    const NiPoint2 akTextures[4] = {NiPoint2(0.0f, 0.0f), NiPoint2(0.0f, 1.0f), NiPoint2(1.0f, 1.0f),
                                    NiPoint2(1.0f, 0.0f)};
    NiScreenPolygonPtr spPolygon = new NiScreenPolygon(4, akVertices, akTextures, nullptr);
    spPolygon->AttachProperty(spTexturing);

    NiScreenGeometryPtr spGeometry = new NiScreenGeometry(new NiScreenGeometryData);
    spGeometry->SetPixelAccurate(false);
    // Geometry corners run (x0,y0), (x0,y1), (x1,y1), (x1,y0), so here uv (0,0) lands on the
    // corner at y 0, while the polygon gives it to the corner at y 1; both must show red at the
    // top-left, so geometry y runs down the screen and polygon y runs up.
    spGeometry->AddScreenElementRect(
        0.0f, 0.0f, 1.0f, 1.0f, nullptr,
        new NiPoint2[4]{akTextures[0], akTextures[1], akTextures[2], akTextures[3]}, 1);
    spGeometry->UpdateGeometryData();
    spGeometry->AttachProperty(spTexturing);

    for (NiObject* pkObject : {static_cast<NiObject*>(spPolygon), static_cast<NiObject*>(spGeometry)})
    {
        NiScreenRasterizer kRasterizer(4, 4);
        ASSERT_TRUE(kRasterizer.Draw(pkObject));
        // Pixel (0,0) is top-left, so texel row 0 must appear at the top and texel column 0 at the
        // left.
        EXPECT_EQ(PixelAt(kRasterizer, 0, 0), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(PixelAt(kRasterizer, 3, 0), (Rgba{0, 255, 0, 255}));
        EXPECT_EQ(PixelAt(kRasterizer, 0, 3), (Rgba{0, 0, 255, 255}));
        EXPECT_EQ(PixelAt(kRasterizer, 3, 3), (Rgba{255, 255, 255, 255}));
    }

    // Vertex colours of geometry without a material are its colours; pixel-accurate data counts pixels.
    NiScreenGeometryPtr spPixelGeometry = new NiScreenGeometry(new NiScreenGeometryData);
    const NiColorA kGreen(0.0f, 1.0f, 0.0f, 1.0f);
    // In pixel-accurate mode the rectangle is x 1, y 2, width 2, height 1 in pixels, covering
    // pixels (1,2) and (2,2); (1,1) above and (3,2) to the right stay black.
    spPixelGeometry->AddScreenElementRect(1.0f, 2.0f, 2.0f, 1.0f,
                                          new NiColorA[4]{kGreen, kGreen, kGreen, kGreen}, nullptr, 0);
    spPixelGeometry->UpdateGeometryData();
    NiScreenRasterizer kRasterizer(4, 4);
    kRasterizer.Draw(spPixelGeometry);
    EXPECT_EQ(PixelAt(kRasterizer, 1, 2), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(kRasterizer, 2, 2), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(kRasterizer, 1, 1), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(PixelAt(kRasterizer, 3, 2), (Rgba{0, 0, 0, 255}));
    NiScreenGeometryDataPtr spNotDrawable = new NiScreenGeometryData;
    // Draw returns false for an object it cannot draw, such as bare geometry data.
    EXPECT_FALSE(kRasterizer.Draw(spNotDrawable));
}

TEST(NiScreenRasterizerTest, CompressedTexturesAreDecoded)
{
    // One DXT1 block: colour 0 pure red, colour 1 pure blue; the top row picks colour 1, the rest colour 0.
    NiPixelDataPtr spPixels = new NiPixelData(4, 4, NiPixelFormat::DXT1);
    const unsigned char aucBlock[8] = {0x00, 0xF8, 0x1F, 0x00, 0x55, 0x00, 0x00, 0x00};
    std::copy(aucBlock, aucBlock + 8, spPixels->GetPixels());
    NiTexturingPropertyPtr spTexturing = new NiTexturingProperty;
    spTexturing->SetBaseTexture(NiSourceTexture::Create(spPixels));
    spTexturing->SetBaseFilterMode(NiTexturingProperty::FILTER_NEAREST);
    const NiPoint3 akVertices[4] = {NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 0.0f),
                                    NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(1.0f, 1.0f, 0.0f)};
    const NiPoint2 akTextures[4] = {NiPoint2(0.0f, 0.0f), NiPoint2(0.0f, 1.0f), NiPoint2(1.0f, 1.0f),
                                    NiPoint2(1.0f, 0.0f)};
    NiScreenPolygonPtr spPolygon = new NiScreenPolygon(4, akVertices, akTextures, nullptr);
    spPolygon->AttachProperty(spTexturing);
    // A 4x4 target over the 4x4 block maps texels one to one and upright, so row 0 shows the
    // block's top row and row 1 the next row, as described above.
    NiScreenRasterizer kRasterizer(4, 4);
    kRasterizer.Draw(spPolygon);
    EXPECT_EQ(PixelAt(kRasterizer, 2, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(kRasterizer, 2, 1), (Rgba{255, 0, 0, 255}));
}

TEST(NiScreenRasterizerTest, WritesThePngItShows)
{
    NiScreenRasterizer kRasterizer(6, 4);
    kRasterizer.Clear(NiColorA(0.0f, 0.0f, 1.0f, 1.0f));
    // The yellow quad covers x 0 to 0.5 and y 0.5 to 1, which is the top-left three columns and
    // two rows of the 6x4 image.
    kRasterizer.Draw(ColourQuad(0.0f, 1.0f, 0.5f, 0.5f, NiColorA(1.0f, 1.0f, 0.0f, 1.0f)));
    const std::string kFile = ::testing::TempDir() + "NiScreenRasterizerTest.png";
    ASSERT_TRUE(kRasterizer.WritePNG(kFile.c_str()));
    NiPixelDataPtr spRead = NiImageConverter::GetImageConverter()->ReadImageFile(kFile.c_str(), nullptr);
    // The file is removed before the asserts, so a failed check does not leave it behind.
    std::remove(kFile.c_str());
    ASSERT_NE(spRead, nullptr);
    ASSERT_EQ(spRead->GetWidth(), 6u);
    ASSERT_EQ(spRead->GetHeight(), 4u);
    ASSERT_EQ(spRead->GetTotalSizeInBytes(), 6u * 4u * 4u);
    // Comparing all 6 x 4 x 4 bytes requires the PNG to keep the alpha channel and the buffer's
    // row order.
    EXPECT_TRUE(
        std::equal(kRasterizer.GetPixels(), kRasterizer.GetPixels() + 6 * 4 * 4, spRead->GetPixels()));

    NiScreenRasterizer kEmpty(0, 4);
    // A zero width makes the rasterizer invalid; Draw is still called on it, and WritePNG on it
    // returns false, as it also does for a null path.
    EXPECT_FALSE(kEmpty.IsValid());
    kEmpty.Draw(ColourQuad(0.0f, 1.0f, 1.0f, 0.0f, NiColorA(1.0f, 1.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(kEmpty.WritePNG(kFile.c_str()));
    EXPECT_FALSE(kRasterizer.WritePNG(nullptr));
}
} // namespace
