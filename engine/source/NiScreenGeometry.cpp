/*
 * Implements a geometry object whose data is an NiScreenGeometryData, and passes pixel accuracy,
 * rectangle adding and data rebuilding through to that data. When there is no data, the getters
 * answer false and the setters do nothing. Streaming saves the data as a link id after the base
 * fields. LoadBinary reads the id, and LinkObject sets the resolved object as the model data.
 */
#include "NiScreenGeometry.h"

#include "NiStream.h"

#include <new>

NiImplementRTTI(NiScreenGeometry, NiGeometry);

NiScreenGeometry::NiScreenGeometry(NiScreenGeometryData* pkData) : NiGeometry(pkData) {}

NiScreenGeometry::~NiScreenGeometry() = default;

bool NiScreenGeometry::GetPixelAccurate() const
{
    // False when there is no data.
    return GetScreenData() && GetScreenData()->GetPixelAccurate();
}

void NiScreenGeometry::SetPixelAccurate(bool bPixelAccurate)
{
    if (GetScreenData())
        GetScreenData()->SetPixelAccurate(bPixelAccurate);
}

int NiScreenGeometry::AddScreenElementRect(float fLeft, float fTop, float fWidth, float fHeight,
                                           NiColorA* pkColors, NiPoint2* pkTextures,
                                           unsigned short usNumTextureSets)
{
    // The caller hands over both arrays. With no data to take them, they are freed here, and -1
    // tells the caller nothing was added.
    if (!GetScreenData())
    {
        delete[] pkColors;
        delete[] pkTextures;
        return -1;
    }
    return GetScreenData()->AddScreenElementRect(fLeft, fTop, fWidth, fHeight, pkColors, pkTextures,
                                                 usNumTextureSets);
}

bool NiScreenGeometry::UpdateGeometryData()
{
    if (!GetScreenData() || !GetScreenData()->UpdateGeometryData())
        return false;
    // The model bound follows the data's freshly computed bound; on failure the old bound is kept.
    SetModelBound(GetScreenData()->GetBound());
    return true;
}

NiObject* NiScreenGeometry::CreateObject()
{
    // Made without data; LinkObject supplies it when loading.
    return new (std::nothrow) NiScreenGeometry(nullptr);
}

NiObject* NiScreenGeometry::CreateClone(NiCloningProcess& kCloning)
{
    // The clone shares this object's data rather than copying it.
    NiScreenGeometry* pkClone = new (std::nothrow) NiScreenGeometry(GetScreenData());
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

// After the object's own fields, the link id of the data.
void NiScreenGeometry::SaveBinary(NiStream& kStream)
{
    NiGeometry::SaveBinary(kStream);
    kStream.SaveLinkID(GetScreenData());
}

void NiScreenGeometry::LoadBinary(NiStream& kStream)
{
    NiGeometry::LoadBinary(kStream);
    // The id is only consumed here; LinkObject looks it up.
    kStream.ReadLinkID();
}

void NiScreenGeometry::LinkObject(NiStream& kStream)
{
    NiGeometry::LinkObject(kStream);
    // An object that is not screen geometry data becomes null data.
    SetModelData(NiDynamicCast(NiScreenGeometryData, kStream.GetObjectFromLinkID()));
}

bool NiScreenGeometry::RegisterStreamables(NiStream& kStream)
{
    if (!NiGeometry::RegisterStreamables(kStream))
        return false;
    if (GetScreenData())
        GetScreenData()->RegisterStreamables(kStream);
    return true;
}
