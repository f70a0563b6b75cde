/*
 * Counts live scripts across threads and, on destruction, removes each script from the script
 * system's map.
 */
#include "IScript.h"

#include "IScriptSystem.h"
#include "Logger.h"

namespace korvo
{
std::atomic<std::uint32_t> IScript::ms_ObjectCountIScript{0};

IScript::IScript(const TString<char>& kName, const TString<char>& kOriginalName)
    : m_Name(kName), m_OriginalName(kOriginalName)
{
    ms_ObjectCountIScript.fetch_add(1);
}

IScript::~IScript()
{
    IScriptSystem::RemoveScriptFromMap(this);
    // fetch_sub returns the count before the decrement, so 1 means this was the last script.
    if (ms_ObjectCountIScript.fetch_sub(1) == 1)
        Logger::Log(0, 3, "\n--> All IScript deleted\n\n");
    m_OriginalName = nullptr;
    m_Name = nullptr;
}

bool IScript::Reload()
{
    return true;
}
} // namespace korvo
