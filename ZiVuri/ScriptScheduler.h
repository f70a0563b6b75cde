#pragma once

#include "IScript.h"
#include "TString.h"
#include "ZiVuriExport.h"

#include <NiPointer.h>
#include <NiTObjectList.h>

class NiStream;

namespace korvo
{
class ScheduleIndex;

// Calls script functions at given game times. Requests wait in a schedule sorted by time (equal times in
// the order of arrival); Update runs every request that is due. The pending schedule travels inside the
// host's own objects in the engine stream (Write, Read, ApplyStreamedSchedule), the scripts found again
// by their original names. Used from one thread, the one that calls Update.
class ZIVURI_API ScriptScheduler
{
public:
    static const unsigned int FUNCTION_SIZE = 64;
    // Function names are copied with this bound (terminator included): at most 62 characters.
    static const unsigned int FUNCTION_BOUND = 63;
    static const unsigned int MAX_FUNCTION_LENGTH = FUNCTION_BOUND - 1;
    // Longest script name of a stream record, terminator included.
    static const unsigned int NAME_BUFFER_SIZE = 260;
    // The stream's count field is 16 bits wide.
    static const unsigned int MAX_STREAMED_REQUESTS = 0xFFFF;

    // One pending request; the script reference keeps the script alive while it waits.
    struct ScheduledScript
    {
        float time = 0.0f;
        char function[FUNCTION_SIZE] = {};
        int argument = 0;
        NiPointer<IScript> script;
    };

    // One request read from a stream and not yet applied.
    struct ScheduledScriptSaved
    {
        float time = 0.0f;
        char function[FUNCTION_SIZE] = {};
        int argument = 0;
        TString<char> scriptName;
    };

    static bool Startup();
    static void Shutdown();

    // Schedules script's function with the argument at the game time; an older request of the same
    // script object for the same function is replaced. Refused (with an error) for a null script, an
    // invalid or too long function name and a time that is not a number.
    static bool ScheduleScript(IScript* pkScript, const char* pcFunction, int iArgument, float fTime);
    // The same for the script the script system loads for the name; false, silently, when there is none.
    static bool ScheduleScript(const char* pcScriptName, const char* pcFunction, int iArgument, float fTime);
    // Removes the first request of the script object (or of a script with exactly this name) for exactly
    // this function.
    static bool RemoveScheduledScript(IScript* pkScript, const char* pcFunction);
    static bool RemoveScheduledScript(const char* pcScriptName, const char* pcFunction);

    // Runs every request whose time is at most fTime, in schedule order. A request that a called
    // function adds for a time not after fTime runs in the same Update.
    static void Update(float fTime);
    // Drops every pending request without running it.
    static void Clear();

    // The stream record: a u16 count, then per request the original name (u16 length with terminator,
    // 0 for none, then the bytes), the function (u16 length with terminator, then the bytes), the i32
    // argument and the f32 time, all little-endian.
    static void Write(NiStream& kStream);
    // Reads a record into the streamed schedule; a broken request stops the reading (the requests
    // before it are kept).
    static void Read(NiStream& kStream);
    // Schedules the streamed requests whose scripts can be loaded, then forgets them all.
    static void ApplyStreamedSchedule();

    // Pending requests sorted by time, and the streamed ones in stream order. Change them only through
    // the operations above: the schedule keeps an index beside the list.
    static NiTObjectList<ScheduledScript> ms_ScheduledScripts;
    static NiTObjectList<ScheduledScriptSaved> ms_StreamedSchedule;

private:
    ScriptScheduler() {}
    ~ScriptScheduler() {}

    static bool IsValidFunctionName(const char* pcFunction);
    static void Unlink(NiTListIterator kPos);
    static void WriteText(NiStream& kStream, const char* pcText);
    static bool ReadRecord(NiStream& kStream, ScheduledScriptSaved& kRecord);

    static ScheduleIndex ms_Index;
};
} // namespace korvo
