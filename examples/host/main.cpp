// The sample host: runs a game from its game folder the way a game uses the library, and sums up what
// happened. With no folder it runs the sample game built beside it.
//
//     ZiVuriHost [--snapshot OUT.png] [GAME_FOLDER]
#include "GameHost.h"

#include <ZiVuri/Path.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const char* const USAGE = "usage: ZiVuriHost [--snapshot OUT.png] [--startup-only] [GAME_FOLDER]\n";

// The sample game the build makes beside the executable.
std::string BundledGame()
{
    char acPath[korvo::Path::BUFFER_SIZE];
    if (!korvo::Path::GetModulePath(acPath, sizeof(acPath), nullptr))
        return "game";
    const std::string kPath = acPath;
    return kPath.substr(0, kPath.find_last_of("/\\") + 1) + "game";
}

bool ParseArguments(int argc, char** argv, HostOptions& kOptions)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc)
            kOptions.kSnapshot = argv[++i];
        else if (std::strcmp(argv[i], "--startup-only") == 0)
            kOptions.bStartupOnly = true;
        else if (argv[i][0] == '-' || !kOptions.kGameFolder.empty())
            return false;
        else
            kOptions.kGameFolder = argv[i];
    }
    if (kOptions.kGameFolder.empty())
        kOptions.kGameFolder = BundledGame();
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    HostOptions kOptions;
    if (!ParseArguments(argc, argv, kOptions))
    {
        std::fputs(USAGE, stderr);
        return 2;
    }
    GameHost kHost(kOptions);
    if (!kHost.Run())
    {
        std::fprintf(stderr, "error: %s\n", kHost.GetError().c_str());
        return 1;
    }
    for (const std::string& kLine : kHost.GetSummary())
        std::printf("%s\n", kLine.c_str());
    return 0;
}
