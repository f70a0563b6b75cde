/*
 * Alpha blending and testing state: a flags word and an alpha-test reference byte, cloned,
 * streamed and compared together.
 */
#include "NiAlphaProperty.h"

#include "NiStream.h"

#include <new>

NiImplementRTTI(NiAlphaProperty, NiProperty);

// New properties blend by source alpha and inverse source alpha.
NiAlphaProperty::NiAlphaProperty()
    : m_usFlags(static_cast<unsigned short>((ALPHA_SRCALPHA << SRC_BLEND_POS) |
                                            (ALPHA_INVSRCALPHA << DEST_BLEND_POS)))
{
}

NiAlphaProperty::~NiAlphaProperty() = default;

NiObject* NiAlphaProperty::CreateObject()
{
    return new (std::nothrow) NiAlphaProperty;
}

NiObject* NiAlphaProperty::CreateClone(NiCloningProcess& kCloning)
{
    NiAlphaProperty* pkClone = new (std::nothrow) NiAlphaProperty;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiAlphaProperty::CopyMembers(NiAlphaProperty* pkDest, NiCloningProcess& kCloning)
{
    NiProperty::CopyMembers(pkDest, kCloning);
    pkDest->m_usFlags = m_usFlags;
    pkDest->m_ucAlphaTestRef = m_ucAlphaTestRef;
}

// The field order must match SaveBinary exactly: base data, flags, then the reference byte.
void NiAlphaProperty::LoadBinary(NiStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    NiStreamLoadBinary(kStream, m_usFlags);
    NiStreamLoadBinary(kStream, m_ucAlphaTestRef);
}

void NiAlphaProperty::SaveBinary(NiStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, m_usFlags);
    NiStreamSaveBinary(kStream, m_ucAlphaTestRef);
}

bool NiAlphaProperty::IsEqual(NiObject* pkObject)
{
    if (!NiProperty::IsEqual(pkObject))
        return false;
    NiAlphaProperty* pkOther = static_cast<NiAlphaProperty*>(pkObject);
    return pkOther->m_usFlags == m_usFlags && pkOther->m_ucAlphaTestRef == m_ucAlphaTestRef;
}
