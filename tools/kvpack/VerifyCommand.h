#pragma once

#include "Command.h"

namespace korvo::kvpack
{
// kvpack verify ARCHIVE: every entry extracted through the library and its CRC-32 checked against the
// directory's (the library itself trusts the data).
class VerifyCommand final : public Command
{
public:
    const char* GetName() const override { return "verify"; }
    const char* GetSynopsis() const override { return "ARCHIVE"; }
    const char* GetSummary() const override { return "extracts every entry and checks its CRC-32"; }
    const char* GetDetails() const override;
    std::size_t GetMinPlain() const override { return 1; }
    std::size_t GetMaxPlain() const override { return 1; }

    int Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages) override;
};
} // namespace korvo::kvpack
