/*
 * Measures extraction throughput: it opens the archive once, then in each round extracts every
 * entry into memory and times the round. It reports each round's MB/s and entries/s, then the same
 * figures for the median round time, computed over the sorted times.
 */
#include "BenchCommand.h"

#include "ExitCode.h"
#include "PackArchive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace korvo::kvpack
{
namespace
{
constexpr unsigned int DEFAULT_ROUNDS = 5;

std::string Fixed(double dValue, int iDecimals)
{
    char ac[64];
    std::snprintf(ac, sizeof(ac), "%.*f", iDecimals, dValue);
    return ac;
}
} // namespace

const char* BenchCommand::GetDetails() const
{
    return "Extracts every entry of the archive into memory, round after round, and reports each\n"
           "round's throughput and the median: megabytes (10^6 bytes) of extracted data per second and\n"
           "entries per second. Nothing is written to the disk and no CRC is checked (see verify).\n"
           "\n"
           "Options:\n"
           "  --rounds N   rounds to run, 1 to 1000; default 5\n";
}

int BenchCommand::Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages)
{
    // The tool enforces exactly one plain argument before Run, so index 0 exists.
    const std::string& kArchiveName = kArguments.GetPlain()[0];
    unsigned int uiRounds = DEFAULT_ROUNDS;
    std::string kReason;
    if (!kArguments.GetNumber("--rounds", DEFAULT_ROUNDS, 1, 1000, uiRounds, kReason))
    {
        kConsole.Error("bench: " + kReason);
        return EXIT_USAGE;
    }
    PackArchive kArchive;
    if (!kArchive.Open(kArchiveName, kMessages, kReason))
    {
        kConsole.Error(kArchiveName + ": " + kReason);
        return EXIT_FAILED;
    }
    const std::vector<PackEntry>& kEntries = kArchive.GetEntries();
    // One round's work is the sum of the uncompressed sizes; an empty archive gives 0 bytes and
    // rates of 0.
    std::uint64_t uiBytes = 0;
    for (const PackEntry& kEntry : kEntries)
        uiBytes += kEntry.uiUncompressedSize;
    std::ostream& kOut = kConsole.Out();
    kOut << kArchiveName << ": " << kEntries.size() << (kEntries.size() == 1 ? " entry, " : " entries, ")
         << uiBytes << " bytes per round\n";

    std::vector<double> kSeconds;
    for (unsigned int uiRound = 1; uiRound <= uiRounds; ++uiRound)
    {
        kConsole.Progress().Start("round " + std::to_string(uiRound), uiBytes);
        std::uint64_t uiDone = 0;
        const auto kStart = std::chrono::steady_clock::now();
        for (const PackEntry& kEntry : kEntries)
        {
            // Progress shows the bytes finished before this entry, with the entry's name.
            kConsole.Progress().Update(uiDone, kEntry.kName);
            uiDone += kEntry.uiUncompressedSize;
            // The extracted content is dropped right away, so each entry's memory is freed before
            // the next entry is extracted.
            if (!kArchive.Extract(kEntry, kMessages, kReason))
            {
                kConsole.Error(kArchiveName + ": " + kEntry.kName + ": " + kReason);
                return EXIT_FAILED;
            }
        }
        // A round too short for the clock still counts as a positive time.
        const double dSeconds =
            std::max(std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count(), 1e-9);
        kConsole.Progress().Clear();
        kSeconds.push_back(dSeconds);
        // For example, 50,000,000 bytes and 400 entries in 0.25 s print "250.0 ms, 50.0 MB/s, 1600
        // entries/s".
        kOut << "round " << uiRound << ": " << Fixed(dSeconds * 1000.0, 1) << " ms, "
             << Fixed(static_cast<double>(uiBytes) / 1e6 / dSeconds, 1) << " MB/s, "
             << Fixed(static_cast<double>(kEntries.size()) / dSeconds, 0) << " entries/s\n";
    }
    // The median is taken over round times and then turned into rates: times {0.2, 0.3, 0.4, 0.9}
    // give (0.3 + 0.4) / 2 = 0.35 s.
    std::sort(kSeconds.begin(), kSeconds.end());
    const double dMedian = kSeconds.size() % 2 == 1
                               ? kSeconds[kSeconds.size() / 2]
                               : (kSeconds[kSeconds.size() / 2 - 1] + kSeconds[kSeconds.size() / 2]) / 2.0;
    kOut << "median: " << Fixed(static_cast<double>(uiBytes) / 1e6 / dMedian, 1) << " MB/s, "
         << Fixed(static_cast<double>(kEntries.size()) / dMedian, 0) << " entries/s\n";
    return EXIT_OK;
}
} // namespace korvo::kvpack
