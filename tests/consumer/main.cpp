// A program outside the project that only sees the installed headers and calls only library functions:
// the engine library must come along with ZiVuri by itself.
#include <Logger.h>
#include <ZiVuri/Logger.h> // the same header, named with the library's folder
#include <ZiVuri/PerformanceCounter.h>

#include <cstring>

// Public headers leave the Windows spelling of the 64-bit integer to those who ask for it.
#ifdef __int64
#error "__int64 is defined by a public header"
#endif

namespace
{
// A host's own logger: it receives every finished message.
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
    if (!korvo::Logger::Startup())
        return 2;
    new HostLogger;
    korvo::Logger::EnableLogging(true);
    korvo::Logger::SetLogLevel(1);
    korvo::Logger::Log(0, 1, "consumer %d\n", 42);
    korvo::Logger::Log(0, 2, "filtered\n");
    korvo::Logger::Shutdown();
    return std::strcmp(HostLogger::ms_acLast, "consumer 42\n") == 0 ? 0 : 3;
}
