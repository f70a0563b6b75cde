#pragma once

#include "Arguments.h"
#include "Console.h"
#include "LibraryMessages.h"

#include <string>
#include <vector>

namespace korvo::kvpack
{
// One of the tool's commands. The tool checks the number of plain arguments and the options before Run,
// so Run sees only well-formed arguments (option values it checks itself).
class Command
{
public:
    virtual ~Command() = default;

    virtual const char* GetName() const = 0;
    // The command's arguments as the usage line shows them: "ARCHIVE [--to DIR]".
    virtual const char* GetSynopsis() const = 0;
    // One line for the tool's own help.
    virtual const char* GetSummary() const = 0;
    // The command's help after its usage line.
    virtual const char* GetDetails() const = 0;
    virtual std::vector<std::string> GetValueOptions() const { return {}; }
    virtual std::size_t GetMinPlain() const = 0;
    virtual std::size_t GetMaxPlain() const = 0;

    virtual int Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages) = 0;
};
} // namespace korvo::kvpack
