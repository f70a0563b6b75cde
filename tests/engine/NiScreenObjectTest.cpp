/*
 * Checks two screen-space drawables. NiScreenPolygon copies the arrays it is given, and a newly
 * attached alpha property replaces the old one. NiScreenGeometry turns its rectangle elements into
 * one set of vertex, colour, texture and triangle arrays when UpdateGeometryData runs. Both are
 * cloned and streamed: RoundTrip saves into one stream and loads into a fresh one through
 * SaveAndLoad, and MakeTexturedPolygon supplies the polygon that carries texturing and alpha
 * properties.
 */
#include "NiCloningProcess.h"
#include "NiScreenGeometry.h"
#include "NiScreenPolygon.h"
#include "NiSourceTexture.h"
#include "NiStream.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Unit square at depth 0.5 with corners in the order (0,1), (0,0), (1,0), (1,1); QUAD_UV gives the
// corner at y 1 a v of 0 and the corner at y 0 a v of 1.
const NiPoint3 QUAD[4] = {NiPoint3(0.0f, 1.0f, 0.5f), NiPoint3(0.0f, 0.0f, 0.5f), NiPoint3(1.0f, 0.0f, 0.5f),
                          NiPoint3(1.0f, 1.0f, 0.5f)};
const NiPoint2 QUAD_UV[4] = {NiPoint2(0.0f, 0.0f), NiPoint2(0.0f, 1.0f), NiPoint2(1.0f, 1.0f),
                             NiPoint2(1.0f, 0.0f)};

// Saves the object and loads it back; null when the load fails.
NiObjectPtr RoundTrip(NiObject* pkObject)
{
    NiStream kOut;
    kOut.InsertObject(pkObject);
    NiStream kIn;
    const bool bLoaded = SaveAndLoad(kOut, kIn);
    // Only a successful load with exactly one top-level object counts; anything else gives null,
    // so an extra or missing object also fails the callers' non-null asserts.
    return bLoaded && kIn.GetObjectCount() == 1 ? kIn.GetObjectAt(0) : nullptr;
}

NiScreenPolygonPtr MakeTexturedPolygon()
{
    NiScreenPolygonPtr spPolygon = new NiScreenPolygon(4, QUAD, QUAD_UV, nullptr);
    NiTexturingPropertyPtr spTexturing = new NiTexturingProperty;
    NiPixelDataPtr spPixels = new NiPixelData(2, 2, NiPixelFormat::RGBA32);
    spTexturing->SetBaseTexture(NiSourceTexture::Create(spPixels));
    spPolygon->AttachProperty(spTexturing);
    NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
    spAlpha->SetAlphaBlending(true);
    spPolygon->AttachProperty(spAlpha);
    return spPolygon;
}

TEST(NiScreenPolygonTest, KeepsCopiesOfItsArraysAndOnePropertyOfEachType)
{
    NiPoint3 akVertices[4] = {QUAD[0], QUAD[1], QUAD[2], QUAD[3]};
    NiScreenPolygonPtr spPolygon = new NiScreenPolygon(4, akVertices, nullptr, nullptr);
    // Changing the caller's array after construction must not reach the polygon, which proves the
    // constructor copied it rather than keeping the pointer.
    akVertices[0] = NiPoint3(9.0f, 9.0f, 9.0f);
    ASSERT_EQ(spPolygon->GetVertexCount(), 4);
    EXPECT_EQ(spPolygon->GetVertices()[0], QUAD[0]);
    EXPECT_EQ(spPolygon->GetTextures(), nullptr);
    EXPECT_EQ(spPolygon->GetColors(), nullptr);

    NiAlphaPropertyPtr spFirst = new NiAlphaProperty;
    NiAlphaPropertyPtr spSecond = new NiAlphaProperty;
    spPolygon->AttachProperty(spFirst);
    spPolygon->AttachProperty(spSecond);
    // Attaching a second alpha property replaces the first instead of adding another.
    EXPECT_EQ(spPolygon->GetPropertyState()->GetAlpha(), spSecond);
    spPolygon->DetachProperty(spFirst); // not attached any more: nothing changes
    EXPECT_EQ(spPolygon->GetProperty(NiProperty::ALPHA), spSecond);
    spPolygon->DetachProperty(spSecond);
    EXPECT_EQ(spPolygon->GetPropertyState()->GetAlpha(), nullptr);

    NiScreenPolygonPtr spEmpty = new NiScreenPolygon(0, QUAD, nullptr, nullptr);
    EXPECT_EQ(spEmpty->GetVertexCount(), 0);
    // A polygon that never had a property attached has no property state at all, so callers must
    // test it for null before asking it for a property.
    EXPECT_EQ(spEmpty->GetPropertyState(), nullptr);
}

TEST(NiScreenPolygonTest, ClonesAndStreamsItsArraysAndProperties)
{
    NiScreenPolygonPtr spPolygon = MakeTexturedPolygon();

    NiCloningProcess kCloning;
    NiScreenPolygonPtr spClone = NiDynamicCast(NiScreenPolygon, spPolygon->Clone(kCloning));
    ASSERT_NE(spClone, nullptr);
    // The clone gets its own vertex array but shares the same texturing property object; IsEqual
    // then compares contents, not addresses.
    EXPECT_NE(spClone->GetVertices(), spPolygon->GetVertices());
    EXPECT_EQ(spClone->GetPropertyState()->GetTexturing(), spPolygon->GetPropertyState()->GetTexturing());
    EXPECT_TRUE(spClone->IsEqual(spPolygon));

    NiObjectPtr spLoaded = RoundTrip(spPolygon);
    ASSERT_NE(spLoaded, nullptr);
    EXPECT_TRUE(spLoaded->IsEqual(spPolygon));
    NiScreenPolygon* pkLoaded = NiDynamicCast(NiScreenPolygon, spLoaded);
    ASSERT_NE(pkLoaded->GetPropertyState()->GetTexturing(), nullptr);
    EXPECT_NE(pkLoaded->GetPropertyState()->GetTexturing()->GetBaseTexture(), nullptr);

    // Writing through the clone's texture array leaves the original alone and makes IsEqual fail,
    // so IsEqual also compares texture coordinates.
    spClone->GetTextures()[2] = NiPoint2(0.5f, 0.5f);
    EXPECT_FALSE(spClone->IsEqual(spPolygon));
}

TEST(NiScreenGeometryTest, ElementsBecomeQuadsOfTheVertexArrays)
{
    NiScreenGeometryPtr spGeometry = new NiScreenGeometry(new NiScreenGeometryData);
    EXPECT_TRUE(spGeometry->GetPixelAccurate());
    spGeometry->SetPixelAccurate(false);
    // The third and fourth arguments are the x and y extents: 0.5 wide and 0.25 high from 0.25,
    // 0.25 gives the corners (0.25,0.25), (0.25,0.5), (0.75,0.5), (0.75,0.25) checked below; the
    // first call returns 0 and the second 1.
    EXPECT_EQ(
        spGeometry->AddScreenElementRect(0.25f, 0.25f, 0.5f, 0.25f, nullptr,
                                         new NiPoint2[4]{QUAD_UV[0], QUAD_UV[1], QUAD_UV[2], QUAD_UV[3]}, 1),
        0);
    const NiColorA kRed(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(spGeometry->AddScreenElementRect(0.0f, 0.0f, 0.1f, 0.2f,
                                               new NiColorA[4]{kRed, kRed, kRed, kRed}, nullptr, 0),
              1);
    ASSERT_TRUE(spGeometry->UpdateGeometryData());

    NiScreenGeometryData* pkData = spGeometry->GetScreenData();
    // Each rectangle contributes four vertices, so two elements give 8, stored in insertion order
    // at z 0.
    ASSERT_EQ(pkData->GetVertexCount(), 8);
    const NiPoint3 akExpected[8] = {NiPoint3(0.25f, 0.25f, 0.0f), NiPoint3(0.25f, 0.5f, 0.0f),
                                    NiPoint3(0.75f, 0.5f, 0.0f),  NiPoint3(0.75f, 0.25f, 0.0f),
                                    NiPoint3(0.0f, 0.0f, 0.0f),   NiPoint3(0.0f, 0.2f, 0.0f),
                                    NiPoint3(0.1f, 0.2f, 0.0f),   NiPoint3(0.1f, 0.0f, 0.0f)};
    for (unsigned int ui = 0; ui < 8; ++ui)
        EXPECT_EQ(pkData->GetVertices()[ui], akExpected[ui]) << ui;
    // Missing colours are white, missing texture coordinates 0.
    EXPECT_EQ(pkData->GetColors()[0], NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    // Index 5 is the second corner of the second element, the one given red.
    EXPECT_EQ(pkData->GetColors()[5], kRed);
    EXPECT_EQ(pkData->GetTextureSets(), 1);
    EXPECT_EQ(pkData->GetTextures()[2], QUAD_UV[2]);
    // Index 6 lies in the second element, which had no texture coordinates; the texture set count
    // is still 1 because the first element had one set.
    EXPECT_EQ(pkData->GetTextures()[6], NiPoint2(0.0f, 0.0f));
    ASSERT_EQ(pkData->GetTriangleCount(), 4);
    // Each element's quad becomes the triangles (0,1,2) and (0,2,3), offset by 4 for the second
    // element.
    const unsigned short ausTriangles[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    for (unsigned int ui = 0; ui < 12; ++ui)
        EXPECT_EQ(pkData->GetTriList()[ui], ausTriangles[ui]) << ui;
    EXPECT_EQ(spGeometry->GetModelBound(), pkData->GetBound());
}

TEST(NiScreenGeometryTest, ClonesShareTheDataAndStreamsCarryIt)
{
    NiScreenGeometryPtr spGeometry = new NiScreenGeometry(new NiScreenGeometryData);
    spGeometry->SetPixelAccurate(false);
    spGeometry->AddScreenElementRect(0.5f, 0.0f, 0.5f, 1.0f, nullptr,
                                     new NiPoint2[4]{QUAD_UV[0], QUAD_UV[1], QUAD_UV[2], QUAD_UV[3]}, 1);
    spGeometry->UpdateGeometryData();
    spGeometry->AttachProperty(new NiTexturingProperty);

    NiCloningProcess kCloning;
    NiScreenGeometryPtr spClone = NiDynamicCast(NiScreenGeometry, spGeometry->Clone(kCloning));
    ASSERT_NE(spClone, nullptr);
    // Unlike the polygon's copied arrays, a cloned NiScreenGeometry points at the same data
    // object.
    EXPECT_EQ(spClone->GetScreenData(), spGeometry->GetScreenData());

    NiObjectPtr spLoaded = RoundTrip(spGeometry);
    ASSERT_NE(spLoaded, nullptr);
    EXPECT_TRUE(spLoaded->IsEqual(spGeometry));
    NiScreenGeometry* pkLoaded = NiDynamicCast(NiScreenGeometry, spLoaded);
    ASSERT_NE(pkLoaded->GetScreenData(), nullptr);
    EXPECT_EQ(pkLoaded->GetScreenData()->GetVertexCount(), 4);
    EXPECT_FALSE(pkLoaded->GetPixelAccurate());
}

TEST(NiScreenGeometryTest, DamagedStreamsFailToLoad)
{
    NiScreenGeometryPtr spGeometry = new NiScreenGeometry(new NiScreenGeometryData);
    // Left pixel-accurate, with no colours or texture coordinates, so the stream also carries data
    // without texture sets.
    spGeometry->AddScreenElementRect(0.0f, 0.0f, 1.0f, 1.0f, nullptr, nullptr, 0);
    NiStream kOut;
    kOut.InsertObject(spGeometry);
    kOut.InsertObject(MakeTexturedPolygon());
    char* pcBuffer = nullptr;
    int iSize = 0;
    // Save allocates the buffer and reports its size; the test releases it with std::free.
    ASSERT_TRUE(kOut.Save(pcBuffer, iSize));
    // Every cut of the stream fails cleanly; none loads half an object.
    for (int iCut = 0; iCut < iSize; ++iCut)
    {
        NiStream kIn;
        // iCut runs from 0 to one byte short of the full stream, so every proper prefix is tried.
        EXPECT_FALSE(kIn.Load(pcBuffer, iCut)) << iCut;
        EXPECT_EQ(kIn.GetObjectCount(), 0u);
    }
    std::free(pcBuffer);
}
} // namespace
