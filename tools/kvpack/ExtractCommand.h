#pragma once

#include "Command.h"

namespace korvo::kvpack
{
// kvpack extract ARCHIVE [--to DIR]: every entry written below DIR; names that would lead out of it are
// refused.
class ExtractCommand final : public Command
{
public:
    const char* GetName() const override { return "extract"; }
    const char* GetSynopsis() const override { return "ARCHIVE [--to DIR]"; }
    const char* GetSummary() const override
    {
        return "writes every entry below DIR (default: the current folder)";
    }
    const char* GetDetails() const override;
    std::vector<std::string> GetValueOptions() const override { return {"--to"}; }
    std::size_t GetMinPlain() const override { return 1; }
    std::size_t GetMaxPlain() const override { return 1; }

    int Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages) override;
};
} // namespace korvo::kvpack
