// This file defines the exported front ends; the header's inline forms stay out of it.
#define KORVO_LOGGER_FRONT_ENDS_OUT_OF_LINE
#include "Logger.h"

#include "MessageFormatter.h"
#include "platform/Debug.h"
#include "platform/Error.h"
#include "platform/Module.h"
#include "platform/Tls.h"

#include <NiColor.h>
#include <NiColorA.h>
#include <NiLogger.h>
#include <NiMatrix3.h>
#include <NiPoint3.h>
#include <NiQuaternion.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace korvo
{
// The one logger that Dispatch writes through. The constructor swaps itself in, and Shutdown swaps
// in null and deletes what it took out.
std::atomic<Logger*> Logger::ms_pkSingleton{nullptr};
// The thread slot that holds each thread's format buffer. It is NO_TLS_INDEX while no slot is
// allocated, and GetBuffer then yields null, so every message is dropped.
std::atomic<std::uint32_t> Logger::ms_uiTLSIndex{Logger::NO_TLS_INDEX};
// Maps each log id to the engine handle that SetLogFile opened for it. Dispatch, CloseLog and
// Shutdown walk or edit it.
NiTPointerMap<unsigned int, int> Logger::ms_kLogMap(37);
// Set once by AllocateTLSIndex where threads are not announced, and kept after Shutdown so that a
// later Startup reuses it.
std::uint32_t Logger::ms_ReservedTLSIndex = Logger::NO_TLS_INDEX;

// Read-only views of the private statics above.
const std::atomic<Logger*>& Logger::ms_Singleton = Logger::ms_pkSingleton;
std::atomic<unsigned int> Logger::ms_LogLevel{0};
std::atomic<bool> Logger::ms_LogEnabled{false};
// Read only when SetLogFile opens a log, so a change affects only logs opened after it.
bool Logger::ms_FlushState = false;
const std::atomic<std::uint32_t>& Logger::ms_TLSIndex = Logger::ms_uiTLSIndex;
const NiTPointerMap<unsigned int, int>& Logger::ms_NiLogMap = Logger::ms_kLogMap;

namespace
{
constexpr char WARNING_BANNER[] = "\n******************************\nWARNING:\n";
constexpr char ERROR_BANNER[] = "******************************\nERROR:\n";
constexpr std::size_t NAME_SIZE = 260;
// Written into a message type's options to route its messages to no log.
constexpr int NO_LOG_HANDLE = -1;

// The per-thread buffer of a thread that ends while holding one.
void FreeThreadBuffer(void* pvBuffer)
{
    std::free(pvBuffer);
}

// The executable's full path with everything from its last '.' replaced by ".log".
bool BuildDefaultLogName(char* pcName)
{
    // A length of NAME_SIZE or more is treated as a truncated name and refused.
    const std::uint32_t uiLength = platform::ModuleFileName(pcName, NAME_SIZE);
    if (uiLength == 0 || uiLength >= NAME_SIZE)
        return false;
    if (char* pcDot = std::strrchr(pcName, '.'))
        *pcDot = '\0';
    const std::size_t uiBaseLength = std::strlen(pcName);
    // sizeof(".log") is 5 with the terminator, so a base of up to 255 characters fits in the
    // 260-byte buffer.
    if (uiBaseLength + sizeof(".log") > NAME_SIZE)
        return false;
    std::memcpy(pcName + uiBaseLength, ".log", sizeof(".log"));
    return true;
}

// A closed handle may be given to the next log opened; the id's messages must not follow it there.
void UnrouteMessageType(unsigned int uiId, int iHandle)
{
    // Only clears the route if it still points at the closed handle, so an id already routed to
    // another log keeps that log.
    NiLogMessageOptions& kOptions = NiLogger::ms_akMessageOptions[uiId + Logger::MESSAGE_TYPE_OFFSET];
    if (kOptions.m_iLogID == iHandle)
        kOptions.m_iLogID = NO_LOG_HANDLE;
}
} // namespace

Logger::Logger()
{
    // The replaced logger is deleted. Its destructor then finds the singleton no longer pointing
    // at it and leaves it alone.
    Logger* pkPrevious = ms_pkSingleton.exchange(this);
    if (pkPrevious && pkPrevious != this)
        delete pkPrevious;
}

Logger::~Logger()
{
    Logger* pkExpected = this;
    // Clears the singleton only if it still points at this object, so deleting a replaced logger
    // never unsets its successor.
    ms_pkSingleton.compare_exchange_strong(pkExpected, nullptr);
}

bool Logger::SetLogFlushState(bool bFlush)
{
    const bool bPrevious = ms_FlushState;
    ms_FlushState = bFlush;
    // Returns the old value, so a caller can restore it afterwards.
    return bPrevious;
}

void Logger::Dispatch(Kind eKind, unsigned int uiId, unsigned int uiLevel, const char* pcText)
{
    Logger* pkLogger = ms_pkSingleton.load(std::memory_order_acquire);
    // Before Startup or after Shutdown there is no logger, and messages are dropped silently.
    if (!pkLogger)
        return;
    switch (eKind)
    {
    case Kind::Log:
        pkLogger->_Log(uiId, uiLevel, pcText);
        break;
    case Kind::Warn:
        pkLogger->_LogWarn(uiId, uiLevel, pcText);
        break;
    case Kind::Error:
        pkLogger->_LogError(uiId, uiLevel, pcText);
        break;
    // Writes the same text once to every id in the map as a plain log line, with no banner. The
    // uiId argument is ignored.
    case Kind::All:
        for (NiTMapIterator kPos = ms_kLogMap.GetFirstPos(); kPos;)
        {
            unsigned int uiLogId;
            int iHandle;
            ms_kLogMap.GetNext(kPos, uiLogId, iHandle);
            pkLogger->_Log(uiLogId, uiLevel, pcText);
        }
        break;
    }
}

void Logger::LogV(Kind eKind, unsigned int uiId, unsigned int uiLevel, const char* pcFormat,
                  std::va_list kArguments)
{
    // Messages that Passes rejects, and null formats, are dropped before any formatting work.
    if (!Passes(uiLevel) || !pcFormat)
        return;
    // Each thread formats into its own slot buffer, so threads logging at once do not share text.
    char* pcBuffer = GetBuffer();
    if (!pcBuffer)
        return;
    // The result is cut to FORMAT_SIZE characters by the formatter rather than overflowing.
    MessageFormatter::Format(pcBuffer, FORMAT_SIZE, pcFormat, kArguments);
    Dispatch(eKind, uiId, uiLevel, pcBuffer);
}

void Logger::LogArgs(Kind eKind, unsigned int uiId, unsigned int uiLevel, const char* pcFormat, ...)
{
    std::va_list kArguments;
    va_start(kArguments, pcFormat);
    LogV(eKind, uiId, uiLevel, pcFormat, kArguments);
    va_end(kArguments);
}

void Logger::Log(unsigned int uiId, unsigned int uiLevel, const char* pcFormat, ...)
{
    std::va_list kArguments;
    va_start(kArguments, pcFormat);
    LogV(Kind::Log, uiId, uiLevel, pcFormat, kArguments);
    va_end(kArguments);
}

void Logger::LogWarn(unsigned int uiId, unsigned int uiLevel, const char* pcFormat, ...)
{
    std::va_list kArguments;
    va_start(kArguments, pcFormat);
    LogV(Kind::Warn, uiId, uiLevel, pcFormat, kArguments);
    va_end(kArguments);
}

void Logger::LogError(unsigned int uiId, unsigned int uiLevel, const char* pcFormat, ...)
{
    std::va_list kArguments;
    va_start(kArguments, pcFormat);
    LogV(Kind::Error, uiId, uiLevel, pcFormat, kArguments);
    va_end(kArguments);
}

// The text is the format, with no arguments to go with it.
void Logger::Log(const char* pcText)
{
    // Script messages go to SCRIPT_LOG_ID at level 0.
    LogArgs(Kind::Log, SCRIPT_LOG_ID, 0, pcText);
}

void Logger::LogWarn(const char* pcText)
{
    LogArgs(Kind::Warn, SCRIPT_LOG_ID, 0, pcText);
}

void Logger::LogError(const char* pcText)
{
    LogArgs(Kind::Error, SCRIPT_LOG_ID, 0, pcText);
}

void Logger::LogAll(unsigned int uiLevel, const char* pcFormat, ...)
{
    std::va_list kArguments;
    va_start(kArguments, pcFormat);
    LogV(Kind::All, 0, uiLevel, pcFormat, kArguments);
    va_end(kArguments);
}

void Logger::OutOfMemory(const char* pcFile, unsigned int uiLine)
{
    // Logged as an error on id 0, for example "Foo.cpp@42: OUT OF MEMORY".
    LogError(0, 0, "%s@%i: OUT OF MEMORY\n", pcFile, static_cast<int>(uiLine));
}

void Logger::SystemError(const char* pcFile, unsigned int uiLine, const char* pcFunction,
                         unsigned int uiError)
{
    char acText[NAME_SIZE];
    // When the platform has no text for the code, the shorter message without the text is logged
    // instead. Both forms use level 3.
    if (platform::ErrorGetText(uiError, acText, sizeof(acText)) > 0)
        LogError(0, 3, "%s@%i\n\t%s() failed returning %i:\n%s\n", pcFile, static_cast<int>(uiLine),
                 pcFunction, static_cast<int>(uiError), acText);
    else
        LogError(0, 3, "%s@%i\n\t%s() failed returning %i\n", pcFile, static_cast<int>(uiLine), pcFunction,
                 static_cast<int>(uiError));
}

namespace
{
// Vectors and colours are both three consecutive floats and share one routine.
void DumpThreeFloats(unsigned int uiId, unsigned int uiLevel, float fFirst, float fSecond, float fThird)
{
    // Floats are cast to double for the variadic call and shown with three decimals; for example,
    // 1.23456 prints as 1.235.
    Logger::Log(uiId, uiLevel, "(%0.3f, %0.3f, %0.3f)\n", static_cast<double>(fFirst),
                static_cast<double>(fSecond), static_cast<double>(fThird));
}

void DumpFourFloats(unsigned int uiId, unsigned int uiLevel, float fFirst, float fSecond, float fThird,
                    float fFourth)
{
    Logger::Log(uiId, uiLevel, "(%0.3f, %0.3f, %0.3f, %0.3f)\n", static_cast<double>(fFirst),
                static_cast<double>(fSecond), static_cast<double>(fThird), static_cast<double>(fFourth));
}
} // namespace

void Logger::DumpVector(unsigned int uiId, unsigned int uiLevel, const NiPoint3& kVector)
{
    DumpThreeFloats(uiId, uiLevel, kVector.x, kVector.y, kVector.z);
}

void Logger::DumpColor(unsigned int uiId, unsigned int uiLevel, const NiColor& kColor)
{
    DumpThreeFloats(uiId, uiLevel, kColor.r, kColor.g, kColor.b);
}

void Logger::DumpColorA(unsigned int uiId, unsigned int uiLevel, const NiColorA& kColor)
{
    DumpFourFloats(uiId, uiLevel, kColor.r, kColor.g, kColor.b, kColor.a);
}

void Logger::DumpQuaternion(unsigned int uiId, unsigned int uiLevel, const NiQuaternion& kQuaternion)
{
    DumpFourFloats(uiId, uiLevel, kQuaternion.GetX(), kQuaternion.GetY(), kQuaternion.GetZ(),
                   kQuaternion.GetW());
}

void Logger::DumpMatrix(unsigned int uiId, unsigned int uiLevel, const NiMatrix3& kMatrix)
{
    // Entries are copied row by row as doubles, so the nine variadic arguments match the nine %f
    // directives in reading order.
    double adEntry[9];
    for (unsigned int uiRow = 0; uiRow < 3; ++uiRow)
    {
        for (unsigned int uiColumn = 0; uiColumn < 3; ++uiColumn)
            adEntry[uiRow * 3 + uiColumn] = static_cast<double>(kMatrix.GetEntry(uiRow, uiColumn));
    }
    Log(uiId, uiLevel, "(%0.3f, %0.3f, %0.3f,\n %0.3f, %0.3f, %0.3f,\n %0.3f, %0.3f, %0.3f)\n", adEntry[0],
        adEntry[1], adEntry[2], adEntry[3], adEntry[4], adEntry[5], adEntry[6], adEntry[7], adEntry[8]);
}

bool Logger::SetLogFile(const char* pcPath, unsigned int uiId)
{
    const unsigned int uiMessageType = uiId + MESSAGE_TYPE_OFFSET;
    // Message types are ids shifted by MESSAGE_TYPE_OFFSET. The engine's table has
    // MESSAGE_TYPE_COUNT entries.
    if (uiMessageType >= MESSAGE_TYPE_COUNT)
    {
        platform::DebugOutput("Log-Id out of range\n");
        return false;
    }

    char acName[NAME_SIZE];
    // A null or empty path logs next to the executable, under its name with ".log".
    if (!pcPath || !*pcPath)
    {
        if (!BuildDefaultLogName(acName))
            return false;
    }
    else
    {
        // A longer path is cut to 259 characters, and the terminator is written by hand because
        // strncpy omits it when it cuts.
        std::strncpy(acName, pcPath, NAME_SIZE - 1);
        acName[NAME_SIZE - 1] = '\0';
    }

    // An existing file is overwritten. The flush state is the one current at this call.
    const int iHandle = NiLogger::OpenLog(acName, NiLogger::OPEN_OVERWRITE, ms_FlushState, ms_FlushState);
    if (iHandle < 0)
    {
        platform::MessageBoxShow("Failed to open Log-file!", "Error", platform::MESSAGE_BOX_ICON_ERROR);
        platform::DebugOutput("Failed to open log-file\n");
        return false;
    }

    // Each entry of the map holds one opening of its engine log: reopening an id gives the old one back.
    int iPrevious;
    // The new handle goes into the map before the old one is closed. If SetAt fails, the old
    // mapping and routing are left intact.
    const bool bReplacing = ms_kLogMap.GetAt(uiId, iPrevious);
    if (!ms_kLogMap.SetAt(uiId, iHandle))
    {
        // Out of memory for the entry: a log nobody can close must not stay open.
        NiLogger::CloseLog(iHandle);
        return false;
    }
    if (bReplacing)
        NiLogger::CloseLog(iPrevious);
    // Routing is switched only after the map holds the new handle.
    NiLogger::ms_akMessageOptions[uiMessageType].m_iLogID = iHandle;
    return true;
}

void Logger::CloseLog(unsigned int uiId)
{
    int iHandle;
    // An id with no open log is ignored.
    if (!ms_kLogMap.GetAt(uiId, iHandle))
        return;
    NiLogger::CloseLog(iHandle);
    ms_kLogMap.RemoveAt(uiId);
    // The route is cleared after the log is closed, and only if it still names this handle.
    UnrouteMessageType(uiId, iHandle);
}

bool Logger::Startup()
{
    // Order matters: the slot must exist before the calling thread's buffer can be stored in it. A
    // failed step returns false without undoing the earlier ones.
    if (ms_uiTLSIndex.load() == NO_TLS_INDEX && !AllocateTLSIndex())
        return false;
    if (!AttachThread())
        return false;
    // The new logger installs itself as the singleton in its constructor.
    return new (std::nothrow) Logger != nullptr;
}

void Logger::Shutdown()
{
    // Every log is closed and its route cleared before the map is emptied, so no message type
    // points at a closed handle.
    if (!ms_kLogMap.IsEmpty())
    {
        NiTMapIterator kPos = ms_kLogMap.GetFirstPos();
        while (kPos)
        {
            unsigned int uiId;
            int iHandle;
            ms_kLogMap.GetNext(kPos, uiId, iHandle);
            NiLogger::CloseLog(iHandle);
            UnrouteMessageType(uiId, iHandle);
        }
        ms_kLogMap.RemoveAll();
    }
    // From here on, Dispatch finds no logger and drops messages.
    delete ms_pkSingleton.exchange(nullptr);
    // The calling thread's buffer is freed before the slot is released.
    if (ms_uiTLSIndex.load() != NO_TLS_INDEX)
        FreeTLSIndex();
}

bool Logger::AttachThread()
{
    const std::uint32_t uiIndex = ms_uiTLSIndex.load(std::memory_order_acquire);
    if (uiIndex == NO_TLS_INDEX)
    {
        platform::DebugOutput("ThreadAttach() called with ms_TLSIndex==-1\n");
        // With no slot there is nothing to attach to, and this is not treated as a failure.
        return true;
    }
    // A thread that already holds a buffer keeps it, so repeated attaches allocate only once.
    if (platform::TlsSlotGet(uiIndex))
        return true;
    void* pvBuffer = std::malloc(BUFFER_SIZE);
    if (!pvBuffer)
    {
        platform::DebugOutput("Allocating the Logger-buffer failed!\n");
        return false;
    }
    if (!platform::TlsSlotSet(uiIndex, pvBuffer))
    {
        platform::DebugOutput("TlsSetValue() failed\n");
        std::free(pvBuffer);
        return false;
    }
    return true;
}

void Logger::DetachThread()
{
    const std::uint32_t uiIndex = ms_uiTLSIndex.load(std::memory_order_acquire);
    if (uiIndex == NO_TLS_INDEX)
        return;
    if (void* pvBuffer = platform::TlsSlotGet(uiIndex))
    {
        // The slot is emptied before the buffer is freed, so it never holds a freed pointer.
        platform::TlsSlotSet(uiIndex, nullptr);
        std::free(pvBuffer);
    }
}

bool Logger::InitTLSIndex()
{
    // Returns whether a slot existed before the call, not whether it succeeded: a fresh allocation
    // and a failed one both return false.
    const bool bExisted = ms_uiTLSIndex.load() != NO_TLS_INDEX;
    if (!bExisted && !AllocateTLSIndex())
        return false;
    // The calling thread's attach result is not reported.
    AttachThread();
    return bExisted;
}

void Logger::FreeTLSIndex()
{
    // Runs first because, once the index is released, the calling thread can no longer reach its
    // buffer.
    DetachThread();
    ReleaseTLSIndex();
}

// Where the system announces every thread, each thread gets its buffer when it starts and the slot lives
// from Startup to Shutdown. Elsewhere no thread is announced: a thread's buffer comes with its first
// message and goes with the thread through the slot's destructor, and for that the system slot is made
// once and kept for the life of the process (a thread that ends after Shutdown still gives its buffer
// back, and a later Startup uses the slot again).
bool Logger::AllocateTLSIndex()
{
    const bool bKeepSlot = !platform::TlsThreadsAreAnnounced();
    // Where threads are announced, every call allocates a fresh slot. Elsewhere the first call
    // allocates one into ms_ReservedTLSIndex, and later calls just republish it.
    if (!bKeepSlot || ms_ReservedTLSIndex == NO_TLS_INDEX)
    {
        const std::uint32_t uiIndex = platform::TlsSlotAlloc(FreeThreadBuffer);
        if (uiIndex == platform::TLS_NO_SLOT)
        {
            platform::DebugOutput("TlsAlloc() failed\n");
            return false;
        }
        if (!bKeepSlot)
        {
            ms_uiTLSIndex.store(uiIndex);
            return true;
        }
        ms_ReservedTLSIndex = uiIndex;
    }
    ms_uiTLSIndex.store(ms_ReservedTLSIndex);
    return true;
}

void Logger::ReleaseTLSIndex()
{
    const std::uint32_t uiIndex = ms_uiTLSIndex.exchange(NO_TLS_INDEX);
    // Only where threads are announced is the system slot freed; elsewhere the reserved slot stays
    // allocated for the process.
    if (platform::TlsThreadsAreAnnounced() && !platform::TlsSlotFree(uiIndex))
        platform::DebugOutput("TlsFree() failed\n");
}

char* Logger::GetBuffer()
{
    const std::uint32_t uiIndex = ms_uiTLSIndex.load(std::memory_order_acquire);
    if (uiIndex == NO_TLS_INDEX)
        return nullptr;
    char* pcBuffer = static_cast<char*>(platform::TlsSlotGet(uiIndex));
    // A thread nobody announced gets its buffer now.
    if (!pcBuffer && !platform::TlsThreadsAreAnnounced() && AttachThread())
        pcBuffer = static_cast<char*>(platform::TlsSlotGet(uiIndex));
    if (!pcBuffer)
        platform::DebugOutput("GetBuffer() failed\n");
    return pcBuffer;
}

void Logger::WriteToEngine(unsigned int uiId, const char* pcText)
{
    // The engine message type is the id plus the offset, matching the routing set by SetLogFile.
    NiLogger(static_cast<int>(uiId + MESSAGE_TYPE_OFFSET), pcText);
}

// The level was already checked in LogV and is not used here.
void Logger::_Log(unsigned int uiId, unsigned int, const char* pcText)
{
    WriteToEngine(uiId, pcText);
    platform::DebugOutput(pcText);
}

namespace
{
// Banner and text go to the engine as one write, so that no other thread's line lands between them in
// the log file; the debugger output gets them one after the other.
template <std::size_t BANNER_SIZE>
void WriteWithBanner(unsigned int uiId, const char (&acBanner)[BANNER_SIZE], const char* pcText)
{
    const std::size_t uiLength = std::strlen(pcText);
    // Joined into one write only when the text is shorter than BUFFER_SIZE. The banner's
    // BANNER_SIZE - 1 characters plus the text and its terminator then fit in acJoined.
    if (uiLength < Logger::BUFFER_SIZE)
    {
        char acJoined[BANNER_SIZE + Logger::BUFFER_SIZE];
        std::memcpy(acJoined, acBanner, BANNER_SIZE - 1);
        std::memcpy(acJoined + BANNER_SIZE - 1, pcText, uiLength + 1);
        NiLogger(static_cast<int>(uiId + Logger::MESSAGE_TYPE_OFFSET), acJoined);
    }
    else
    {
        // A longer text goes as two writes, banner first.
        NiLogger(static_cast<int>(uiId + Logger::MESSAGE_TYPE_OFFSET), acBanner);
        NiLogger(static_cast<int>(uiId + Logger::MESSAGE_TYPE_OFFSET), pcText);
    }
    platform::DebugOutput(acBanner);
    platform::DebugOutput(pcText);
}
} // namespace

void Logger::_LogWarn(unsigned int uiId, unsigned int, const char* pcText)
{
    WriteWithBanner(uiId, WARNING_BANNER, pcText);
}

void Logger::_LogError(unsigned int uiId, unsigned int, const char* pcText)
{
    WriteWithBanner(uiId, ERROR_BANNER, pcText);
}

// Defined here as well, so that the library exports them to callers that take their address.
const std::uint32_t Logger::BUFFER_SIZE;
const std::uint32_t Logger::FORMAT_SIZE;
const std::uint32_t Logger::NO_TLS_INDEX;
const unsigned int Logger::MESSAGE_TYPE_OFFSET;
const unsigned int Logger::MESSAGE_TYPE_COUNT;
const unsigned int Logger::SCRIPT_LOG_ID;
} // namespace korvo
