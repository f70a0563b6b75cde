// A game that takes the Lua script system from the installed package: it loads a script from its folder
// and calls it; the script's korvo.log reaches the host's logger.
#include <LuaScriptSystem.h>

#include <Logger.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
class HostLogger : public korvo::Logger
{
public:
    static char ms_acLast[64];

protected:
    void _Log(unsigned int, unsigned int, const char* pcText) override
    {
        std::strncpy(ms_acLast, pcText, sizeof(ms_acLast) - 1);
    }
};
char HostLogger::ms_acLast[64] = {};
} // namespace

int main()
{
    std::ofstream("greet.lua") << "function Greet(n) korvo.log(0, 'hello ' .. n) end\n";
    if (!korvo::Logger::Startup())
        return 2;
    new HostLogger;
    korvo::Logger::EnableLogging(true);
    korvo::IScriptSystem::SetScriptDirectory(std::filesystem::current_path().string().c_str());
    bool bGreeted = false;
    {
        korvo::LuaScriptSystem kSystem;
        NiPointer<korvo::IScript> spScript = korvo::IScriptSystem::LoadScript("greet");
        bGreeted = spScript && spScript->CallFunction("Greet", "i", 7) &&
                   std::strcmp(HostLogger::ms_acLast, "hello 7\n") == 0;
    }
    korvo::Logger::Shutdown();
    return bGreeted ? 0 : 3;
}
