/*
 * A scene object whose shape comes from a geometry data object held by smart pointer. The model
 * bound is copied from the data when the data is attached and again before each world-bound
 * update, so edits to the data reach the bound. Clones share the source's data, and equality
 * compares the data's contents.
 */
#include "NiGeometry.h"

NiImplementRTTI(NiGeometry, NiAVObject);

NiGeometry::NiGeometry(NiGeometryData* pkData)
{
    SetModelData(pkData);
}

NiGeometry::~NiGeometry() = default;

void NiGeometry::SetModelData(NiGeometryData* pkData)
{
    m_spModelData = pkData;
    if (pkData)
        SetModelBound(pkData->GetBound());
}

void NiGeometry::UpdateWorldBound()
{
    // The data's bound may have changed since it was attached (vertices edited in place).
    if (m_spModelData)
        m_kModelBound = m_spModelData->GetBound();
    NiAVObject::UpdateWorldBound();
}

bool NiGeometry::IsEqual(NiObject* pkObject)
{
    if (!NiAVObject::IsEqual(pkObject))
        return false;
    NiGeometryData* pkOtherData = static_cast<NiGeometry*>(pkObject)->m_spModelData;
    if (!m_spModelData || !pkOtherData)
        return m_spModelData == pkOtherData;
    return m_spModelData->IsEqual(pkOtherData);
}

void NiGeometry::CopyMembers(NiGeometry* pkDest, NiCloningProcess& kCloning)
{
    NiAVObject::CopyMembers(pkDest, kCloning);
    pkDest->m_spModelData = m_spModelData;
}
