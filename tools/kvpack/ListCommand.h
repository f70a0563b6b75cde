#pragma once

#include "Command.h"

namespace korvo::kvpack
{
// kvpack list ARCHIVE: every entry's size, packed size, method and name as stored, then the totals.
class ListCommand final : public Command
{
public:
    const char* GetName() const override { return "list"; }
    const char* GetSynopsis() const override { return "ARCHIVE"; }
    const char* GetSummary() const override { return "names, sizes and methods of the entries, and totals"; }
    const char* GetDetails() const override;
    std::size_t GetMinPlain() const override { return 1; }
    std::size_t GetMaxPlain() const override { return 1; }

    int Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages) override;
};
} // namespace korvo::kvpack
