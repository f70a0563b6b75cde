#pragma once

#include "ZiVuriExport.h"

#include <NiPointer.h>
#include <NiRefObject.h>

namespace korvo
{
// A reference-counted byte buffer from the general heap (malloc/realloc/free) with its size. Whole files,
// extracted archive entries and asynchronous transfers are filled into one. It has no lock: its owner
// serialises its use.
class ZIVURI_API MemoryStream : public NiRefObject
{
public:
    // Allocates uiSize bytes of undefined contents; size 0 or a failed allocation leaves an empty stream.
    explicit MemoryStream(unsigned int uiSize);
    // Adopts pcBuffer (from malloc/realloc) without copying it.
    MemoryStream(unsigned int uiSize, char* pcBuffer);

    // Grows the buffer to uiSize bytes, keeping its contents; a stream never shrinks, so a size not larger
    // than the current one succeeds without change. False, with buffer and size kept, when memory runs out.
    bool Allocate(unsigned int uiSize);
    // Frees the buffer held and adopts pcBuffer (which must not be the buffer already held).
    void SetBuffer(unsigned int uiSize, char* pcBuffer);

    char* GetBuffer() { return m_pBuffer; }
    const char* GetBuffer() const { return m_pBuffer; }
    unsigned int GetSize() const { return m_uiSize; }

    // Public so that a stream may also live on the stack or inside another object; one handed to an
    // NiPointer is destroyed by its last reference.
    ~MemoryStream() override;

protected:
    unsigned int m_uiSize;
    char* m_pBuffer;
};

typedef NiPointer<MemoryStream> MemoryStreamPtr;
} // namespace korvo
