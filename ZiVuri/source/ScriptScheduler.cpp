/*
 * Keeps pending script calls, each a script, function name, integer argument and time, in a static
 * list sorted by time. ms_Index gives the list position of each (script, function) pair and the
 * ends of each time's run. ScheduleScript replaces any earlier request for the same pair, and
 * Update calls every request whose time has come, in list order. Write streams the list, while
 * Read only parks the records in ms_StreamedSchedule. ApplyStreamedSchedule then loads each script
 * by name and schedules it again, so it must follow Read. Every removal goes through Unlink, which
 * updates the index before the entry leaves the list.
 */
#include "ScriptScheduler.h"

#include "IScriptSystem.h"
#include "Logger.h"
#include "ScheduleIndex.h"
#include "TimeServer.h"
#include "platform/AsciiNames.h"

#include <NiStream.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace korvo
{
namespace
{
constexpr const char* SOURCE_NAME = "..\\..\\source\\ScriptScheduler";
// The number passed to Logger::OutOfMemory for every allocation failure in this file.
constexpr unsigned int LINE_OUT_OF_MEMORY = 140;
constexpr unsigned int CHECKED_FUNCTION_BYTES = 8;

// Keeps log messages readable when a script has no name.
const char* TextOf(const TString<char>& kText)
{
    return kText.IsNull() ? "(null)" : kText.GetString();
}

// Returns the new node's position, or null when the list could not grow. Placing it after the last
// entry of its time keeps equal times in the order they were scheduled.
NiTListIterator LinkNewEntry(const ScheduleIndex::Placement& kPlacement)
{
    // Behind the requests of the same time, else before the first later one, else at the tail.
    if (kPlacement.kAfter)
    {
        return ScriptScheduler::ms_ScheduledScripts.InsertNewAfter(kPlacement.kAfter)
                   ? ScriptScheduler::ms_ScheduledScripts.GetNextPos(kPlacement.kAfter)
                   : nullptr;
    }
    if (kPlacement.kBefore)
    {
        return ScriptScheduler::ms_ScheduledScripts.InsertNewBefore(kPlacement.kBefore)
                   ? ScriptScheduler::ms_ScheduledScripts.GetPrevPos(kPlacement.kBefore)
                   : nullptr;
    }
    return ScriptScheduler::ms_ScheduledScripts.AddNewTail()
               ? ScriptScheduler::ms_ScheduledScripts.GetTailPos()
               : nullptr;
}
} // namespace

NiTObjectList<ScriptScheduler::ScheduledScript> ScriptScheduler::ms_ScheduledScripts;
NiTObjectList<ScriptScheduler::ScheduledScriptSaved> ScriptScheduler::ms_StreamedSchedule;
ScheduleIndex ScriptScheduler::ms_Index;

const unsigned int ScriptScheduler::FUNCTION_SIZE;
const unsigned int ScriptScheduler::FUNCTION_BOUND;
const unsigned int ScriptScheduler::MAX_FUNCTION_LENGTH;
const unsigned int ScriptScheduler::NAME_BUFFER_SIZE;
const unsigned int ScriptScheduler::MAX_STREAMED_REQUESTS;

bool ScriptScheduler::Startup()
{
    return true;
}

void ScriptScheduler::Shutdown()
{
    Clear();
    ms_StreamedSchedule.RemoveAll();
}

bool ScriptScheduler::IsValidFunctionName(const char* pcFunction)
{
    if (!pcFunction || !pcFunction[0])
        return false;
    // Only the first CHECKED_FUNCTION_BYTES (8) bytes are checked for bytes of 128 or more. A null
    // or empty name is rejected first.
    for (unsigned int ui = 0; ui < CHECKED_FUNCTION_BYTES && pcFunction[ui]; ++ui)
    {
        if (static_cast<unsigned char>(pcFunction[ui]) >= 128)
            return false;
    }
    return true;
}

bool ScriptScheduler::ScheduleScript(IScript* pkScript, const char* pcFunction, int iArgument, float fTime)
{
    if (!IsValidFunctionName(pcFunction))
    {
        Logger::LogError(0, 0, "ScheduleScript: the function-name is not a valid string\n");
        return false;
    }
    // The name must fit the request's field whole: a cut name would call another function.
    if (std::strlen(pcFunction) > MAX_FUNCTION_LENGTH)
    {
        Logger::LogError(0, 0, "ScheduleScript: the function-name \"%s\" is longer than %u characters\n",
                         pcFunction, MAX_FUNCTION_LENGTH);
        return false;
    }
    if (!pkScript)
    {
        Logger::LogError(0, 0, "ScheduleScript: no script for the function \"%s\"\n", pcFunction);
        return false;
    }
    // A time that is not a number has no place in a schedule sorted by time.
    if (std::isnan(fTime))
    {
        Logger::LogError(0, 0, "ScheduleScript: the time for the function \"%s\" is not a number\n",
                         pcFunction);
        return false;
    }
    // A time in the past is still scheduled. It is due at the next Update.
    if (fTime < TimeServer::GetGameTime())
        Logger::LogWarn(5, 1, "Tried to add script \"%s\" with a time before now!\n",
                        TextOf(pkScript->GetName()));

    // The newest request of a script for a function wins. The script is held across the replacement, in
    // case the old request held its last reference.
    NiPointer<IScript> spScript = pkScript;
    // Place must be computed after this removal, because removing the old request can erase or
    // change the group the new one would join.
    RemoveScheduledScript(pkScript, pcFunction);

    const ScheduleIndex::Placement kPlacement = ms_Index.Place(fTime);
    NiTListIterator kPos = LinkNewEntry(kPlacement);
    if (kPos)
    {
        ScheduledScript& kEntry = ms_ScheduledScripts.Get(kPos);
        kEntry.script = pkScript;
        // The length was checked above, so nothing is cut. The index keeps a pointer to this field
        // of the entry, not to the caller's text.
        platform::CopyTruncating(kEntry.function, FUNCTION_BOUND, pcFunction);
        kEntry.argument = iArgument;
        kEntry.time = fTime;
        if (ms_Index.Add(kPlacement, kPos, fTime, pkScript, kEntry.function))
            return true;
        // A failed index insert removes the new node, so the list and the index keep the same
        // entries.
        ms_ScheduledScripts.RemovePos(kPos);
    }
    Logger::OutOfMemory(SOURCE_NAME, LINE_OUT_OF_MEMORY);
    return false;
}

bool ScriptScheduler::ScheduleScript(const char* pcScriptName, const char* pcFunction, int iArgument,
                                     float fTime)
{
    // False when there is no script system or the script cannot be loaded. Otherwise this is the
    // same as scheduling the loaded script.
    IScriptSystem* pkSystem = IScriptSystem::GetSingleton();
    if (!pkSystem)
        return false;
    NiPointer<IScript> spScript = pkSystem->DoLoadScript(pcScriptName);
    if (!spScript)
        return false;
    return ScheduleScript(spScript, pcFunction, iArgument, fTime);
}

void ScriptScheduler::Unlink(NiTListIterator kPos)
{
    ScheduledScript& kEntry = ms_ScheduledScripts.Get(kPos);
    // The index is updated while the entry is still linked, so its neighbours can take over as a
    // group's first or last position.
    ms_Index.Remove(kPos, ms_ScheduledScripts.GetPrevPos(kPos), ms_ScheduledScripts.GetNextPos(kPos),
                    kEntry.script, kEntry.function);
    // The script may go with its last reference, and its destructor may change the schedule: the entry
    // leaves the list first.
    NiPointer<IScript> spScript = std::move(kEntry.script);
    ms_ScheduledScripts.RemovePos(kPos);
}

bool ScriptScheduler::RemoveScheduledScript(IScript* pkScript, const char* pcFunction)
{
    if (!pcFunction)
        return false;
    NiTListIterator kPos = ms_Index.Find(pkScript, pcFunction);
    if (!kPos)
        return false;
    Unlink(kPos);
    return true;
}

bool ScriptScheduler::RemoveScheduledScript(const char* pcScriptName, const char* pcFunction)
{
    if (!pcScriptName || !pcFunction)
        return false;
    // A linear walk from the head that compares script names, unlike the indexed lookup by
    // pointer. Only the first matching request is removed.
    for (NiTListIterator kPos = ms_ScheduledScripts.GetHeadPos(); kPos;
         kPos = ms_ScheduledScripts.GetNextPos(kPos))
    {
        const ScheduledScript& kEntry = ms_ScheduledScripts.Get(kPos);
        if (kEntry.script->GetName() == pcScriptName && std::strcmp(kEntry.function, pcFunction) == 0)
        {
            Unlink(kPos);
            return true;
        }
    }
    return false;
}

void ScriptScheduler::Update(float fTime)
{
    // The head is read afresh after every call: a called function may add or remove requests.
    while (!ms_ScheduledScripts.IsEmpty())
    {
        NiTListIterator kHead = ms_ScheduledScripts.GetHeadPos();
        const ScheduledScript& kEntry = ms_ScheduledScripts.Get(kHead);
        // The list is sorted by time, so the first later request ends the pass. Requests whose
        // time equals fTime are called.
        if (fTime < kEntry.time)
            return;
        NiPointer<IScript> spScript = kEntry.script;
        const int iArgument = kEntry.argument;
        // The script and a copy of the name are kept because Unlink destroys the entry before the
        // call.
        char acFunction[FUNCTION_SIZE];
        platform::CopyTruncating(acFunction, FUNCTION_BOUND, kEntry.function);
        Unlink(kHead);
        spScript->CallFunction(acFunction, "i", iArgument);
    }
}

void ScriptScheduler::Clear()
{
    while (!ms_ScheduledScripts.IsEmpty())
        Unlink(ms_ScheduledScripts.GetHeadPos());
    ms_Index.Clear();
}

void ScriptScheduler::Write(NiStream& kStream)
{
    const unsigned int uiPending = ms_ScheduledScripts.GetSize();
    // The count field is 16 bits wide: requests beyond it would put the rest of the stream out of step.
    const unsigned int uiCount = uiPending < MAX_STREAMED_REQUESTS ? uiPending : MAX_STREAMED_REQUESTS;
    if (uiCount < uiPending)
        Logger::LogError(0, 0, "ScriptScheduler: only %u of %u scripts can be saved\n", uiCount, uiPending);
    Logger::Log(0, 2, "ScriptScheduler: saving %i scripts\n", static_cast<int>(uiCount));
    // Each record is a 16-bit length and the script name's bytes, then the function the same way,
    // then a 32-bit argument and the time. Records are written from the head, so a cut list keeps
    // the earliest requests.
    NiStreamSaveBinary(kStream, static_cast<std::uint16_t>(uiCount));

    NiTListIterator kPos = ms_ScheduledScripts.GetHeadPos();
    for (unsigned int ui = 0; ui < uiCount; ++ui)
    {
        const ScheduledScript& kEntry = ms_ScheduledScripts.GetNext(kPos);
        const TString<char>& kName = kEntry.script->GetOriginalName();
        Logger::Log(0, 2, "\t%s\n", TextOf(kName));
        WriteText(kStream, kName.GetString());
        WriteText(kStream, kEntry.function);
        NiStreamSaveBinary(kStream, static_cast<std::int32_t>(kEntry.argument));
        NiStreamSaveBinary(kStream, kEntry.time);
    }
}

void ScriptScheduler::WriteText(NiStream& kStream, const char* pcText)
{
    // The length counts the terminator, so "Tick" is written as 5 bytes. A null text writes length
    // 0 and no bytes.
    const std::size_t uiLength = pcText ? std::strlen(pcText) + 1 : 0;
    // A name too long for its length field is written as no name, which keeps the stream in step.
    if (uiLength > 0xFFFF)
    {
        Logger::LogError(0, 0, "ScriptScheduler: the name %.64s... is too long to be saved\n", pcText);
        NiStreamSaveBinary(kStream, std::uint16_t(0));
        return;
    }
    NiStreamSaveBinary(kStream, static_cast<std::uint16_t>(uiLength));
    kStream.WriteBytes(pcText, static_cast<unsigned int>(uiLength));
}

void ScriptScheduler::Read(NiStream& kStream)
{
    // Records from any earlier read are dropped. The live schedule is not touched until
    // ApplyStreamedSchedule.
    ms_StreamedSchedule.RemoveAll();
    std::uint16_t usCount = 0;
    NiStreamLoadBinary(kStream, usCount);
    for (unsigned int ui = 0; ui < usCount && !kStream.HasReadFailed(); ++ui)
    {
        // A record is added before it is read. A failed read removes it again, so only complete
        // records stay.
        ScheduledScriptSaved* pkRecord = ms_StreamedSchedule.AddNewTail();
        if (!pkRecord)
        {
            Logger::OutOfMemory(SOURCE_NAME, LINE_OUT_OF_MEMORY);
            return;
        }
        if (!ReadRecord(kStream, *pkRecord))
        {
            // The bytes after a broken request cannot be found: reading stops, the requests before it stay.
            ms_StreamedSchedule.RemoveTail();
            Logger::LogError(0, 0,
                             "ScriptScheduler: script %u of %u in the stream is broken, reading stopped\n",
                             ui + 1, static_cast<unsigned int>(usCount));
            return;
        }
    }
}

bool ScriptScheduler::ReadRecord(NiStream& kStream, ScheduledScriptSaved& kRecord)
{
    std::uint16_t usNameLength = 0;
    NiStreamLoadBinary(kStream, usNameLength);
    if (usNameLength > NAME_BUFFER_SIZE)
        return false;
    // The extra zeroed byte keeps the name terminated even when the stored length fills the buffer
    // or the bytes lack a terminator.
    char acName[NAME_BUFFER_SIZE + 1] = {};
    kStream.ReadBytes(acName, usNameLength);
    if (!kRecord.scriptName.Set(acName))
        return false;

    std::uint16_t usFunctionLength = 0;
    NiStreamLoadBinary(kStream, usFunctionLength);
    if (usFunctionLength > FUNCTION_BOUND)
        return false;
    kStream.ReadBytes(kRecord.function, usFunctionLength);
    // The terminator is forced whatever the stream held.
    kRecord.function[FUNCTION_BOUND] = '\0';

    std::int32_t iArgument = 0;
    NiStreamLoadBinary(kStream, iArgument);
    kRecord.argument = iArgument;
    NiStreamLoadBinary(kStream, kRecord.time);
    // Any short read anywhere in the record makes it broken.
    return !kStream.HasReadFailed();
}

void ScriptScheduler::ApplyStreamedSchedule()
{
    Logger::Log(0, 2, "ScriptScheduler: scheduling %i scripts\n",
                static_cast<int>(ms_StreamedSchedule.GetSize()));
    for (NiTListIterator kPos = ms_StreamedSchedule.GetHeadPos(); kPos;)
    {
        const ScheduledScriptSaved& kRecord = ms_StreamedSchedule.GetNext(kPos);
        Logger::Log(0, 2, "\t%s\n", TextOf(kRecord.scriptName));
        IScriptSystem* pkSystem = IScriptSystem::GetSingleton();
        // Without a script system the record is only logged and skipped.
        if (!pkSystem)
            continue;
        NiPointer<IScript> spScript = pkSystem->DoLoadScript(kRecord.scriptName);
        // Records whose script fails to load are dropped. Scheduling replaces by pair, so when two
        // records give the same script object and function, the later record wins.
        if (spScript)
            ScheduleScript(spScript, kRecord.function, kRecord.argument, kRecord.time);
    }
    // The parked records are used once and then discarded.
    ms_StreamedSchedule.RemoveAll();
}
} // namespace korvo
