/*
 * Owns a malloc'd byte buffer and its size. The constructors allocate a buffer or adopt one,
 * Allocate grows it with realloc, SetBuffer swaps in another, and the destructor frees whatever is
 * held. An adopted buffer must therefore come from malloc or realloc.
 */
#include "MemoryStream.h"

#include <cstdlib>

namespace korvo
{
MemoryStream::MemoryStream(unsigned int uiSize) : m_uiSize(0), m_pBuffer(nullptr)
{
    // A zero size, or a failed malloc, leaves the stream empty with size 0.
    if (uiSize == 0)
        return;
    m_pBuffer = static_cast<char*>(std::malloc(uiSize));
    if (m_pBuffer)
        m_uiSize = uiSize;
}

MemoryStream::MemoryStream(unsigned int uiSize, char* pcBuffer)
    : m_uiSize(pcBuffer ? uiSize : 0), m_pBuffer(pcBuffer)
{
}

MemoryStream::~MemoryStream()
{
    std::free(m_pBuffer);
}

bool MemoryStream::Allocate(unsigned int uiSize)
{
    // Never shrinks. On failure, realloc leaves the old buffer, and m_uiSize still describes it.
    if (uiSize <= m_uiSize)
        return true;
    char* pcGrown = static_cast<char*>(std::realloc(m_pBuffer, uiSize));
    if (!pcGrown)
        return false;
    m_pBuffer = pcGrown;
    m_uiSize = uiSize;
    return true;
}

void MemoryStream::SetBuffer(unsigned int uiSize, char* pcBuffer)
{
    // Handing back the same pointer only updates the size, without freeing it.
    if (pcBuffer != m_pBuffer)
        std::free(m_pBuffer);
    m_pBuffer = pcBuffer;
    m_uiSize = pcBuffer ? uiSize : 0;
}
} // namespace korvo
