#pragma once

#include "TString.h"
#include "ZiVuriExport.h"

#include <NiRefObject.h>

#include <atomic>
#include <cstdint>

namespace korvo
{
// Base class of one loaded script, always held through NiPointer<IScript>. The concrete script language
// derives from it; the script system registers every script under its name, and the scheduler saves the
// original name so that a restored schedule can load the script again.
//
// The script map holds no reference: a concrete script that other threads may reach through the map
// (a reload of all scripts) calls IScriptSystem::RemoveScriptFromMap(this) first in its own destructor,
// so that it leaves the map before its own members are destroyed.
class ZIVURI_API IScript : public NiRefObject
{
public:
    const TString<char>& GetName() const { return m_Name; }
    const TString<char>& GetOriginalName() const { return m_OriginalName; }

    // Re-reads the script's source; the base version does nothing and succeeds.
    virtual bool Reload();
    // Calls the named script function with the arguments described by the format (the scheduler passes
    // "i" and one int). The library ignores the result.
    virtual bool CallFunction(const char* pcFunction, const char* pcFormat, ...) = 0;

    static unsigned int GetObjectCount() { return ms_ObjectCountIScript.load(); }

    // Live scripts; changed only by construction and destruction.
    static std::atomic<std::uint32_t> ms_ObjectCountIScript;

protected:
    IScript(const TString<char>& kName, const TString<char>& kOriginalName);
    // Leaves the script map of the script system, if there is one.
    ~IScript() override;

    TString<char> m_Name;
    TString<char> m_OriginalName;
};
} // namespace korvo
