#pragma once

#include "ZiVuriExport.h"

#include "MemoryStream.h"

#include <NiFile.h>
#include <NiPointer.h>

namespace korvo
{
class KvPackFile;

// One extracted archive entry, read by the engine as a read-only file over its own buffer. The buffer
// is the entry plus one terminating zero byte.
class ZIVURI_API KvPackFileContent : public NiFile
{
public:
    KvPackFileContent(KvPackFile* pkPackFile, MemoryStream* pkBuffer);
    ~KvPackFileContent() override;

    operator bool() const override;
    unsigned int Read(void* pvBuffer, unsigned int uiBytes) override;
    unsigned int Write(const void* pvBuffer, unsigned int uiBytes) override;
    bool Seek(int iOffset, int iWhence) override;
    // Both count the terminating zero byte: the entry's own size plus one.
    unsigned int GetFileSize() const override;
    unsigned int GetSize() const;
    const unsigned char* GetContent() const;
    const MemoryStream* GetBuffer() const { return m_spBuffer; }
    KvPackFile* GetPackFile() const { return m_pPackFile; }

    // Hands the buffer to the caller without copying; afterwards the content is empty.
    NiPointer<MemoryStream> ReleaseBuffer();

protected:
    KvPackFile* m_pPackFile;
    NiPointer<MemoryStream> m_spBuffer;
    unsigned int m_uiPosition;
};
} // namespace korvo
