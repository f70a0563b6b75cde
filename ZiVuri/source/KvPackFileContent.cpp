/*
 * Gives read-only file access to an extracted archive entry held in a MemoryStream, with a read
 * position that Read advances and Seek sets. Write always returns 0. After ReleaseBuffer hands out
 * the stream, the object is empty: it tests false, GetSize reports 0, and Read returns 0.
 */
#include "KvPackFileContent.h"

#include <cstring>
#include <utility>

namespace korvo
{
KvPackFileContent::KvPackFileContent(KvPackFile* pkPackFile, MemoryStream* pkBuffer)
    : m_pPackFile(pkPackFile), m_spBuffer(pkBuffer), m_uiPosition(0)
{
}

KvPackFileContent::~KvPackFileContent() = default;

KvPackFileContent::operator bool() const
{
    return m_spBuffer != nullptr;
}

unsigned int KvPackFileContent::Read(void* pvBuffer, unsigned int uiBytes)
{
    const unsigned int uiSize = GetSize();
    if (m_uiPosition >= uiSize || !pvBuffer)
        return 0;
    // Copies the smaller of the request and what remains. With a size of 10, a position of 7 and a
    // request of 5, it copies 3 bytes.
    const unsigned int uiCount = uiBytes < uiSize - m_uiPosition ? uiBytes : uiSize - m_uiPosition;
    std::memcpy(pvBuffer, m_spBuffer->GetBuffer() + m_uiPosition, uiCount);
    m_uiPosition += uiCount;
    return uiCount;
}

unsigned int KvPackFileContent::Write(const void*, unsigned int)
{
    return 0;
}

bool KvPackFileContent::Seek(int iOffset, int iWhence)
{
    // No clamping: a position outside the buffer makes the next Read return 0.
    if (iWhence == NiFile::ms_iSeekSet)
        m_uiPosition = static_cast<unsigned int>(iOffset);
    else if (iWhence == NiFile::ms_iSeekCur)
        m_uiPosition += static_cast<unsigned int>(iOffset);
    else if (iWhence == NiFile::ms_iSeekEnd)
        m_uiPosition = GetSize() + static_cast<unsigned int>(iOffset);
    else
        return false;
    return true;
}

unsigned int KvPackFileContent::GetFileSize() const
{
    return GetSize();
}

unsigned int KvPackFileContent::GetSize() const
{
    return m_spBuffer ? m_spBuffer->GetSize() : 0;
}

const unsigned char* KvPackFileContent::GetContent() const
{
    return m_spBuffer ? reinterpret_cast<const unsigned char*>(m_spBuffer->GetBuffer()) : nullptr;
}

NiPointer<MemoryStream> KvPackFileContent::ReleaseBuffer()
{
    NiPointer<MemoryStream> spBuffer = std::move(m_spBuffer);
    // Set to null explicitly, so that GetSize and operator bool see no buffer afterwards.
    m_spBuffer = nullptr;
    return spBuffer;
}
} // namespace korvo
