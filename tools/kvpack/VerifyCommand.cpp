/*
 * Checks every entry of a pack archive by extracting it through PackArchive and comparing zlib's
 * CRC-32 of its bytes with the directory's value. Each failure is reported and counted and the run
 * goes on, so one run names every bad entry. The progress line advances by uncompressed size and
 * is cleared before the summary. Any failure, including an archive that cannot be opened, ends
 * with EXIT_FAILED.
 */
#include "VerifyCommand.h"

#include "ExitCode.h"
#include "PackArchive.h"

#include <zlib.h>

#include <cstdio>

namespace korvo::kvpack
{
namespace
{
std::string Hex(std::uint32_t uiValue)
{
    // Gives eight lower-case hex digits with leading zeros, so 0x1f becomes "0000001f".
    char ac[16];
    std::snprintf(ac, sizeof(ac), "%08x", static_cast<unsigned int>(uiValue));
    return ac;
}
} // namespace

const char* VerifyCommand::GetDetails() const
{
    return "Extracts every entry through the library, in memory, and checks its CRC-32 against the one\n"
           "the archive's directory states. Each entry that fails is named with the reason; the exit\n"
           "code is 1 when any entry fails.\n";
}

int VerifyCommand::Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages)
{
    const std::string& kArchiveName = kArguments.GetPlain()[0];
    PackArchive kArchive;
    std::string kReason;
    if (!kArchive.Open(kArchiveName, kMessages, kReason))
    {
        kConsole.Error(kArchiveName + ": " + kReason);
        return EXIT_FAILED;
    }
    // The sum of the uncompressed sizes is the progress line's 100%.
    std::uint64_t uiTotal = 0;
    for (const PackEntry& kEntry : kArchive.GetEntries())
        uiTotal += kEntry.uiUncompressedSize;
    kConsole.Progress().Start("verifying", uiTotal);
    std::uint64_t uiDone = 0;
    std::size_t uiFailed = 0;
    for (const PackEntry& kEntry : kArchive.GetEntries())
    {
        // Drawn before this entry is counted, so the percentage covers the entries already handled
        // while the name shows the one being extracted.
        kConsole.Progress().Update(uiDone, kEntry.kName);
        uiDone += kEntry.uiUncompressedSize;
        const std::unique_ptr<KvPackFileContent> pkContent = kArchive.Extract(kEntry, kMessages, kReason);
        if (!pkContent)
        {
            kConsole.Error(kArchiveName + ": " + kEntry.kName + ": " + kReason);
            ++uiFailed;
            continue;
        }
        const std::uint32_t uiCrc =
            static_cast<std::uint32_t>(crc32_z(0, pkContent->GetContent(), kEntry.uiUncompressedSize));
        if (uiCrc != kEntry.uiCrc)
        {
            kConsole.Error(kArchiveName + ": " + kEntry.kName + ": CRC-32 mismatch (directory " +
                           Hex(kEntry.uiCrc) + ", data " + Hex(uiCrc) + ")");
            ++uiFailed;
        }
    }
    kConsole.Progress().Clear();
    const std::size_t uiCount = kArchive.GetEntries().size();
    if (uiFailed != 0)
    {
        kConsole.Error(kArchiveName + ": " + std::to_string(uiFailed) + " of " + std::to_string(uiCount) +
                       " entries failed verification");
        return EXIT_FAILED;
    }
    // Success goes to standard output, for example "a.pak: 3 entries, 4096 bytes, all CRC-32
    // match".
    kConsole.Out() << kArchiveName << ": " << uiCount << (uiCount == 1 ? " entry" : " entries") << ", "
                   << uiTotal << " bytes, all CRC-32 match\n";
    return EXIT_OK;
}
} // namespace korvo::kvpack
