#include "NiObjectNET.h"

#include "NiCloningProcess.h"
#include "NiStream.h"

#include <cstdlib>
#include <cstring>
#include <new>

NiImplementRTTI(NiObjectNET, NiObject);

NiObjectNET::CopyType NiObjectNET::ms_eCopyType = NiObjectNET::COPY_NONE;

namespace
{
char* CopyText(const char* pcText, const char* pcSuffix = "")
{
    std::size_t uiLength = std::strlen(pcText);
    std::size_t uiSuffix = std::strlen(pcSuffix);
    char* pcCopy = static_cast<char*>(std::malloc(uiLength + uiSuffix + 1));
    if (!pcCopy)
        return nullptr;
    std::memcpy(pcCopy, pcText, uiLength);
    std::memcpy(pcCopy + uiLength, pcSuffix, uiSuffix + 1);
    return pcCopy;
}
} // namespace

NiObjectNET::~NiObjectNET()
{
    std::free(m_pcName);
}

bool NiObjectNET::SetName(const char* pcName)
{
    char* pcCopy = nullptr;
    if (pcName && !(pcCopy = CopyText(pcName)))
        return false;
    std::free(m_pcName);
    m_pcName = pcCopy;
    return true;
}

NiObject* NiObjectNET::CreateClone(NiCloningProcess& kCloning)
{
    NiObjectNET* pkClone = new (std::nothrow) NiObjectNET;
    if (!pkClone)
        return nullptr;
    CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiObjectNET::CopyMembers(NiObjectNET* pkDest, NiCloningProcess& kCloning)
{
    NiObject::CopyMembers(pkDest, kCloning);
    if (!m_pcName || kCloning.m_eCopyType == COPY_NONE)
    {
        pkDest->SetName(nullptr);
        return;
    }
    if (kCloning.m_eCopyType == COPY_EXACT)
    {
        pkDest->SetName(m_pcName);
        return;
    }
    const char acSuffix[2] = {kCloning.m_cAppendChar, '\0'};
    char* pcUnique = CopyText(m_pcName, acSuffix);
    if (pcUnique)
    {
        std::free(pkDest->m_pcName);
        pkDest->m_pcName = pcUnique;
    }
}

NiObject* NiObjectNET::CreateObject()
{
    return new (std::nothrow) NiObjectNET;
}

void NiObjectNET::LoadBinary(NiStream& kStream)
{
    NiObject::LoadBinary(kStream);
    std::free(m_pcName);
    m_pcName = kStream.LoadCString();
}

void NiObjectNET::LinkObject(NiStream& kStream)
{
    NiObject::LinkObject(kStream);
}

bool NiObjectNET::RegisterStreamables(NiStream& kStream)
{
    return NiObject::RegisterStreamables(kStream);
}

void NiObjectNET::SaveBinary(NiStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.SaveCString(m_pcName);
}

bool NiObjectNET::IsEqual(NiObject* pkObject)
{
    if (!NiObject::IsEqual(pkObject))
        return false;
    const char* pcOther = static_cast<NiObjectNET*>(pkObject)->m_pcName;
    if (!m_pcName || !pcOther)
        return m_pcName == pcOther;
    return std::strcmp(m_pcName, pcOther) == 0;
}

void NiObjectNET::AddViewerStrings(NiTArray<char*>* pkStrings)
{
    NiObject::AddViewerStrings(pkStrings);
    AddViewerString(pkStrings, "Name = %s", m_pcName ? m_pcName : "(none)");
}
