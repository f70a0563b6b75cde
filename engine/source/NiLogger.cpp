/*
 * Routes each message type to stderr, to one of a fixed table of log files, or to both. Each open
 * log slot keeps its own 64 KiB buffer in front of an unbuffered stdio file. Opening a file that
 * is already open, under any spelling that normalises to the same absolute path, returns the same
 * slot and raises its open count; the file closes only when the last opener closes it.
 * ms_kOpenCloseMutex serialises opening and closing across the whole table, and each slot's own
 * mutex guards its buffer. Where both are taken, the table mutex always comes first.
 */
#include "NiLogger.h"

#include "NiFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

namespace
{
// Size of each open slot's buffer. A single text longer than this skips the buffer and goes
// straight to the file.
constexpr std::size_t LOG_BUFFER_SIZE = 64 * 1024;

// The name a log is shared under: its disk name made absolute and normalised, so that two spellings of
// one file meet. Null when memory runs out.
char* NewSharingName(const char* pcDiskName)
{
    // std::filesystem and std::string can throw on allocation, and the caller only checks for
    // null, so every exception becomes nullptr.
    try
    {
        std::error_code kError;
        // If the path cannot be made absolute, the disk name is used as given, so sharing then
        // matches only that exact spelling. lexically_normal folds "." and ".." as text and does
        // not follow links.
        std::filesystem::path kPath = std::filesystem::absolute(pcDiskName, kError);
        const std::string kName = kError ? std::string(pcDiskName) : kPath.lexically_normal().string();
        // Allocated with malloc because LogFile::Close releases the name with free.
        char* pcName = static_cast<char*>(std::malloc(kName.size() + 1));
        if (pcName)
            std::memcpy(pcName, kName.c_str(), kName.size() + 1);
        return pcName;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}
} // namespace

// One slot of the log table. It counts as free exactly when m_pkFile is null, and Close puts every
// field back to that state.
struct NiLogger::LogFile
{
    std::mutex m_kMutex;
    std::FILE* m_pkFile = nullptr;
    char* m_pcBuffer = nullptr;
    std::size_t m_uiUsed = 0;
    char* m_pcName = nullptr;
    // Number of OpenLog calls sharing this slot that CloseLog has not yet matched.
    unsigned int m_uiOpenCount = 0;
    // Once any opener asks for flushing, the flag stays set until the slot closes.
    bool m_bFlushOnWrite = false;

    ~LogFile() { Close(); }

    bool IsOpen() const { return m_pkFile != nullptr; }

    // Caller holds m_kMutex.
    void FlushBuffer()
    {
        if (m_uiUsed)
            std::fwrite(m_pcBuffer, 1, m_uiUsed, m_pkFile);
        m_uiUsed = 0;
    }

    // Caller holds m_kMutex.
    void Write(const char* pcText, std::size_t uiLength)
    {
        // Pending bytes are flushed before a text that would not fit, so output keeps its order.
        // Example: with 60000 bytes used, an 8000-byte text gives 68000 > 65536, so the buffer is
        // flushed and the text is copied to offset 0. A 70000-byte text flushes first and is then
        // written directly.
        if (m_uiUsed + uiLength > LOG_BUFFER_SIZE)
            FlushBuffer();
        if (uiLength > LOG_BUFFER_SIZE)
            std::fwrite(pcText, 1, uiLength, m_pkFile);
        else
        {
            std::memcpy(m_pcBuffer + m_uiUsed, pcText, uiLength);
            m_uiUsed += uiLength;
        }
        if (m_bFlushOnWrite)
            FlushBuffer();
    }

    // Also runs from the destructor. On a slot that is already free it only frees null pointers
    // and resets fields, which does nothing.
    void Close()
    {
        if (m_pkFile)
        {
            FlushBuffer();
            std::fclose(m_pkFile);
        }
        std::free(m_pcBuffer);
        std::free(m_pcName);
        m_pkFile = nullptr;
        m_pcBuffer = nullptr;
        m_pcName = nullptr;
        m_uiUsed = 0;
        m_uiOpenCount = 0;
        m_bFlushOnWrite = false;
    }
};

NiLogMessageOptions NiLogger::ms_akMessageOptions[NiLogger::MAX_NUM_MESSAGE_TYPES];
NiLogger::LogFile NiLogger::ms_akLogFiles[NiLogger::MAX_NUM_LOGS];
std::mutex NiLogger::ms_kOpenCloseMutex;

NiLogger::NiLogger(int iMessageType, const char* pcText)
{
    Log(iMessageType, pcText);
}

// An out-of-range type or a null text is ignored. A type whose log id is out of range is echoed to
// stderr at most. Only the slot's own mutex is taken, so logging never waits on opens or closes of
// other slots.
void NiLogger::Log(int iMessageType, const char* pcText)
{
    if (iMessageType < 0 || iMessageType >= MAX_NUM_MESSAGE_TYPES || !pcText)
        return;
    const NiLogMessageOptions& kOptions = ms_akMessageOptions[iMessageType];
    if (kOptions.m_bOutputToDebugWindow)
        std::fputs(pcText, stderr);
    int iLogID = kOptions.m_iLogID;
    if (iLogID < 0 || iLogID >= MAX_NUM_LOGS)
        return;
    LogFile& kLog = ms_akLogFiles[iLogID];
    std::size_t uiLength = std::strlen(pcText);
    std::lock_guard<std::mutex> kLock(kLog.m_kMutex);
    if (kLog.IsOpen())
        kLog.Write(pcText, uiLength);
}

// The sharing name is built before the table lock is taken, so allocation and filesystem work stay
// outside it. When the file is already open, eOpenMode is ignored and the existing file is not
// truncated again.
int NiLogger::OpenLog(const char* pcName, OpenMode eOpenMode, bool bFlushOnWrite, bool bFlushOnWriteAlso)
{
    if (!pcName || !*pcName)
        return -1;
    bool bFlush = bFlushOnWrite || bFlushOnWriteAlso;
    char acDiskName[NiFile::MAX_DISK_NAME];
    if (!NiFile::GetDiskName(pcName, acDiskName, sizeof(acDiskName)))
        return -1;
    char* pcSharingName = NewSharingName(acDiskName);
    if (!pcSharingName)
        return -1;
    std::lock_guard<std::mutex> kOpenClose(ms_kOpenCloseMutex);

    int iFree = -1;
    for (int i = 0; i < MAX_NUM_LOGS; ++i)
    {
        LogFile& kLog = ms_akLogFiles[i];
        std::lock_guard<std::mutex> kLock(kLog.m_kMutex);
        if (!kLog.IsOpen())
        {
            if (iFree < 0)
                iFree = i;
            continue;
        }
        // The sharing name is held by this slot only, so it is compared against each open slot
        // while holding that slot's mutex.
        if (std::strcmp(pcSharingName, kLog.m_pcName) == 0)
        {
            std::free(pcSharingName);
            ++kLog.m_uiOpenCount;
            // The two flush requests are combined with OR. Turning flushing on writes out whatever
            // the buffer already holds.
            kLog.m_bFlushOnWrite = kLog.m_bFlushOnWrite || bFlush;
            if (kLog.m_bFlushOnWrite)
                kLog.FlushBuffer();
            return i;
        }
    }
    // When no slot is free, pcBuffer stays null, so the file is never opened and the call returns
    // -1.
    char* pcBuffer = iFree < 0 ? nullptr : static_cast<char*>(std::malloc(LOG_BUFFER_SIZE));
    std::FILE* pkFile = pcBuffer ? std::fopen(acDiskName, eOpenMode == OPEN_APPEND ? "ab" : "wb") : nullptr;
    if (!pkFile)
    {
        std::free(pcBuffer);
        std::free(pcSharingName);
        return -1;
    }
    // The slot's own buffer already batches writes, so stdio buffering is turned off and
    // FlushBuffer reaches the operating system directly.
    std::setvbuf(pkFile, nullptr, _IONBF, 0);

    LogFile& kLog = ms_akLogFiles[iFree];
    // The slot mutex is taken even though the table mutex is held, because Log, IsLogOpen and
    // FlushLog lock only the slot.
    std::lock_guard<std::mutex> kLock(kLog.m_kMutex);
    kLog.m_pkFile = pkFile;
    kLog.m_pcBuffer = pcBuffer;
    kLog.m_pcName = pcSharingName;
    kLog.m_uiUsed = 0;
    kLog.m_uiOpenCount = 1;
    kLog.m_bFlushOnWrite = bFlush;
    return iFree;
}

void NiLogger::CloseLog(int iLogID)
{
    if (iLogID < 0 || iLogID >= MAX_NUM_LOGS)
        return;
    std::lock_guard<std::mutex> kOpenClose(ms_kOpenCloseMutex);
    LogFile& kLog = ms_akLogFiles[iLogID];
    std::lock_guard<std::mutex> kLock(kLog.m_kMutex);
    // Only the last matching close releases the file. Extra closes on a free slot do nothing.
    if (kLog.IsOpen() && --kLog.m_uiOpenCount == 0)
        kLog.Close();
}

// Closes every slot whatever its open count. Ids handed out earlier then point at free slots,
// which a later OpenLog may reuse for another file.
void NiLogger::CloseAllLogs()
{
    std::lock_guard<std::mutex> kOpenClose(ms_kOpenCloseMutex);
    for (LogFile& kLog : ms_akLogFiles)
    {
        std::lock_guard<std::mutex> kLock(kLog.m_kMutex);
        kLog.Close();
    }
}

bool NiLogger::IsLogOpen(int iLogID)
{
    if (iLogID < 0 || iLogID >= MAX_NUM_LOGS)
        return false;
    LogFile& kLog = ms_akLogFiles[iLogID];
    std::lock_guard<std::mutex> kLock(kLog.m_kMutex);
    return kLog.IsOpen();
}

void NiLogger::FlushLog(int iLogID)
{
    if (iLogID < 0 || iLogID >= MAX_NUM_LOGS)
        return;
    LogFile& kLog = ms_akLogFiles[iLogID];
    std::lock_guard<std::mutex> kLock(kLog.m_kMutex);
    if (kLog.IsOpen())
        kLog.FlushBuffer();
}

// Each slot is locked and flushed on its own, not as one snapshot of all logs.
void NiLogger::FlushAllLogs()
{
    for (int i = 0; i < MAX_NUM_LOGS; ++i)
        FlushLog(i);
}
