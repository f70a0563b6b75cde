/*
 * Prints a pack archive's entry table. It opens the archive through PackArchive, writes a header,
 * one aligned row per entry in directory order, and a totals row whose name column holds the entry
 * count. A failed open is written to the error stream after the archive name and ends the command
 * as failed.
 */
#include "ListCommand.h"

#include "ExitCode.h"
#include "PackArchive.h"

#include <cstdio>

namespace korvo::kvpack
{
namespace
{
std::string Row(unsigned long long uiSize, unsigned long long uiPacked, const std::string& kMethod,
                const std::string& kName)
{
    // Right-aligns both sizes in 12-character columns and pads the method to 9 characters, so rows
    // line up under the header; a method name longer than 9 only widens its own row.
    char acNumbers[64];
    std::snprintf(acNumbers, sizeof(acNumbers), "%12llu %12llu  ", uiSize, uiPacked);
    std::string kMethodColumn = kMethod;
    if (kMethodColumn.size() < 9)
        kMethodColumn.resize(9, ' ');
    return acNumbers + kMethodColumn + " " + kName + "\n";
}
} // namespace

const char* ListCommand::GetDetails() const
{
    return "Lists every entry of a pack archive: its size, its size in the archive, how it is stored\n"
           "(stored or deflate) and its name as the archive stores it, then the totals.\n";
}

int ListCommand::Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages)
{
    // The command declares exactly one plain argument, the archive's name.
    const std::string& kArchiveName = kArguments.GetPlain()[0];
    PackArchive kArchive;
    std::string kReason;
    if (!kArchive.Open(kArchiveName, kMessages, kReason))
    {
        kConsole.Error(kArchiveName + ": " + kReason);
        return EXIT_FAILED;
    }
    std::ostream& kOut = kConsole.Out();
    kOut << "        Size       Packed  Method    Name\n";
    // The totals are 64-bit, so adding up many 32-bit sizes cannot wrap.
    unsigned long long uiTotalSize = 0;
    unsigned long long uiTotalPacked = 0;
    for (const PackEntry& kEntry : kArchive.GetEntries())
    {
        kOut << Row(kEntry.uiUncompressedSize, kEntry.uiCompressedSize,
                    PackArchive::GetMethodName(kEntry.usMethod), kEntry.kName);
        uiTotalSize += kEntry.uiUncompressedSize;
        uiTotalPacked += kEntry.uiCompressedSize;
    }
    const std::size_t uiCount = kArchive.GetEntries().size();
    // The totals row leaves the method column blank and counts entries in the name column: "1
    // entry", otherwise for example "3 entries".
    kOut << Row(uiTotalSize, uiTotalPacked, "",
                std::to_string(uiCount) + (uiCount == 1 ? " entry" : " entries"));
    return EXIT_OK;
}
} // namespace korvo::kvpack
