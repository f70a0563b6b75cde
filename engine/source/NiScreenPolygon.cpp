/*
 * Implements a standalone polygon that owns copies of its vertex positions, optional texture
 * coordinates and optional colours, together with a property state that is looked up by property
 * type. Allocate and Release manage the arrays and the state as a unit, and Allocate sets a vertex
 * count only when the state and every array exist. Streaming writes a flag byte naming the
 * optional arrays, then the vertex count, the arrays and one property link id per type. LinkObject
 * attaches the resolved properties in type order.
 */
#include "NiScreenPolygon.h"

#include "NiStream.h"

#include <algorithm>
#include <cstdint>
#include <new>

NiImplementRTTI(NiScreenPolygon, NiObject);

namespace
{
template <class T> bool SameArrays(const T* pkA, const T* pkB, unsigned int uiCount)
{
    if (!pkA || !pkB)
        return pkA == pkB;
    return std::equal(pkA, pkA + uiCount, pkB);
}

enum : std::uint8_t
{
    // Bits of the first stream byte telling which optional arrays follow the vertices.
    STREAM_HAS_TEXTURES = 0x01,
    STREAM_HAS_COLORS = 0x02
};
} // namespace

NiScreenPolygon::NiScreenPolygon() = default;

NiScreenPolygon::NiScreenPolygon(unsigned short usVertices, const NiPoint3* pkVertex,
                                 const NiPoint2* pkTexture, const NiColorA* pkColors)
{
    // With null vertices or a failed allocation the polygon stays without arrays, which
    // CreateClone notices through the vertex count.
    if (!pkVertex || !Allocate(usVertices, pkTexture != nullptr, pkColors != nullptr))
        return;
    std::copy(pkVertex, pkVertex + usVertices, m_pkVertex);
    if (pkTexture)
        std::copy(pkTexture, pkTexture + usVertices, m_pkTexture);
    if (pkColors)
        std::copy(pkColors, pkColors + usVertices, m_pkColor);
}

NiScreenPolygon::~NiScreenPolygon()
{
    Release();
}

bool NiScreenPolygon::Allocate(unsigned short usVertices, bool bTextures, bool bColors)
{
    // Release comes first, so reallocating does not leak the previous arrays, and the property
    // state starts fresh without the properties attached before.
    Release();
    // Zero vertices allocate nothing and report failure.
    if (usVertices == 0)
        return false;
    m_spPropertyState = new (std::nothrow) NiPropertyState;
    m_pkVertex = new (std::nothrow) NiPoint3[usVertices];
    if (bTextures)
        m_pkTexture = new (std::nothrow) NiPoint2[usVertices];
    if (bColors)
        m_pkColor = new (std::nothrow) NiColorA[usVertices];
    // Any one failure undoes all the allocations, so the object ends up either fully allocated or
    // empty.
    if (!m_spPropertyState || !m_pkVertex || (bTextures && !m_pkTexture) || (bColors && !m_pkColor))
    {
        Release();
        return false;
    }
    // The count is set last, so it never describes arrays that were not all allocated.
    m_usVertices = usVertices;
    return true;
}

void NiScreenPolygon::Release()
{
    delete[] m_pkVertex;
    delete[] m_pkTexture;
    delete[] m_pkColor;
    m_pkVertex = nullptr;
    m_pkTexture = nullptr;
    m_pkColor = nullptr;
    m_usVertices = 0;
    // Also drops the property state, so properties attached before a reallocation are lost.
    m_spPropertyState = nullptr;
}

void NiScreenPolygon::AttachProperty(NiProperty* pkProperty)
{
    if (m_spPropertyState)
        m_spPropertyState->SetProperty(pkProperty);
}

void NiScreenPolygon::DetachProperty(NiProperty* pkProperty)
{
    // Removes the property held for that type only when it is this very object, so detaching a
    // different property of the same type does nothing.
    if (pkProperty && m_spPropertyState && m_spPropertyState->GetProperty(pkProperty->Type()) == pkProperty)
        m_spPropertyState->RemoveProperty(pkProperty->Type());
}

NiProperty* NiScreenPolygon::GetProperty(int iType) const
{
    return m_spPropertyState ? m_spPropertyState->GetProperty(iType) : nullptr;
}

void NiScreenPolygon::DetachAllProperties()
{
    if (m_spPropertyState)
        m_spPropertyState->Reset();
}

NiObject* NiScreenPolygon::CreateObject()
{
    return new (std::nothrow) NiScreenPolygon;
}

NiObject* NiScreenPolygon::CreateClone(NiCloningProcess& kCloning)
{
    NiScreenPolygon* pkClone =
        new (std::nothrow) NiScreenPolygon(m_usVertices, m_pkVertex, m_pkTexture, m_pkColor);
    if (!pkClone)
        return nullptr;
    // The constructor leaves the clone empty on failure, so a differing count means the copy
    // failed. The clone is then released through a smart pointer.
    if (pkClone->m_usVertices != m_usVertices)
    {
        NiScreenPolygonPtr spDrop = pkClone;
        return nullptr;
    }
    CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiScreenPolygon::CopyMembers(NiScreenPolygon* pkDest, NiCloningProcess& kCloning)
{
    NiObject::CopyMembers(pkDest, kCloning);
    // Properties are shared with the clone, not cloned.
    for (int iType = 0; iType < NiProperty::MAX_TYPES; ++iType)
        pkDest->AttachProperty(GetProperty(iType));
}

// Which arrays follow, the vertex count, the arrays, then the link id of the property of every type.
void NiScreenPolygon::SaveBinary(NiStream& kStream)
{
    NiObject::SaveBinary(kStream);
    // Records which optional arrays follow.
    const std::uint8_t ucArrays = static_cast<std::uint8_t>((m_pkTexture ? STREAM_HAS_TEXTURES : 0) |
                                                            (m_pkColor ? STREAM_HAS_COLORS : 0));
    NiStreamSaveBinary(kStream, ucArrays);
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_usVertices));
    for (unsigned int ui = 0; ui < m_usVertices; ++ui)
        NiStreamSaveBinary(kStream, m_pkVertex[ui]);
    for (unsigned int ui = 0; m_pkTexture && ui < m_usVertices; ++ui)
        NiStreamSaveBinary(kStream, m_pkTexture[ui]);
    for (unsigned int ui = 0; m_pkColor && ui < m_usVertices; ++ui)
        NiStreamSaveBinary(kStream, m_pkColor[ui]);
    // Every type gets a link id slot, so LoadBinary and LinkObject read a fixed number of ids.
    for (int iType = 0; iType < NiProperty::MAX_TYPES; ++iType)
        kStream.SaveLinkID(GetProperty(iType));
}

void NiScreenPolygon::LoadBinary(NiStream& kStream)
{
    NiObject::LoadBinary(kStream);
    std::uint32_t uiVertices = 0;
    std::uint8_t ucArrays = 0;
    NiStreamLoadBinary(kStream, ucArrays);
    const bool bTextures = (ucArrays & STREAM_HAS_TEXTURES) != 0;
    const bool bColors = (ucArrays & STREAM_HAS_COLORS) != 0;
    // Nothing is allocated for more vertices than the object's bytes can hold.
    const unsigned int uiBytesEach = 12u + (bTextures ? 8u : 0u) + (bColors ? 16u : 0u);
    if (!kStream.ReadCount(uiVertices, uiBytesEach))
        return;
    // The count must fit the 16-bit vertex count.
    if (uiVertices > 0xFFFFu)
    {
        kStream.MarkReadFailed();
        return;
    }
    const bool bAllocated = Allocate(static_cast<unsigned short>(uiVertices), bTextures, bColors);
    // Without memory the polygon stays empty and its arrays are skipped.
    NiPoint3 kVertex;
    NiPoint2 kTexture;
    NiColorA kColor;
    // Values are still read, into scratch variables, when allocation failed, so the stream stays
    // in step for the link ids that follow.
    for (unsigned int ui = 0; ui < uiVertices; ++ui)
        NiStreamLoadBinary(kStream, bAllocated ? m_pkVertex[ui] : kVertex);
    for (unsigned int ui = 0; bTextures && ui < uiVertices; ++ui)
        NiStreamLoadBinary(kStream, bAllocated ? m_pkTexture[ui] : kTexture);
    for (unsigned int ui = 0; bColors && ui < uiVertices; ++ui)
        NiStreamLoadBinary(kStream, bAllocated ? m_pkColor[ui] : kColor);
    // The ids are resolved in LinkObject in the same type order.
    for (int iType = 0; iType < NiProperty::MAX_TYPES; ++iType)
        kStream.ReadLinkID();
}

void NiScreenPolygon::LinkObject(NiStream& kStream)
{
    NiObject::LinkObject(kStream);
    for (int iType = 0; iType < NiProperty::MAX_TYPES; ++iType)
    {
        NiProperty* pkProperty = NiDynamicCast(NiProperty, kStream.GetObjectFromLinkID());
        // A property whose type does not match its slot is ignored. Without a property state, as
        // after a failed or empty load, nothing is attached.
        if (pkProperty && pkProperty->Type() == iType)
            AttachProperty(pkProperty);
    }
}

bool NiScreenPolygon::RegisterStreamables(NiStream& kStream)
{
    if (!NiObject::RegisterStreamables(kStream))
        return false;
    for (int iType = 0; iType < NiProperty::MAX_TYPES; ++iType)
    {
        NiProperty* pkProperty = GetProperty(iType);
        if (pkProperty)
            pkProperty->RegisterStreamables(kStream);
    }
    return true;
}

bool NiScreenPolygon::IsEqual(NiObject* pkObject)
{
    if (!NiObject::IsEqual(pkObject))
        return false;
    NiScreenPolygon* pkOther = static_cast<NiScreenPolygon*>(pkObject);
    // Arrays are compared whole; a missing optional array matches only another missing one.
    if (pkOther->m_usVertices != m_usVertices || !SameArrays(m_pkVertex, pkOther->m_pkVertex, m_usVertices) ||
        !SameArrays(m_pkTexture, pkOther->m_pkTexture, m_usVertices) ||
        !SameArrays(m_pkColor, pkOther->m_pkColor, m_usVertices))
        return false;
    for (int iType = 0; iType < NiProperty::MAX_TYPES; ++iType)
    {
        NiProperty* pkMine = GetProperty(iType);
        NiProperty* pkTheirs = pkOther->GetProperty(iType);
        // A null property matches only null; present ones are compared by their own IsEqual.
        if (!pkMine || !pkTheirs ? pkMine != pkTheirs : !pkMine->IsEqual(pkTheirs))
            return false;
    }
    return true;
}
