#pragma once

#include "ZiVuriExport.h"

#include <NiColorA.h>
#include <NiGeometryData.h>
#include <NiPoint3.h>
#include <NiPointer.h>
#include <NiTriShape.h>
#include <NiTriShapeData.h>

namespace korvo
{
// A quad of the four corners in their order (triangles 0 1 2 and 0 2 3), every vertex with the normal
// (p0 - p1) x (p0 - p2), so the corners must wind consistently. The keep flags are stored as a byte;
// the colours (four, or null, from new[]) pass to the mesh, and are freed when
// no mesh is made. Null when memory runs out.
ZIVURI_API NiPointer<NiTriShape> CreatePlane(const NiPoint3* pkCorners,
                                             NiGeometryData::Consistency eConsistency,
                                             unsigned int uiKeepFlags, NiColorA* pkColors);

// The data of an axis-aligned box of the size centred on the origin: 24 vertices, 4 per face with the
// face's normal, 12 triangles; optionally texture coordinates (one set) and binormals and tangents (after
// the normals in the normal array). The colours (24, or null, from new[]) pass to the data, and are freed
// when no data is made. Null when memory runs out.
ZIVURI_API NiPointer<NiTriShapeData> CreateBoxData(const NiPoint3& kSize,
                                                   NiGeometryData::Consistency eConsistency,
                                                   unsigned int uiKeepFlags, NiColorA* pkColors,
                                                   bool bTextureCoordinates, bool bBinormalsTangents);

// CreateBoxData wrapped in a new shape.
ZIVURI_API NiPointer<NiTriShape> CreateBox(const NiPoint3& kSize, NiGeometryData::Consistency eConsistency,
                                           unsigned int uiKeepFlags, NiColorA* pkColors,
                                           bool bTextureCoordinates, bool bBinormalsTangents);

// Moves the vertices of a box made by CreateBox to those of a box of the new size (normals, texture
// coordinates and triangles stay), marks the positions changed and recomputes the bound. False for a
// shape whose data is not a 24-vertex box.
ZIVURI_API bool ModifyBoxSize(const NiTriShape* pkShape, const NiPoint3& kSize);
} // namespace korvo
