/*
 * Material property holding ambient, diffuse, specular and emissive colours plus shine and alpha.
 * It clones, streams and compares these six values only after the NiProperty base has handled its
 * part. SaveBinary and LoadBinary handle the fields in the same order, so a file stays readable
 * only while both orders stay matched.
 */
#include "NiMaterialProperty.h"

#include "NiStream.h"

#include <new>

NiImplementRTTI(NiMaterialProperty, NiProperty);

NiMaterialProperty::~NiMaterialProperty() = default;

NiObject* NiMaterialProperty::CreateObject()
{
    // With nothrow, running out of memory yields null rather than an exception.
    return new (std::nothrow) NiMaterialProperty;
}

NiObject* NiMaterialProperty::CreateClone(NiCloningProcess& kCloning)
{
    NiMaterialProperty* pkClone = new (std::nothrow) NiMaterialProperty;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiMaterialProperty::CopyMembers(NiMaterialProperty* pkDest, NiCloningProcess& kCloning)
{
    NiProperty::CopyMembers(pkDest, kCloning);
    // Plain copies of the values: the clone shares nothing with the source.
    pkDest->m_kAmb = m_kAmb;
    pkDest->m_kDiff = m_kDiff;
    pkDest->m_kSpec = m_kSpec;
    pkDest->m_kEmit = m_kEmit;
    pkDest->m_fShine = m_fShine;
    pkDest->m_fAlpha = m_fAlpha;
}

void NiMaterialProperty::LoadBinary(NiStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    NiStreamLoadBinary(kStream, m_kAmb);
    NiStreamLoadBinary(kStream, m_kDiff);
    NiStreamLoadBinary(kStream, m_kSpec);
    NiStreamLoadBinary(kStream, m_kEmit);
    NiStreamLoadBinary(kStream, m_fShine);
    NiStreamLoadBinary(kStream, m_fAlpha);
}

void NiMaterialProperty::SaveBinary(NiStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, m_kAmb);
    NiStreamSaveBinary(kStream, m_kDiff);
    NiStreamSaveBinary(kStream, m_kSpec);
    NiStreamSaveBinary(kStream, m_kEmit);
    NiStreamSaveBinary(kStream, m_fShine);
    NiStreamSaveBinary(kStream, m_fAlpha);
}

bool NiMaterialProperty::IsEqual(NiObject* pkObject)
{
    if (!NiProperty::IsEqual(pkObject))
        return false;
    NiMaterialProperty* pkOther = static_cast<NiMaterialProperty*>(pkObject);
    // Exact float comparison, so a NaN shine or alpha never compares equal, even to itself.
    return pkOther->m_kAmb == m_kAmb && pkOther->m_kDiff == m_kDiff && pkOther->m_kSpec == m_kSpec &&
           pkOther->m_kEmit == m_kEmit && pkOther->m_fShine == m_fShine && pkOther->m_fAlpha == m_fAlpha;
}
