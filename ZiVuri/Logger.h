#pragma once

#include "PrintfFormat.h"
#include "ZiVuriExport.h"

#include <NiTPointerMap.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>

class NiPoint3;
class NiColor;
class NiColorA;
class NiQuaternion;
class NiMatrix3;

namespace korvo
{
// The library's one message sink. Messages are formatted into a per-thread buffer, filtered by a global
// switch and level, and handed to the current singleton's _Log, _LogWarn or _LogError; the default ones
// write to the engine's log routed for the log id (engine message type id + 11) and to the debugger
// output (standard error on POSIX; ZIVURI_DEBUG_OUTPUT=0 in the environment silences it). A host may
// derive and override the three to redirect finished messages.
class ZIVURI_API Logger
{
public:
    static const std::uint32_t BUFFER_SIZE = 4096;
    // The formatter gets one byte less than the buffer: at most 4094 characters and the terminator.
    static const std::uint32_t FORMAT_SIZE = BUFFER_SIZE - 1;
    static const std::uint32_t NO_TLS_INDEX = 0xFFFFFFFFu;
    static const unsigned int MESSAGE_TYPE_OFFSET = 11;
    static const unsigned int MESSAGE_TYPE_COUNT = 32;
    static const unsigned int SCRIPT_LOG_ID = 5;

    // Any logger constructed (also a derived one) becomes the singleton and deletes the previous one.
    Logger();
    virtual ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Nothing is written until Startup has made the logger and EnableLogging(true) has switched it on. A
    // message passes when its level is at most the log level: 0 (the start value) lets only level 0 pass,
    // a higher log level lets more detail through.
    static bool IsLoggingEnabled() { return ms_LogEnabled.load(std::memory_order_relaxed); }
    static void EnableLogging(bool bEnable) { ms_LogEnabled.store(bEnable, std::memory_order_relaxed); }
    static unsigned int GetLogLevel() { return ms_LogLevel.load(std::memory_order_relaxed); }
    static void SetLogLevel(unsigned int uiLevel) { ms_LogLevel.store(uiLevel, std::memory_order_relaxed); }
    static bool GetLogFlushState() { return ms_FlushState; }
    // Returns the previous value; affects only logs opened afterwards.
    static bool SetLogFlushState(bool bFlush);

    static void Log(unsigned int uiId, unsigned int uiLevel, const char* pcFormat, ...)
        KORVO_PRINTF_FORMAT(3, 4);
    static void LogWarn(unsigned int uiId, unsigned int uiLevel, const char* pcFormat, ...)
        KORVO_PRINTF_FORMAT(3, 4);
    static void LogError(unsigned int uiId, unsigned int uiLevel, const char* pcFormat, ...)
        KORVO_PRINTF_FORMAT(3, 4);

    // Log id 5, level 0; the text is the format (write a literal '%' as "%%").
    static void Log(const char* pcText) KORVO_PRINTF_FORMAT(1, 0);
    static void LogWarn(const char* pcText) KORVO_PRINTF_FORMAT(1, 0);
    static void LogError(const char* pcText) KORVO_PRINTF_FORMAT(1, 0);

    // Writes to every log opened by SetLogFile, in the map's walking order.
    static void LogAll(unsigned int uiLevel, const char* pcFormat, ...) KORVO_PRINTF_FORMAT(2, 3);

    static void OutOfMemory(const char* pcFile, unsigned int uiLine);
    static void SystemError(const char* pcFile, unsigned int uiLine, const char* pcFunction,
                            unsigned int uiError);

    // Values written with Log(id, level, ...), every component with three decimals.
    static void DumpVector(unsigned int uiId, unsigned int uiLevel, const NiPoint3& kVector);
    static void DumpColor(unsigned int uiId, unsigned int uiLevel, const NiColor& kColor);
    static void DumpColorA(unsigned int uiId, unsigned int uiLevel, const NiColorA& kColor);
    // x, y, z, then w.
    static void DumpQuaternion(unsigned int uiId, unsigned int uiLevel, const NiQuaternion& kQuaternion);
    // Row by row.
    static void DumpMatrix(unsigned int uiId, unsigned int uiLevel, const NiMatrix3& kMatrix);

    // Opens the log file of an id (0 to 20, or -11 to -1 as signed values). A null or empty path names
    // the executable's path with its extension replaced by ".log".
    static bool SetLogFile(const char* pcPath, unsigned int uiId);
    static void CloseLog(unsigned int uiId);

    static bool Startup();
    static void Shutdown();

    static bool AttachThread();
    static void DetachThread();

protected:
    virtual void _Log(unsigned int uiId, unsigned int uiLevel, const char* pcText);
    virtual void _LogWarn(unsigned int uiId, unsigned int uiLevel, const char* pcText);
    virtual void _LogError(unsigned int uiId, unsigned int uiLevel, const char* pcText);

    static bool InitTLSIndex();
    static void FreeTLSIndex();
    static char* GetBuffer();

public:
    // The logger's state, readable by hosts and tests; change it through the operations above. The
    // switches are the host's to set; the singleton, the slot and the map keep invariants and are views.
    static const std::atomic<Logger*>& ms_Singleton;
    static std::atomic<unsigned int> ms_LogLevel;
    static std::atomic<bool> ms_LogEnabled;
    static bool ms_FlushState;
    static const std::atomic<std::uint32_t>& ms_TLSIndex;
    static const NiTPointerMap<unsigned int, int>& ms_NiLogMap;

private:
    enum class Kind
    {
        Log,
        Warn,
        Error,
        All // _Log for every log opened by SetLogFile
    };

    // Every front end ends here: filters, formats into the calling thread's buffer and dispatches.
    static void LogV(Kind eKind, unsigned int uiId, unsigned int uiLevel, const char* pcFormat,
                     std::va_list kArguments);
    // The same from a variable argument list, for the front ends that hold no va_list of their own.
    static void LogArgs(Kind eKind, unsigned int uiId, unsigned int uiLevel, const char* pcFormat, ...);
    // A message passes with a logger in place, logging on and its level at most the log level.
    static bool Passes(unsigned int uiLevel)
    {
        return uiLevel <= ms_LogLevel.load(std::memory_order_relaxed) &&
               ms_LogEnabled.load(std::memory_order_relaxed) &&
               ms_pkSingleton.load(std::memory_order_relaxed) != nullptr;
    }
    static void Dispatch(Kind eKind, unsigned int uiId, unsigned int uiLevel, const char* pcText);
    static void WriteToEngine(unsigned int uiId, const char* pcText);
    static bool AllocateTLSIndex();
    static void ReleaseTLSIndex();

    static std::atomic<Logger*> ms_pkSingleton;
    static std::atomic<std::uint32_t> ms_uiTLSIndex;
    static NiTPointerMap<unsigned int, int> ms_kLogMap;
    // POSIX keeps one system slot for the life of the process (see AllocateTLSIndex).
    static std::uint32_t ms_ReservedTLSIndex;
};

// The writing front ends check the filter where they are called, so that a message that does not pass
// costs neither a call nor the formatting of its arguments. GCC can hand an inline function's variable
// arguments on as they are; elsewhere (and inside Logger.cpp, which defines the exported front ends) the
// out-of-line front ends make the same check first.
#if defined(__GNUC__) && !defined(__clang__) && !defined(KORVO_LOGGER_FRONT_ENDS_OUT_OF_LINE)
#define KORVO_LOGGER_FRONT_END inline __attribute__((always_inline, gnu_inline))

KORVO_LOGGER_FRONT_END void Logger::Log(unsigned int uiId, unsigned int uiLevel, const char* pcFormat, ...)
{
    if (Passes(uiLevel))
        LogArgs(Kind::Log, uiId, uiLevel, pcFormat, __builtin_va_arg_pack());
}

KORVO_LOGGER_FRONT_END void Logger::LogWarn(unsigned int uiId, unsigned int uiLevel, const char* pcFormat,
                                            ...)
{
    if (Passes(uiLevel))
        LogArgs(Kind::Warn, uiId, uiLevel, pcFormat, __builtin_va_arg_pack());
}

KORVO_LOGGER_FRONT_END void Logger::LogError(unsigned int uiId, unsigned int uiLevel, const char* pcFormat,
                                             ...)
{
    if (Passes(uiLevel))
        LogArgs(Kind::Error, uiId, uiLevel, pcFormat, __builtin_va_arg_pack());
}

KORVO_LOGGER_FRONT_END void Logger::Log(const char* pcText)
{
    if (Passes(0))
        LogArgs(Kind::Log, SCRIPT_LOG_ID, 0, pcText);
}

KORVO_LOGGER_FRONT_END void Logger::LogWarn(const char* pcText)
{
    if (Passes(0))
        LogArgs(Kind::Warn, SCRIPT_LOG_ID, 0, pcText);
}

KORVO_LOGGER_FRONT_END void Logger::LogError(const char* pcText)
{
    if (Passes(0))
        LogArgs(Kind::Error, SCRIPT_LOG_ID, 0, pcText);
}

KORVO_LOGGER_FRONT_END void Logger::LogAll(unsigned int uiLevel, const char* pcFormat, ...)
{
    if (Passes(uiLevel))
        LogArgs(Kind::All, 0, uiLevel, pcFormat, __builtin_va_arg_pack());
}

#undef KORVO_LOGGER_FRONT_END
#endif
} // namespace korvo
