#include "platform/Console.h"

#include "platform/win32/WindowsApi.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace korvo::platform
{
bool StandardStreamIsTerminal(StandardStream eStream)
{
    const HANDLE hStream = ::GetStdHandle(eStream == STANDARD_ERROR ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (hStream == nullptr || hStream == INVALID_HANDLE_VALUE)
        return false;
    // A console answers the mode query; a pipe or a file does not (a serial port is a character device
    // too, so the file type alone does not tell).
    DWORD dwMode = 0;
    return ::GetFileType(hStream) == FILE_TYPE_CHAR && ::GetConsoleMode(hStream, &dwMode) != 0;
}

void SetStandardOutputBinary()
{
    std::fflush(stdout);
    ::_setmode(::_fileno(stdout), _O_BINARY);
}
} // namespace korvo::platform
