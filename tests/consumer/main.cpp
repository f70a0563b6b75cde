// A program outside the project that only sees the installed headers and libraries.
#include <Logger.h>
#include <NiRefObject.h>

int main()
{
    korvo::Logger::SetLogLevel(2);
    return korvo::Logger::GetLogLevel() == 2 ? 0 : 1;
}
