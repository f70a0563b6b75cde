// kvpack: the command-line tool for the library's pack archives. 'kvpack --help' lists its commands.
#include "KvPackTool.h"

#include "platform/Console.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Entries written by 'cat' must reach the output byte for byte.
    korvo::platform::SetStandardOutputBinary();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> kWords(argv + (argc > 0 ? 1 : 0), argv + argc);
    korvo::kvpack::KvPackTool kTool(
        std::cout, std::cerr, korvo::platform::StandardStreamIsTerminal(korvo::platform::STANDARD_ERROR));
    const int iResult = kTool.Run(kWords);
    std::cout.flush();
    return iResult;
}
