#pragma once

#include "Command.h"

namespace korvo::kvpack
{
// kvpack bench ARCHIVE [--rounds N]: extraction throughput of the library on that archive.
class BenchCommand final : public Command
{
public:
    const char* GetName() const override { return "bench"; }
    const char* GetSynopsis() const override { return "ARCHIVE [--rounds N]"; }
    const char* GetSummary() const override { return "measures the library's extraction throughput"; }
    const char* GetDetails() const override;
    std::vector<std::string> GetValueOptions() const override { return {"--rounds"}; }
    std::size_t GetMinPlain() const override { return 1; }
    std::size_t GetMaxPlain() const override { return 1; }

    int Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages) override;
};
} // namespace korvo::kvpack
