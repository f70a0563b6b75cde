/*
 * Property holding a base texture together with apply, clamp and filter modes. The three modes are
 * streamed as an array of 32-bit values, followed by the texture's link id. Out-of-range values
 * fall back to defaults, and the texture is resolved in LinkObject. Cloning shares the texture
 * object.
 */
#include "NiTexturingProperty.h"

#include "NiStream.h"

#include <cstdint>
#include <new>

NiImplementRTTI(NiTexturingProperty, NiProperty);

namespace
{
// Keeps a streamed number below eCount as the enum value and maps anything else to eDefault. With
// a count of 5, the value 3 stays 3 and the value 7 becomes the default.
template <class E> E EnumFromStream(std::uint32_t uiValue, E eCount, E eDefault)
{
    return uiValue < static_cast<std::uint32_t>(eCount) ? static_cast<E>(uiValue) : eDefault;
}
} // namespace

NiTexturingProperty::NiTexturingProperty() = default;

NiTexturingProperty::~NiTexturingProperty() = default;

NiObject* NiTexturingProperty::CreateObject()
{
    return new (std::nothrow) NiTexturingProperty;
}

NiObject* NiTexturingProperty::CreateClone(NiCloningProcess& kCloning)
{
    NiTexturingProperty* pkClone = new (std::nothrow) NiTexturingProperty;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiTexturingProperty::CopyMembers(NiTexturingProperty* pkDest, NiCloningProcess& kCloning)
{
    NiProperty::CopyMembers(pkDest, kCloning);
    pkDest->m_spBaseTexture = m_spBaseTexture;
    pkDest->m_eApplyMode = m_eApplyMode;
    pkDest->m_eBaseClampMode = m_eBaseClampMode;
    pkDest->m_eBaseFilterMode = m_eBaseFilterMode;
}

// The read order of base data, the three modes and then the link id must match SaveBinary.
void NiTexturingProperty::LoadBinary(NiStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    std::uint32_t auiModes[3] = {};
    NiStreamLoadBinary(kStream, auiModes, 3);
    m_eApplyMode = EnumFromStream(auiModes[0], APPLY_MAX_MODES, APPLY_MODULATE);
    m_eBaseClampMode = EnumFromStream(auiModes[1], CLAMP_MAX_MODES, WRAP_S_WRAP_T);
    m_eBaseFilterMode = EnumFromStream(auiModes[2], FILTER_MAX_MODES, FILTER_BILERP);
    // The id is only recorded here; LinkObject turns it into the texture.
    kStream.ReadLinkID();
}

void NiTexturingProperty::LinkObject(NiStream& kStream)
{
    NiProperty::LinkObject(kStream);
    m_spBaseTexture = NiDynamicCast(NiTexture, kStream.GetObjectFromLinkID());
}

// When the base registration fails, it returns false without registering the texture.
bool NiTexturingProperty::RegisterStreamables(NiStream& kStream)
{
    if (!NiProperty::RegisterStreamables(kStream))
        return false;
    if (m_spBaseTexture)
        m_spBaseTexture->RegisterStreamables(kStream);
    return true;
}

// Writes the modes in the order apply, clamp, filter, which is the order LoadBinary reads them
// back.
void NiTexturingProperty::SaveBinary(NiStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    const std::uint32_t auiModes[3] = {static_cast<std::uint32_t>(m_eApplyMode),
                                       static_cast<std::uint32_t>(m_eBaseClampMode),
                                       static_cast<std::uint32_t>(m_eBaseFilterMode)};
    NiStreamSaveBinary(kStream, auiModes, 3);
    kStream.SaveLinkID(m_spBaseTexture);
}

// Textures are compared only by whether each property has one, not by their content.
bool NiTexturingProperty::IsEqual(NiObject* pkObject)
{
    if (!NiProperty::IsEqual(pkObject))
        return false;
    NiTexturingProperty* pkOther = static_cast<NiTexturingProperty*>(pkObject);
    return pkOther->m_eApplyMode == m_eApplyMode && pkOther->m_eBaseClampMode == m_eBaseClampMode &&
           pkOther->m_eBaseFilterMode == m_eBaseFilterMode &&
           (pkOther->m_spBaseTexture == nullptr) == (m_spBaseTexture == nullptr);
}
