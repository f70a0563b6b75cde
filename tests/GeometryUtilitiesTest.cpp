/*
 * Checks the box and plane builders against fixed tables: vertex positions, triangle lists,
 * per-face normals, texture corners, binormals and tangents, consistency, keep flags and bounds. A
 * box comes out with six faces of four vertices each, so every face has its own normals and
 * texture corners. CreateBox wraps the data that CreateBoxData makes in a shape. ModifyBoxSize
 * moves that shape's positions in place and leaves every other array alone. CreatePlane is checked
 * for its corner order, its two triangles and a normal that is not normalised.
 */
#include "GeometryUtilities.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvo;

namespace
{
// Compares exactly and prints the actual coordinates when they differ.
void ExpectPoint(const NiPoint3& kActual, float fX, float fY, float fZ)
{
    EXPECT_EQ(kActual, NiPoint3(fX, fY, fZ))
        << "(" << kActual.x << ", " << kActual.y << ", " << kActual.z << ")";
}

// The corners of a box of size (2, 4, 6), face by face.
const float BOX_246[24][3] = {{-1, 2, -3}, {1, 2, -3},  {-1, -2, -3}, {1, -2, -3}, {-1, 2, 3},   {1, 2, 3},
                              {-1, -2, 3}, {1, -2, 3},  {-1, 2, 3},   {1, 2, 3},   {-1, 2, -3},  {1, 2, -3},
                              {-1, -2, 3}, {1, -2, 3},  {-1, -2, -3}, {1, -2, -3}, {1, 2, 3},    {1, -2, 3},
                              {1, 2, -3},  {1, -2, -3}, {-1, -2, 3},  {-1, 2, 3},  {-1, -2, -3}, {-1, 2, -3}};
// Two triangles per face over its four vertices; faces 1 and 3 list them as (a, a+2, a+1) and
// (a+1, a+2, a+3), the other faces as (a, a+1, a+2) and (a+1, a+3, a+2).
const unsigned short BOX_TRIANGLES[36] = {0,  1,  2,  1,  3,  2,  4,  6,  5,  5,  6,  7,
                                          8,  9,  10, 9,  11, 10, 12, 14, 13, 13, 14, 15,
                                          16, 17, 18, 17, 19, 18, 20, 21, 22, 21, 23, 22};

TEST(GeometryUtilitiesTest, BoxDataHasTheFacesOfTheTable)
{
    // The last two arguments ask for one texture set and no binormals or tangents; the half sizes
    // come out as 1, 2 and 3, as in the table.
    NiPointer<NiTriShapeData> spData =
        CreateBoxData(NiPoint3(2.0f, 4.0f, 6.0f), NiGeometryData::STATIC, 0x1FF, nullptr, true, false);
    ASSERT_NE(spData, nullptr);
    ASSERT_EQ(spData->GetVertexCount(), 24);
    for (unsigned int ui = 0; ui < 24; ++ui)
    {
        SCOPED_TRACE(ui);
        ExpectPoint(spData->GetVertices()[ui], BOX_246[ui][0], BOX_246[ui][1], BOX_246[ui][2]);
    }
    EXPECT_EQ(std::vector<unsigned short>(spData->GetTriList(), spData->GetTriList() + 36),
              std::vector<unsigned short>(BOX_TRIANGLES, BOX_TRIANGLES + 36));
    EXPECT_EQ(spData->GetTriangleCount(), 12);

    // One normal per face, every vertex of the face pointing outwards.
    const NiPoint3 akNormals[6] = {-NiPoint3::UNIT_Z, NiPoint3::UNIT_Z, NiPoint3::UNIT_Y,
                                   -NiPoint3::UNIT_Y, NiPoint3::UNIT_X, -NiPoint3::UNIT_X};
    ASSERT_EQ(spData->GetNormalCount(), 24u);
    for (unsigned int ui = 0; ui < 24; ++ui)
    {
        // Vertex ui lies on face ui / 4, so vertices 4 to 7 all take +Z.
        EXPECT_EQ(spData->GetNormals()[ui], akNormals[ui / 4]) << ui;
        // For vertex 0 at (-1, 2, -3) with normal -Z, the dot product is 3.
        EXPECT_GT(spData->GetNormals()[ui].Dot(spData->GetVertices()[ui]), 0.0f) << ui;
    }

    ASSERT_EQ(spData->GetTextureSets(), 1);
    const NiPoint2* pkUV = spData->GetTextureSet(0);
    // Each face's four vertices carry texture corners of their own, so these sampled entries stand
    // for the rest.
    EXPECT_EQ(pkUV[0], NiPoint2(1.0f, 1.0f));
    EXPECT_EQ(pkUV[3], NiPoint2(0.0f, 0.0f));
    EXPECT_EQ(pkUV[4], NiPoint2(0.0f, 1.0f));
    EXPECT_EQ(pkUV[23], NiPoint2(1.0f, 0.0f));

    EXPECT_EQ(spData->GetConsistency(), NiGeometryData::STATIC);
    EXPECT_EQ(spData->GetFlags() & 0x0FFF, 0);
    // The keep flags were passed as 0x1FF and read back as 0xFF, so only the low eight bits are
    // kept.
    EXPECT_EQ(spData->GetKeepFlags(), 0xFF);
    EXPECT_EQ(spData->GetNormalBinormalTangentMethod(), NiGeometryData::NBT_METHOD_NONE);
    // The box is centred on the origin.
    EXPECT_EQ(spData->GetBound().GetCenter(), NiPoint3::ZERO);
}

TEST(GeometryUtilitiesTest, BoxDataWithBinormalsAndTangentsAndWithoutTextures)
{
    // The array is handed to the data itself, as the GetColors check shows, and the test never
    // frees it.
    NiColorA* pkColors = new NiColorA[24];
    pkColors[7] = NiColorA(0.0f, 1.0f, 0.0f, 1.0f);
    NiPointer<NiTriShapeData> spData =
        CreateBoxData(NiPoint3(2.0f, 4.0f, 6.0f), NiGeometryData::VOLATILE, 0, pkColors, false, true);
    ASSERT_NE(spData, nullptr);
    EXPECT_EQ(spData->GetTextureSets(), 0);
    EXPECT_EQ(spData->GetTextures(), nullptr);
    EXPECT_EQ(spData->GetColors(), pkColors);
    // With the sixth argument true, the method reads back as this value instead of
    // NBT_METHOD_NONE.
    EXPECT_EQ(spData->GetNormalBinormalTangentMethod(), 0x3000);
    // Normals, then binormals, then tangents, 24 of each, share one array, hence the offsets 24
    // and 48.
    ASSERT_EQ(spData->GetNormalCount(), 72u);
    const NiPoint3* pkBinormals = spData->GetNormals() + 24;
    const NiPoint3* pkTangents = spData->GetNormals() + 48;
    ExpectPoint(pkTangents[0], -1, 0, 0);
    ExpectPoint(pkBinormals[0], 0, -1, 0);
    ExpectPoint(pkBinormals[11], 1, 0, 0);
    ExpectPoint(pkTangents[15], 0, 0, -1);
    ExpectPoint(pkTangents[23], 0, 0, -1);
    // Normal, binormal and tangent of each face are perpendicular.
    for (unsigned int ui = 0; ui < 24; ++ui)
    {
        const NiPoint3& kNormal = spData->GetNormals()[ui];
        // All three vectors are axis-aligned units, so the products are exactly zero.
        EXPECT_EQ(kNormal.Dot(pkBinormals[ui]), 0.0f) << ui;
        EXPECT_EQ(kNormal.Dot(pkTangents[ui]), 0.0f) << ui;
        EXPECT_EQ(pkBinormals[ui].Dot(pkTangents[ui]), 0.0f) << ui;
    }
    EXPECT_EQ(spData->GetConsistency(), NiGeometryData::VOLATILE);
}

TEST(GeometryUtilitiesTest, HalfSizesAlwaysSpanTheWholeSide)
{
    // The smallest float halves to zero: the positive side keeps the whole size.
    const float fTiny = 1.0e-45f;
    NiPointer<NiTriShapeData> spData =
        CreateBoxData(NiPoint3(fTiny, 3.0f, 0.0f), NiGeometryData::MUTABLE, 0, nullptr, false, false);
    ASSERT_NE(spData, nullptr);
    const NiPoint3* pkV = spData->GetVertices();
    // Vertex 5 lies on the positive x side and vertex 4 on the negative one, so their difference
    // is the full width of that side.
    EXPECT_EQ(pkV[5].x - pkV[4].x, fTiny);
    // A size of 3 halves to exactly ±1.5, and a size of 0 puts both z faces at 0.
    EXPECT_EQ(pkV[5].y, 1.5f);
    EXPECT_EQ(pkV[6].y, -1.5f);
    EXPECT_EQ(pkV[5].z, 0.0f);
}

TEST(GeometryUtilitiesTest, BoxShapeCarriesTheDataAndItsBound)
{
    NiPointer<NiTriShape> spBox =
        CreateBox(NiPoint3(2.0f, 2.0f, 2.0f), NiGeometryData::MUTABLE, 3, nullptr, false, false);
    ASSERT_NE(spBox, nullptr);
    ASSERT_NE(spBox->GetTriShapeData(), nullptr);
    EXPECT_EQ(spBox->GetModelData()->GetKeepFlags(), 3);
    EXPECT_EQ(spBox->GetModelBound(), spBox->GetModelData()->GetBound());
    // The half-diagonal of a 2 by 2 by 2 box is √3 ≈ 1.7320508, the least radius that holds every
    // corner.
    EXPECT_GE(spBox->GetModelBound().GetRadius(), 1.7320508f);
}

TEST(GeometryUtilitiesTest, ModifyBoxSizeMovesOnlyThePositions)
{
    NiPointer<NiTriShape> spBox =
        CreateBox(NiPoint3(2.0f, 4.0f, 6.0f), NiGeometryData::STATIC, 0, nullptr, true, true);
    ASSERT_NE(spBox, nullptr);
    NiTriShapeData* pkData = spBox->GetTriShapeData();
    // Copies are taken before resizing; the 72 normal entries hold the normals, binormals and
    // tangents, since both were asked for.
    const std::vector<NiPoint3> kNormals(pkData->GetNormals(), pkData->GetNormals() + 72);
    const std::vector<NiPoint2> kUVs(pkData->GetTextures(), pkData->GetTextures() + 24);

    ASSERT_TRUE(ModifyBoxSize(spBox, NiPoint3(1.0f, 1.0f, 1.0f)));
    // A size of 1 gives half sizes of 0.5, and vertex 0 keeps its signs (-, +, -).
    ExpectPoint(pkData->GetVertices()[5], 0.5f, 0.5f, 0.5f);
    ExpectPoint(pkData->GetVertices()[0], -0.5f, 0.5f, -0.5f);
    EXPECT_EQ(std::vector<NiPoint3>(pkData->GetNormals(), pkData->GetNormals() + 72), kNormals);
    EXPECT_EQ(std::vector<NiPoint2>(pkData->GetTextures(), pkData->GetTextures() + 24), kUVs);
    EXPECT_EQ(std::vector<unsigned short>(pkData->GetTriList(), pkData->GetTriList() + 36),
              std::vector<unsigned short>(BOX_TRIANGLES, BOX_TRIANGLES + 36));
    // After the move, the flags are exactly STATIC plus VERTEX_MASK.
    EXPECT_EQ(pkData->GetFlags(), NiGeometryData::STATIC | NiGeometryData::VERTEX_MASK);
    NiBound kExpected;
    // The bound must be recomputed from the moved vertices; the new half-diagonal is √0.75 ≈ 0.87.
    kExpected.ComputeFromData(24, pkData->GetVertices());
    EXPECT_EQ(pkData->GetBound(), kExpected);
    EXPECT_LT(pkData->GetBound().GetRadius(), 1.0f);

    // A null shape is refused.
    EXPECT_FALSE(ModifyBoxSize(nullptr, NiPoint3(1.0f, 1.0f, 1.0f)));
}

TEST(GeometryUtilitiesTest, PlaneHasTheCornersTwoTrianglesAndOneNormal)
{
    const NiPoint3 akCorners[4] = {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(1, 1, 0),
                                   NiPoint3(0, 1, 0)};
    NiColorA* pkColors = new NiColorA[4];
    // The colour array passes to the data itself, as the GetColors check shows.
    NiPointer<NiTriShape> spPlane = CreatePlane(akCorners, NiGeometryData::VOLATILE, 0x12, pkColors);
    ASSERT_NE(spPlane, nullptr);
    NiTriShapeData* pkData = spPlane->GetTriShapeData();
    ASSERT_EQ(pkData->GetVertexCount(), 4);
    for (unsigned int ui = 0; ui < 4; ++ui)
    {
        EXPECT_EQ(pkData->GetVertices()[ui], akCorners[ui]);
        // For the unit square, the first triangle's cross product (1,0,0) × (1,1,0) is (0,0,1),
        // which is already of unit length.
        ExpectPoint(pkData->GetNormals()[ui], 0, 0, 1);
    }
    EXPECT_EQ(std::vector<unsigned short>(pkData->GetTriList(), pkData->GetTriList() + 6),
              (std::vector<unsigned short>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(pkData->GetColors(), pkColors);
    EXPECT_EQ(pkData->GetTextures(), nullptr);
    EXPECT_EQ(pkData->GetConsistency(), NiGeometryData::VOLATILE);
    EXPECT_EQ(pkData->GetKeepFlags(), 0x12);

    // The normal is the plain cross product: its length is twice the first triangle's area.
    const NiPoint3 akLarge[4] = {NiPoint3(0, 0, 0), NiPoint3(0, 0, 2), NiPoint3(0, 3, 2), NiPoint3(0, 3, 0)};
    spPlane = CreatePlane(akLarge, NiGeometryData::MUTABLE, 0, nullptr);
    // (0,0,2) × (0,3,2) = (-6,0,0), which is twice the triangle's area of 3, and every vertex
    // shares it.
    ExpectPoint(spPlane->GetModelData()->GetNormals()[3], -6, 0, 0);

    // Not a box: left alone.
    const NiPoint3 kBefore = spPlane->GetModelData()->GetVertices()[2];
    // A plane is refused, and neither its vertices nor its flags change.
    EXPECT_FALSE(ModifyBoxSize(spPlane, NiPoint3(1, 1, 1)));
    EXPECT_EQ(spPlane->GetModelData()->GetVertices()[2], kBefore);
    EXPECT_EQ(spPlane->GetModelData()->GetFlags(), 0);
}
} // namespace
