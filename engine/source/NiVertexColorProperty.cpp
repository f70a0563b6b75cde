/*
 * Holds the vertex-color source mode and the lighting mode. It copies them when cloned and writes
 * each as a 32-bit integer. On load it replaces values outside either enumeration with a default.
 */
#include "NiVertexColorProperty.h"

#include "NiStream.h"

#include <cstdint>
#include <new>

NiImplementRTTI(NiVertexColorProperty, NiProperty);

NiVertexColorProperty::~NiVertexColorProperty() = default;

NiObject* NiVertexColorProperty::CreateObject()
{
    // Nothrow new returns null instead of throwing if allocation fails.
    return new (std::nothrow) NiVertexColorProperty;
}

NiObject* NiVertexColorProperty::CreateClone(NiCloningProcess& kCloning)
{
    NiVertexColorProperty* pkClone = new (std::nothrow) NiVertexColorProperty;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiVertexColorProperty::CopyMembers(NiVertexColorProperty* pkDest, NiCloningProcess& kCloning)
{
    NiProperty::CopyMembers(pkDest, kCloning);
    pkDest->m_eSourceMode = m_eSourceMode;
    pkDest->m_eLightingMode = m_eLightingMode;
}

void NiVertexColorProperty::LoadBinary(NiStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    // Starting at 0 gives a defined value even if the stream supplies none.
    std::uint32_t uiSource = 0;
    std::uint32_t uiLighting = 0;
    NiStreamLoadBinary(kStream, uiSource);
    NiStreamLoadBinary(kStream, uiLighting);
    // Out-of-range modes from a damaged stream fall back to the defaults.
    m_eSourceMode = uiSource < SOURCE_NUM_MODES ? static_cast<SourceVertexMode>(uiSource) : SOURCE_IGNORE;
    m_eLightingMode =
        uiLighting < LIGHTING_NUM_MODES ? static_cast<LightingMode>(uiLighting) : LIGHTING_E_A_D;
}

void NiVertexColorProperty::SaveBinary(NiStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    // Casting to 32 bits makes the written size match the uint32 values LoadBinary reads, whatever
    // size the enumeration has.
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_eSourceMode));
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_eLightingMode));
}

bool NiVertexColorProperty::IsEqual(NiObject* pkObject)
{
    if (!NiProperty::IsEqual(pkObject))
        return false;
    NiVertexColorProperty* pkOther = static_cast<NiVertexColorProperty*>(pkObject);
    return pkOther->m_eSourceMode == m_eSourceMode && pkOther->m_eLightingMode == m_eLightingMode;
}
