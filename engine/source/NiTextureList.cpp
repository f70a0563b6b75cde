#include "NiTextureList.h"

#include "NiStream.h"

#include <cstdint>

bool NiTextureList::SetAt(unsigned int uiIndex, NiTexture* pkTexture)
{
    return m_kTextures.SetAtGrow(uiIndex, pkTexture) != ~0u;
}

NiTexturePtr NiTextureList::RemoveAt(unsigned int uiIndex)
{
    return m_kTextures.RemoveAt(uiIndex);
}

void NiTextureList::CopyFrom(const NiTextureList& kOther)
{
    if (this == &kOther)
        return;
    m_kTextures.RemoveAll();
    for (unsigned int ui = 0; ui < kOther.GetSize(); ++ui)
    {
        if (kOther.GetAt(ui))
            m_kTextures.SetAtGrow(ui, kOther.GetAt(ui));
    }
}

bool NiTextureList::IsEqual(const NiTextureList& kOther) const
{
    if (GetSize() != kOther.GetSize())
        return false;
    for (unsigned int ui = 0; ui < GetSize(); ++ui)
    {
        NiTexture* pkMine = GetAt(ui);
        NiTexture* pkTheirs = kOther.GetAt(ui);
        if (pkMine ? !pkTheirs || !pkMine->IsEqual(pkTheirs) : pkTheirs != nullptr)
            return false;
    }
    return true;
}

void NiTextureList::SaveBinary(NiStream& kStream) const
{
    const unsigned int uiCount = GetSize();
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(uiCount));
    for (unsigned int ui = 0; ui < uiCount; ++ui)
        kStream.SaveLinkID(GetAt(ui));
}

void NiTextureList::LoadBinary(NiStream& kStream)
{
    m_uiStreamCount = 0;
    m_kTextures.RemoveAll();
    std::uint32_t uiCount = 0;
    if (!kStream.ReadCount(uiCount, 4))
        return;
    m_kTextures.SetSize(uiCount);
    for (std::uint32_t ui = 0; ui < uiCount; ++ui)
        kStream.ReadLinkID();
    m_uiStreamCount = kStream.HasReadFailed() ? 0 : uiCount;
}

void NiTextureList::LinkObject(NiStream& kStream)
{
    for (unsigned int ui = 0; ui < m_uiStreamCount; ++ui)
    {
        NiTexture* pkTexture = NiDynamicCast(NiTexture, kStream.GetObjectFromLinkID());
        if (pkTexture)
            m_kTextures.SetAtGrow(ui, pkTexture);
    }
    m_uiStreamCount = 0;
}

void NiTextureList::RegisterStreamables(NiStream& kStream) const
{
    for (unsigned int ui = 0; ui < GetSize(); ++ui)
    {
        if (GetAt(ui))
            GetAt(ui)->RegisterStreamables(kStream);
    }
}
