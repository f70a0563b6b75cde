#pragma once

#include "MemoryStream.h"
#include "Overlapped.h"
#include "ZiVuriExport.h"

#include <NiPointer.h>
#include <NiRefObject.h>

#include <cstdint>

namespace korvo
{
class File;

// Moves the whole contents of a memory stream to or from a file at an offset: asynchronously where the
// system allows it, synchronously otherwise. Start with Read or Write, then Wait and ask
// GetBytesTransferred. One object serves one transfer and belongs to one thread; operations on the same
// file do not disturb each other or the file's own position. The owner waits for completion before it
// lets the object go.
class ZIVURI_API AsyncFileOperation : public NiRefObject
{
public:
    enum eWaitOutcome : std::uint32_t
    {
        WO_DONE = 0,
        WO_TIMEOUT = 1,
        WO_FAILED = 0x80004005u,
    };

    AsyncFileOperation();

    // False, with nothing started, when a transfer was already started or a pointer is null.
    bool Read(File* pkFile, unsigned int uiOffset, MemoryStream* pkStream);
    bool Write(File* pkFile, unsigned int uiOffset, MemoryStream* pkStream);

    // uiMilliseconds of all bits set waits without limit.
    eWaitOutcome Wait(unsigned int uiMilliseconds);
    unsigned int GetBytesTransferred();
    bool IsActive() const;

    // Waits for a transfer still running. Public so that an operation may also live on the stack.
    ~AsyncFileOperation() override;

    // True where transfers can run asynchronously (Windows 2000 or later; positioned transfers elsewhere).
    static bool AreAsyncOpsPossible();

protected:
    bool InitOverlapped(unsigned int uiOffset);
    void DestroyOverlapped();

    // The file's handle once a transfer started (all bits set before), the stream moved, and the
    // transfer record.
    void* m_hFile;
    NiPointer<MemoryStream> m_spStream;
    Overlapped m_Overlapped;

private:
    bool Start(File* pkFile, unsigned int uiOffset, MemoryStream* pkStream, bool bRead);
};

typedef NiPointer<AsyncFileOperation> AsyncFileOperationPtr;
} // namespace korvo
