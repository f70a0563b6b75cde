/*
 * Holds one flags word for depth-buffer state; cloning, streaming and equality each handle only
 * that word beyond the base property.
 */
#include "NiZBufferProperty.h"

#include "NiStream.h"

#include <new>

NiImplementRTTI(NiZBufferProperty, NiProperty);

NiZBufferProperty::~NiZBufferProperty() = default;

NiObject* NiZBufferProperty::CreateObject()
{
    return new (std::nothrow) NiZBufferProperty;
}

NiObject* NiZBufferProperty::CreateClone(NiCloningProcess& kCloning)
{
    NiZBufferProperty* pkClone = new (std::nothrow) NiZBufferProperty;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiZBufferProperty::CopyMembers(NiZBufferProperty* pkDest, NiCloningProcess& kCloning)
{
    NiProperty::CopyMembers(pkDest, kCloning);
    pkDest->m_usFlags = m_usFlags;
}

void NiZBufferProperty::LoadBinary(NiStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    NiStreamLoadBinary(kStream, m_usFlags);
}

void NiZBufferProperty::SaveBinary(NiStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, m_usFlags);
}

bool NiZBufferProperty::IsEqual(NiObject* pkObject)
{
    // The && makes the cast run only after the base comparison has passed.
    return NiProperty::IsEqual(pkObject) && static_cast<NiZBufferProperty*>(pkObject)->m_usFlags == m_usFlags;
}
