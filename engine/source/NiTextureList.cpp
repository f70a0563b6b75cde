/*
 * Sparse list of texture slots, where m_uiSize marks how far the slots are in use and may lie past
 * the last non-null slot. Streaming writes one link id per slot. LoadBinary only records the count
 * in m_uiStreamCount, and LinkObject fills the slots once the objects exist.
 */
#include "NiTextureList.h"

#include "NiStream.h"

#include <cstdint>

// A failed grow returns false. m_uiSize grows only when a texture is stored: setting slot 4 in a
// list of size 2 makes it 5, while storing null there keeps it at 2.
bool NiTextureList::SetAt(unsigned int uiIndex, NiTexture* pkTexture)
{
    if (m_kTextures.SetAtGrow(uiIndex, pkTexture) == ~0u)
        return false;
    if (pkTexture && uiIndex >= m_uiSize)
        m_uiSize = uiIndex + 1;
    return true;
}

// Only removing the last slot shrinks the size, and only by one. Removing slot 1 of 3 leaves the
// size at 3 with an empty slot.
NiTexturePtr NiTextureList::RemoveAt(unsigned int uiIndex)
{
    if (uiIndex >= m_uiSize)
        return nullptr;
    if (uiIndex + 1 == m_uiSize)
        --m_uiSize;
    return m_kTextures.RemoveAt(uiIndex);
}

void NiTextureList::CopyFrom(const NiTextureList& kOther)
{
    if (this == &kOther)
        return;
    m_kTextures.RemoveAll();
    m_uiSize = 0;
    // Null slots are skipped, so only slots that hold a texture are stored.
    for (unsigned int ui = 0; ui < kOther.GetSize(); ++ui)
    {
        // Out of memory: the slots copied so far.
        if (kOther.GetAt(ui) && m_kTextures.SetAtGrow(ui, kOther.GetAt(ui)) == ~0u)
        {
            m_uiSize = m_kTextures.GetSize();
            return;
        }
    }
    m_uiSize = kOther.GetSize();
}

bool NiTextureList::IsEqual(const NiTextureList& kOther) const
{
    if (GetSize() != kOther.GetSize())
        return false;
    for (unsigned int ui = 0; ui < GetSize(); ++ui)
    {
        NiTexture* pkMine = GetAt(ui);
        NiTexture* pkTheirs = kOther.GetAt(ui);
        // Slots match when both are empty or both hold equal textures.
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
    m_uiSize = 0;
    m_kTextures.RemoveAll();
    std::uint32_t uiCount = 0;
    // A count the data could not hold leaves the list empty, with nothing to link.
    if (!kStream.ReadCount(uiCount, 4))
        return;
    m_kTextures.SetSize(uiCount);
    for (std::uint32_t ui = 0; ui < uiCount; ++ui)
        kStream.ReadLinkID();
    m_uiStreamCount = kStream.HasReadFailed() ? 0 : uiCount;
}

void NiTextureList::LinkObject(NiStream& kStream)
{
    // Slots whose id is null or not a texture stay empty. m_uiSize still covers every streamed
    // slot, so a list saved with 3 slots reloads with size 3.
    for (unsigned int ui = 0; ui < m_uiStreamCount; ++ui)
    {
        NiTexture* pkTexture = NiDynamicCast(NiTexture, kStream.GetObjectFromLinkID());
        if (pkTexture)
            m_kTextures.SetAtGrow(ui, pkTexture);
    }
    m_uiSize = m_uiStreamCount;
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
