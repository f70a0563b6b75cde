/*
 * Runs one read or write of a memory stream's whole buffer at a file offset. When the system
 * allows it, the transfer is asynchronous through an overlapped record and its event; otherwise it
 * is an immediate seek-and-transfer. Start records the file's handle and the stream, which marks
 * the operation active. Wait then blocks on the event, and GetBytesTransferred asks the system for
 * the count without waiting. On the immediate path no event exists, so Wait reports done at once
 * and the count is the stream's size.
 */
#include "AsyncFileOperation.h"

#include "File.h"
#include "KvSystemInfo.h"
#include "Logger.h"
#include "OverlappedEvent.h"
#include "platform/Error.h"
#include "platform/Event.h"
#include "platform/File.h"

namespace korvo
{
namespace
{
// The source name and the line tags below go to the logger and to PrepareOverlapped to mark where
// an error was reported.
const char* const SOURCE_NAME = "..\\..\\source\\AsyncFileOperation";
constexpr unsigned int LINE_RESULT = 40;
constexpr unsigned int LINE_CREATE_EVENT = 174;
} // namespace

AsyncFileOperation::AsyncFileOperation() : m_hFile(platform::INVALID_FILE_HANDLE), m_Overlapped{} {}

AsyncFileOperation::~AsyncFileOperation()
{
    // The system must be done with the record before it goes. Whether it still runs is the system's to
    // say (its status word is the system's own), and a finished transfer returns at once.
    if (IsActive() && m_Overlapped.hEvent)
    {
        std::uint32_t uiIgnored = 0;
        platform::FileGetOverlappedResult(m_hFile, m_Overlapped, &uiIgnored, true);
    }
    DestroyOverlapped();
}

bool AsyncFileOperation::AreAsyncOpsPossible()
{
    // Either the platform always supports overlapped transfers, or the reported Windows version is
    // at least Windows 2000.
    return platform::OverlappedTransfersAlwaysPossible() ||
           KvSystemInfo::GetWindowsVersion() >= KvSystemInfo::WINDOWS_2000;
}

bool AsyncFileOperation::IsActive() const
{
    return m_hFile != platform::INVALID_FILE_HANDLE;
}

bool AsyncFileOperation::Read(File* pkFile, unsigned int uiOffset, MemoryStream* pkStream)
{
    return Start(pkFile, uiOffset, pkStream, true);
}

bool AsyncFileOperation::Write(File* pkFile, unsigned int uiOffset, MemoryStream* pkStream)
{
    return Start(pkFile, uiOffset, pkStream, false);
}

bool AsyncFileOperation::Start(File* pkFile, unsigned int uiOffset, MemoryStream* pkStream, bool bRead)
{
    // Only one operation per object at a time: a recorded handle makes Start refuse.
    if (IsActive() || !pkFile || !pkStream)
        return false;
    if (!AreAsyncOpsPossible())
    {
        const File::eReturnValues eResult =
            bRead ? pkFile->SeekAndRead(static_cast<int>(uiOffset), File::SEEK_FROM_BEGIN,
                                        pkStream->GetSize(), pkStream->GetBuffer())
                  : pkFile->SeekAndWrite(static_cast<int>(uiOffset), File::SEEK_FROM_BEGIN,
                                         pkStream->GetSize(), pkStream->GetBuffer());
        if (eResult != File::RV_OK)
            return false;
        // The handle is recorded only after the transfer succeeded, so a failed synchronous
        // transfer leaves the object inactive.
        m_hFile = pkFile->GetHandle();
        m_spStream = pkStream;
        return true;
    }

    if (!InitOverlapped(uiOffset))
        return false;
    m_hFile = pkFile->GetHandle();
    m_spStream = pkStream;
    const bool bStarted = bRead ? platform::FileReadOverlapped(m_hFile, pkStream->GetBuffer(),
                                                               pkStream->GetSize(), m_Overlapped)
                                : platform::FileWriteOverlapped(m_hFile, pkStream->GetBuffer(),
                                                                pkStream->GetSize(), m_Overlapped);
    // A pending error means the system queued the transfer. Any other failure undoes the recorded
    // handle and stream, so IsActive is false again.
    if (bStarted || platform::ErrorGetLast() == platform::ERR_IO_PENDING)
        return true;
    m_hFile = platform::INVALID_FILE_HANDLE;
    m_spStream = nullptr;
    return false;
}

AsyncFileOperation::eWaitOutcome AsyncFileOperation::Wait(unsigned int uiMilliseconds)
{
    // Inactive or synchronous operations have nothing to wait for.
    if (!IsActive() || !m_Overlapped.hEvent)
        return WO_DONE;
    switch (platform::EventWait(m_Overlapped.hEvent, uiMilliseconds))
    {
    case platform::WAIT_RESULT_SIGNALLED:
        return WO_DONE;
    case platform::WAIT_RESULT_TIMEOUT:
        return WO_TIMEOUT;
    default:
        return WO_FAILED;
    }
}

unsigned int AsyncFileOperation::GetBytesTransferred()
{
    if (!IsActive())
        return 0;
    // No event means the synchronous path ran, and it transferred the whole buffer.
    if (!m_Overlapped.hEvent)
        return m_spStream ? m_spStream->GetSize() : 0;
    std::uint32_t uiTransferred = 0;
    // The final false asks without waiting; a failure is logged and counted as 0 bytes.
    if (!platform::FileGetOverlappedResult(m_hFile, m_Overlapped, &uiTransferred, false))
    {
        Logger::SystemError(SOURCE_NAME, LINE_RESULT, "GetOverlappedResult", platform::ErrorGetLast());
        return 0;
    }
    return uiTransferred;
}

bool AsyncFileOperation::InitOverlapped(unsigned int uiOffset)
{
    return PrepareOverlapped(m_Overlapped, uiOffset, SOURCE_NAME, LINE_CREATE_EVENT);
}

void AsyncFileOperation::DestroyOverlapped()
{
    CloseOverlappedEvent(m_Overlapped);
}
} // namespace korvo
