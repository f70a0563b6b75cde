#pragma once

#include "Command.h"
#include "Console.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace korvo::kvpack
{
// The kvpack command line: picks the command, checks its arguments, runs it with the library started,
// and turns every outcome into an exit code (see ExitCode.h). Nothing escapes it: a failure that would
// throw (memory running out) is reported like any other.
class KvPackTool
{
public:
    // The progress line is drawn only when bProgress says the error stream is a terminal.
    KvPackTool(std::ostream& kOut, std::ostream& kErr, bool bProgress);
    ~KvPackTool();

    // kWords are the arguments after the program's name.
    int Run(const std::vector<std::string>& kWords);

private:
    int RunCommand(Command& kCommand, const std::vector<std::string>& kWords);
    int UsageError(const std::string& kText, const Command* pkCommand);
    void PrintHelp();
    void PrintCommandHelp(const Command& kCommand);
    Command* FindCommand(const std::string& kName) const;

    Console m_kConsole;
    std::vector<std::unique_ptr<Command>> m_kCommands;
};
} // namespace korvo::kvpack
