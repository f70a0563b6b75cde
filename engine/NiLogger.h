#pragma once

#include "NiEngineExport.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

// Routing of one message type: the log handle that receives it (-1 for none) and whether the text also
// goes to the standard error stream.
struct NiLogMessageOptions
{
    bool m_bOutputToDebugWindow = false;
    std::int32_t m_iLogID = -1;
};

// Writes messages to log files. A log is opened by name and addressed by the handle OpenLog returns;
// each of the 32 message types is routed to one handle through ms_akMessageOptions. Constructing an
// NiLogger with a message type and a text writes the text, unchanged, to the log of that type; a
// message of a type with no open log is dropped. Writes from many threads are serialised per log, so
// every message lands whole. Opening the name of a log that is already open shares that log (the
// handle is counted and closes with its last CloseLog), so two handles never write one file at
// separate offsets.
class NIENGINE_API NiLogger
{
public:
    enum OpenMode
    {
        OPEN_APPEND = 0,
        OPEN_OVERWRITE = 1
    };
    enum
    {
        MAX_NUM_MESSAGE_TYPES = 32,
        MAX_NUM_LOGS = 32
    };

    NiLogger(int iMessageType, const char* pcText);

    // Opens (or shares) the named log file; the name reaches the disk through NiFile's disk-name hook, as
    // every engine file's does. With either flush flag set every message is handed to the system as it
    // is written; otherwise messages collect in the log's buffer until it fills, the log is flushed or it
    // closes. Returns the handle (0 or more) or -1 (also when memory runs out).
    static int OpenLog(const char* pcName, OpenMode eOpenMode, bool bFlushOnWrite, bool bFlushOnWriteAlso);
    static void CloseLog(int iLogID);
    static void CloseAllLogs();
    static bool IsLogOpen(int iLogID);
    static void FlushLog(int iLogID);
    static void FlushAllLogs();

    // Writes the text to the log routed for the message type.
    static void Log(int iMessageType, const char* pcText);

    static NiLogMessageOptions ms_akMessageOptions[MAX_NUM_MESSAGE_TYPES];

private:
    struct LogFile;
    static LogFile ms_akLogFiles[MAX_NUM_LOGS];
    static std::mutex ms_kOpenCloseMutex;
};
