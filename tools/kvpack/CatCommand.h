#pragma once

#include "Command.h"

namespace korvo::kvpack
{
// kvpack cat ARCHIVE NAME: one entry's bytes on the standard output, unchanged.
class CatCommand final : public Command
{
public:
    const char* GetName() const override { return "cat"; }
    const char* GetSynopsis() const override { return "ARCHIVE NAME"; }
    const char* GetSummary() const override { return "writes one entry to the standard output"; }
    const char* GetDetails() const override;
    std::size_t GetMinPlain() const override { return 2; }
    std::size_t GetMaxPlain() const override { return 2; }

    int Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages) override;
};
} // namespace korvo::kvpack
