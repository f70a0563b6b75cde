/*
 * Builds triangle geometry for an axis-aligned box centred on the origin and for a four-cornered
 * plane, and resizes an existing box in place. Each builder first takes the caller's colour array
 * and allocates its own arrays under unique_ptr. It fills them from the BOX_FACES table or the
 * given corners, hands them to the engine object, and releases its hold only once that object
 * exists. The consistency value and keep flags are then written into the geometry data.
 * ModifyBoxSize reuses the same position filler, so a resized box keeps the vertex layout
 * CreateBoxData gave it.
 */
#include "GeometryUtilities.h"

#include "Logger.h"

#include <algorithm>
#include <memory>
#include <new>

namespace korvo
{
namespace
{
const char* const SOURCE_NAME = "..\\..\\source\\GeometryUtilities";
constexpr unsigned int LINE_CREATE_PLANE = 19;
constexpr unsigned int LINE_CREATE_BOX_DATA = 81;

// Each of the six faces gets its own four vertices so it can carry its own normal and texture
// coordinates. That gives 24 vertices and two triangles per face.
constexpr unsigned short BOX_VERTICES = 24;
constexpr unsigned short BOX_TRIANGLES = 12;
constexpr unsigned short PLANE_VERTICES = 4;
constexpr unsigned short PLANE_TRIANGLES = 2;

// Face f uses vertices 4f to 4f + 3. Its two triangles share the diagonal between that face's
// corners 1 and 2, for example (0,1,2) and (1,3,2) on face 0.
constexpr unsigned short BOX_TRIANGLE_LIST[3 * BOX_TRIANGLES] = {
    0,  1,  2,  1,  3,  2,  4,  6,  5,  5,  6,  7,  8,  9,  10, 9,  11, 10,
    12, 14, 13, 13, 14, 15, 16, 17, 18, 17, 19, 18, 20, 21, 22, 21, 23, 22};

// Per face: the signs of the half sizes of its four vertices, its normal, binormal, tangent and the
// texture coordinates of its vertices.
struct BoxFace
{
    // Each entry is +1 or -1 for x, y and z; Half maps it to the positive or negative half of that
    // side.
    signed char acCorner[4][3];
    NiPoint3 kNormal;
    NiPoint3 kBinormal;
    NiPoint3 kTangent;
    NiPoint2 akUV[4];
};

const BoxFace BOX_FACES[6] = {
    {{{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
     NiPoint3(0.0f, 0.0f, -1.0f),
     NiPoint3(0.0f, -1.0f, 0.0f),
     NiPoint3(-1.0f, 0.0f, 0.0f),
     {NiPoint2(1.0f, 1.0f), NiPoint2(0.0f, 1.0f), NiPoint2(1.0f, 0.0f), NiPoint2(0.0f, 0.0f)}},
    {{{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},
     NiPoint3(0.0f, 0.0f, 1.0f),
     NiPoint3(0.0f, 1.0f, 0.0f),
     NiPoint3(1.0f, 0.0f, 0.0f),
     {NiPoint2(0.0f, 1.0f), NiPoint2(1.0f, 1.0f), NiPoint2(0.0f, 0.0f), NiPoint2(1.0f, 0.0f)}},
    {{{-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}},
     NiPoint3(0.0f, 1.0f, 0.0f),
     NiPoint3(1.0f, 0.0f, 0.0f),
     NiPoint3(0.0f, 0.0f, 1.0f),
     {NiPoint2(0.0f, 1.0f), NiPoint2(1.0f, 1.0f), NiPoint2(0.0f, 0.0f), NiPoint2(1.0f, 0.0f)}},
    {{{-1, -1, 1}, {1, -1, 1}, {-1, -1, -1}, {1, -1, -1}},
     NiPoint3(0.0f, -1.0f, 0.0f),
     NiPoint3(-1.0f, 0.0f, 0.0f),
     NiPoint3(0.0f, 0.0f, -1.0f),
     {NiPoint2(0.0f, 1.0f), NiPoint2(1.0f, 1.0f), NiPoint2(0.0f, 0.0f), NiPoint2(1.0f, 0.0f)}},
    {{{1, 1, 1}, {1, -1, 1}, {1, 1, -1}, {1, -1, -1}},
     NiPoint3(1.0f, 0.0f, 0.0f),
     NiPoint3(0.0f, 1.0f, 0.0f),
     NiPoint3(0.0f, 0.0f, 1.0f),
     {NiPoint2(0.0f, 1.0f), NiPoint2(1.0f, 1.0f), NiPoint2(0.0f, 0.0f), NiPoint2(1.0f, 0.0f)}},
    {{{-1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}, {-1, 1, -1}},
     NiPoint3(-1.0f, 0.0f, 0.0f),
     NiPoint3(0.0f, -1.0f, 0.0f),
     NiPoint3(0.0f, 0.0f, -1.0f),
     {NiPoint2(0.0f, 1.0f), NiPoint2(1.0f, 1.0f), NiPoint2(0.0f, 0.0f), NiPoint2(1.0f, 0.0f)}},
};

// The engine frees the arrays it is given with delete[]; until it has them they are ours (the caller's
// colours included), so every failure frees them.
template <class T> std::unique_ptr<T[]> NewArray(unsigned int uiCount)
{
    // The nothrow form yields null on failure. Callers allocate all their arrays first, then test
    // them together.
    return std::unique_ptr<T[]>(new (std::nothrow) T[uiCount]);
}

// The positive half of a side as s - s/2 and the negative as -s/2, so the two always span the side.
float Half(float fSize, signed char cSign)
{
    // With fSize 3 the corners land at 1.5 and -1.5.
    const float fHalf = fSize / 2.0f;
    return cSign > 0 ? fSize - fHalf : -fHalf;
}

void FillBoxPositions(NiPoint3* pkPositions, const NiPoint3& kSize)
{
    for (unsigned int uiFace = 0; uiFace < 6; ++uiFace)
    {
        for (unsigned int uiCorner = 0; uiCorner < 4; ++uiCorner)
        {
            const signed char* pcSigns = BOX_FACES[uiFace].acCorner[uiCorner];
            pkPositions[4 * uiFace + uiCorner] =
                NiPoint3(Half(kSize.x, pcSigns[0]), Half(kSize.y, pcSigns[1]), Half(kSize.z, pcSigns[2]));
        }
    }
}

void FillBoxNormals(NiPoint3* pkNormals, bool bBinormalsTangents)
{
    for (unsigned int uiFace = 0; uiFace < 6; ++uiFace)
    {
        const BoxFace& kFace = BOX_FACES[uiFace];
        for (unsigned int uiCorner = 0; uiCorner < 4; ++uiCorner)
        {
            const unsigned int uiVertex = 4 * uiFace + uiCorner;
            pkNormals[uiVertex] = kFace.kNormal;
            if (bBinormalsTangents)
            {
                // Binormals and tangents follow the normals in the same array as blocks of
                // BOX_VERTICES. For vertex 5 the normal is at 5, the binormal at 29 and the
                // tangent at 53, matching the 3 * BOX_VERTICES size CreateBoxData gives this
                // array.
                pkNormals[BOX_VERTICES + uiVertex] = kFace.kBinormal;
                pkNormals[2 * BOX_VERTICES + uiVertex] = kFace.kTangent;
            }
        }
    }
}

void FillBoxTextureCoordinates(NiPoint2* pkUVs)
{
    for (unsigned int uiFace = 0; uiFace < 6; ++uiFace)
    {
        for (unsigned int uiCorner = 0; uiCorner < 4; ++uiCorner)
            pkUVs[4 * uiFace + uiCorner] = BOX_FACES[uiFace].akUV[uiCorner];
    }
}

void SetConsistencyAndKeepFlags(NiGeometryData* pkData, NiGeometryData::Consistency eConsistency,
                                unsigned int uiKeepFlags)
{
    // Keeps the low twelve bits of the existing flags and ORs the consistency value in. The keep
    // flags lose all but their low byte, so 0x1FF becomes 0xFF.
    pkData->SetFlags(static_cast<unsigned short>((pkData->GetFlags() & 0x0FFF) | eConsistency));
    pkData->SetKeepFlags(static_cast<unsigned char>(uiKeepFlags & 0xFF));
}
} // namespace

NiPointer<NiTriShape> CreatePlane(const NiPoint3* pkCorners, NiGeometryData::Consistency eConsistency,
                                  unsigned int uiKeepFlags, NiColorA* pkColors)
{
    // The colours are owned from here, so they are freed on every early return, the null corner
    // check included.
    std::unique_ptr<NiColorA[]> spColors(pkColors);
    if (!pkCorners)
        return nullptr;
    std::unique_ptr<NiPoint3[]> spPositions = NewArray<NiPoint3>(PLANE_VERTICES);
    std::unique_ptr<NiPoint3[]> spNormals = NewArray<NiPoint3>(PLANE_VERTICES);
    std::unique_ptr<unsigned short[]> spTriangles = NewArray<unsigned short>(3 * PLANE_TRIANGLES);
    if (!spPositions || !spNormals || !spTriangles)
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_CREATE_PLANE);
        return nullptr;
    }

    // An unnormalized cross product of two edges from corner 0, so pkCorners must hold four points
    // in order around the quad. Corners (0,0,0), (1,0,0), (1,1,0), (0,1,0) give (0,0,1); a larger
    // quad gives a longer normal.
    const NiPoint3 kNormal = (pkCorners[0] - pkCorners[1]).Cross(pkCorners[0] - pkCorners[2]);
    for (unsigned int ui = 0; ui < PLANE_VERTICES; ++ui)
    {
        spPositions[ui] = pkCorners[ui];
        spNormals[ui] = kNormal;
    }
    // Two triangles fanned from corner 0.
    const unsigned short ausTriangles[3 * PLANE_TRIANGLES] = {0, 1, 2, 0, 2, 3};
    std::copy(ausTriangles, ausTriangles + 3 * PLANE_TRIANGLES, spTriangles.get());

    NiPointer<NiTriShape> spShape = new (std::nothrow)
        NiTriShape(PLANE_VERTICES, spPositions.get(), spNormals.get(), spColors.get(), nullptr, 0,
                   NiGeometryData::NBT_METHOD_NONE, PLANE_TRIANGLES, spTriangles.get());
    if (!spShape)
        return nullptr;
    // The shape took the arrays, and freed them if it could not make its data.
    spPositions.release();
    spNormals.release();
    spTriangles.release();
    spColors.release();
    // Returning null here drops the last reference to the shape.
    if (!spShape->GetModelData())
        return nullptr;
    SetConsistencyAndKeepFlags(spShape->GetModelData(), eConsistency, uiKeepFlags);
    return spShape;
}

NiPointer<NiTriShapeData> CreateBoxData(const NiPoint3& kSize, NiGeometryData::Consistency eConsistency,
                                        unsigned int uiKeepFlags, NiColorA* pkColors,
                                        bool bTextureCoordinates, bool bBinormalsTangents)
{
    std::unique_ptr<NiColorA[]> spColors(pkColors);
    // Three blocks of 24 when binormals and tangents are wanted, otherwise 24.
    const unsigned int uiNormals = bBinormalsTangents ? 3 * BOX_VERTICES : BOX_VERTICES;
    std::unique_ptr<NiPoint3[]> spPositions = NewArray<NiPoint3>(BOX_VERTICES);
    std::unique_ptr<NiPoint3[]> spNormals = NewArray<NiPoint3>(uiNormals);
    std::unique_ptr<unsigned short[]> spTriangles = NewArray<unsigned short>(3 * BOX_TRIANGLES);
    std::unique_ptr<NiPoint2[]> spUVs;
    if (bTextureCoordinates)
        spUVs = NewArray<NiPoint2>(BOX_VERTICES);
    if (!spPositions || !spNormals || !spTriangles || (bTextureCoordinates && !spUVs))
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_CREATE_BOX_DATA);
        return nullptr;
    }

    FillBoxPositions(spPositions.get(), kSize);
    FillBoxNormals(spNormals.get(), bBinormalsTangents);
    if (spUVs)
        FillBoxTextureCoordinates(spUVs.get());
    std::copy(BOX_TRIANGLE_LIST, BOX_TRIANGLE_LIST + 3 * BOX_TRIANGLES, spTriangles.get());

    // One texture set when coordinates were asked for, and the ATI method when binormals and
    // tangents were.
    NiPointer<NiTriShapeData> spData = new (std::nothrow)
        NiTriShapeData(BOX_VERTICES, spPositions.get(), spNormals.get(), spColors.get(), spUVs.get(),
                       bTextureCoordinates ? 1 : 0,
                       bBinormalsTangents ? NiGeometryData::NBT_METHOD_ATI : NiGeometryData::NBT_METHOD_NONE,
                       BOX_TRIANGLES, spTriangles.get());
    if (!spData)
        return nullptr;
    // The data object now holds the arrays, so the local owners let go of them. spUVs may be
    // empty, and releasing it then does nothing.
    spPositions.release();
    spNormals.release();
    spTriangles.release();
    spUVs.release();
    spColors.release();
    SetConsistencyAndKeepFlags(spData, eConsistency, uiKeepFlags);
    return spData;
}

NiPointer<NiTriShape> CreateBox(const NiPoint3& kSize, NiGeometryData::Consistency eConsistency,
                                unsigned int uiKeepFlags, NiColorA* pkColors, bool bTextureCoordinates,
                                bool bBinormalsTangents)
{
    NiPointer<NiTriShapeData> spData =
        CreateBoxData(kSize, eConsistency, uiKeepFlags, pkColors, bTextureCoordinates, bBinormalsTangents);
    if (!spData)
        return nullptr;
    // If this allocation fails, spData going out of scope drops the data it holds.
    return new (std::nothrow) NiTriShape(spData);
}

bool ModifyBoxSize(const NiTriShape* pkShape, const NiPoint3& kSize)
{
    NiGeometryData* pkData = pkShape ? pkShape->GetModelData() : nullptr;
    // Any shape with exactly 24 vertices is treated as a box. Positions are rewritten in the face
    // and corner order CreateBoxData used, so its normals, texture coordinates and triangles still
    // fit.
    if (!pkData || pkData->GetVertexCount() != BOX_VERTICES || !pkData->GetVertices())
        return false;
    FillBoxPositions(pkData->GetVertices(), kSize);
    // Adds the VERTEX_MASK bits to the flags after the positions change, leaving the other bits as
    // they were.
    pkData->SetFlags(static_cast<unsigned short>(pkData->GetFlags() | NiGeometryData::VERTEX_MASK));
    NiBound kBound;
    // The bound is recomputed from the new positions, so a resized box is not tested at its old
    // size.
    kBound.ComputeFromData(BOX_VERTICES, pkData->GetVertices());
    pkData->SetBound(kBound);
    return true;
}
} // namespace korvo
