// Reads arbitrary bytes as a script schedule record inside an engine stream, applies what was read to a
// script system that loads every name, runs the whole schedule and checks that every request ran once,
// in order of time.
#include "IScriptSystem.h"
#include "ScriptScheduler.h"

#include <NiObject.h>
#include <NiStream.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

using namespace korvo;

namespace
{
// Counts every CallFunction made on any FuzzScript; it is reset to zero just before Update so the
// count can be compared with the number of entries pending at that moment.
unsigned int g_uiCalls = 0;

class FuzzScript : public IScript
{
public:
    explicit FuzzScript(const char* pcName) : IScript(pcName, pcName) {}
    ~FuzzScript() override { IScriptSystem::RemoveScriptFromMap(this); }
    bool CallFunction(const char* pcFunction, const char* pcFormat, ...) override
    {
        // Aborts unless the scheduler passes a function name no longer than MAX_FUNCTION_LENGTH
        // and exactly the format "i", so a name overrunning the record's buffer or a wrong call
        // shape stops the run.
        if (std::strlen(pcFunction) > ScriptScheduler::MAX_FUNCTION_LENGTH || std::strcmp(pcFormat, "i") != 0)
            std::abort();
        ++g_uiCalls;
        return true;
    }
};

class FuzzSystem : public IScriptSystem
{
public:
    FuzzSystem() : IScriptSystem(true) {}
    // Hands back the mapped script when the name is already loaded, so several records naming one
    // script share one object; otherwise it makes and maps a new one, which its destructor later
    // unmaps.
    NiPointer<IScript> DoLoadScript(const char* pcName) override
    {
        IScript* pkLoaded = GetScriptFromMap(pcName);
        if (pkLoaded)
            return pkLoaded;
        NiPointer<IScript> spScript = new FuzzScript(pcName);
        AddScriptToMap(spScript, pcName);
        return spScript;
    }
    NiPointer<IScript> DoLoadScript(const char* pcName, const char*) override { return DoLoadScript(pcName); }
    std::int64_t QueryStatsValue() override { return 0; }
};

class ScheduleHolder : public NiObject
{
    NiDeclareRTTI(ScheduleHolder);

public:
    static NiObject* CreateObject() { return new ScheduleHolder; }
    void LoadBinary(NiStream& kStream) override
    {
        // The base part is read first so that ScriptScheduler::Read starts exactly where the fuzz
        // bytes sit in the stream.
        NiObject::LoadBinary(kStream);
        ScriptScheduler::Read(kStream);
    }
};
NiImplementRTTI(ScheduleHolder, NiObject);

void AppendU32(std::string& kBytes, std::uint32_t uiValue)
{
    // Little-endian order: 1 becomes the bytes 01 00 00 00.
    for (int i = 0; i < 4; ++i)
        kBytes.push_back(static_cast<char>(uiValue >> (8 * i)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uiSize)
{
    static const bool s_bRegistered =
        NiStream::RegisterLoader("ScheduleHolder", &ScheduleHolder::CreateObject);
    (void)s_bRegistered;
    // Inputs above 1 MiB are ignored.
    if (uiSize > 1u << 20)
        return 0;

    std::string kBytes(NiStream::ms_acMagic, sizeof(NiStream::ms_acMagic));
    AppendU32(kBytes, NiStream::ms_uiVersion);
    AppendU32(kBytes, 0);
    AppendU32(kBytes, 1);
    // A two-byte length of 14 followed by the 14 letters of the registered class name, which makes
    // the stream create a ScheduleHolder.
    kBytes += std::string("\x0e\x00ScheduleHolder", 16);
    AppendU32(kBytes, static_cast<std::uint32_t>(uiSize));
    kBytes.append(reinterpret_cast<const char*>(pData), uiSize);
    AppendU32(kBytes, 1);
    AppendU32(kBytes, 0);
    // The finished buffer's length is known only now, so it is patched in over the four bytes at
    // offset 8.
    const std::uint32_t uiTotal = static_cast<std::uint32_t>(kBytes.size());
    std::memcpy(&kBytes[8], &uiTotal, 4);

    NiStream kStream;
    kStream.Load(kBytes.data(), static_cast<int>(kBytes.size()));
    for (NiTListIterator kPos = ScriptScheduler::ms_StreamedSchedule.GetHeadPos(); kPos;)
    {
        const ScriptScheduler::ScheduledScriptSaved& kRecord =
            ScriptScheduler::ms_StreamedSchedule.GetNext(kPos);
        // Each streamed record must hold a terminator inside its function buffer and a non-null
        // name shorter than NAME_BUFFER_SIZE.
        if (std::memchr(kRecord.function, 0, sizeof(kRecord.function)) == nullptr ||
            kRecord.scriptName.IsNull() ||
            kRecord.scriptName.GetLength() >= ScriptScheduler::NAME_BUFFER_SIZE)
            std::abort();
    }

    {
        FuzzSystem kSystem;
        ScriptScheduler::ApplyStreamedSchedule();
        const unsigned int uiPending = ScriptScheduler::ms_ScheduledScripts.GetSize();
        // Starting at minus infinity lets the first time pass, and the negated test also rejects
        // NaN, which fails every comparison.
        float fPrevious = -std::numeric_limits<float>::infinity();
        for (NiTListIterator kPos = ScriptScheduler::ms_ScheduledScripts.GetHeadPos(); kPos;)
        {
            const float fTime = ScriptScheduler::ms_ScheduledScripts.GetNext(kPos).time;
            if (!(fTime >= fPrevious))
                std::abort();
            fPrevious = fTime;
        }
        g_uiCalls = 0;
        // An infinite time must run every pending entry, leaving exactly uiPending calls and an
        // empty list.
        ScriptScheduler::Update(std::numeric_limits<float>::infinity());
        if (g_uiCalls != uiPending || !ScriptScheduler::ms_ScheduledScripts.IsEmpty())
            std::abort();
        ScriptScheduler::Shutdown();
    }
    return 0;
}
