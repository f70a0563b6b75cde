#pragma once

#include "Command.h"

namespace korvo::kvpack
{
// kvpack create OUT.kvf DIR [--level N]: every file below DIR packed into a new archive that the
// library's reader accepts.
class CreateCommand final : public Command
{
public:
    const char* GetName() const override { return "create"; }
    const char* GetSynopsis() const override { return "OUT.kvf DIR [--level N]"; }
    const char* GetSummary() const override { return "packs every file below DIR into a new archive"; }
    const char* GetDetails() const override;
    std::vector<std::string> GetValueOptions() const override { return {"--level"}; }
    std::size_t GetMinPlain() const override { return 2; }
    std::size_t GetMaxPlain() const override { return 2; }

    int Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages) override;
};
} // namespace korvo::kvpack
