/*
 * Opens the archive, makes the target folder absolute and prepares it, then walks the entries in
 * archive order. Each name is checked by EntryName. A zero-size name ending in a separator becomes
 * a folder, and any other entry is extracted into memory and written through OutputFolder. A
 * refused or failed entry is reported and counted but does not stop the others, and any failure
 * makes the command end with EXIT_FAILED.
 */
#include "ExtractCommand.h"

#include "DiskPath.h"
#include "EntryName.h"
#include "ExitCode.h"
#include "OutputFolder.h"
#include "PackArchive.h"

namespace korvo::kvpack
{
const char* ExtractCommand::GetDetails() const
{
    return "Writes every entry of the archive below DIR (the current folder when --to is not given),\n"
           "creating DIR and the folders on the way; existing files are replaced.\n"
           "Nothing is ever written outside DIR: an entry whose name is absolute, has a drive (or any\n"
           "':') or a '..' component is refused with a message, and the others are still extracted.\n"
           "So is a name with a component ending in a dot or a blank, or a Windows device name (CON,\n"
           "NUL, COM1, ... with any extension), which Windows would not write as it stands.\n"
           "\n"
           "Options:\n"
           "  --to DIR   the folder to extract to\n";
}

int ExtractCommand::Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages)
{
    const std::string& kArchiveName = kArguments.GetPlain()[0];
    // Without --to the target is ".", which MakeAbsolute turns into the current folder itself.
    const std::string kTarget = kArguments.GetOption("--to", ".");
    PackArchive kArchive;
    std::string kReason;
    if (!kArchive.Open(kArchiveName, kMessages, kReason))
    {
        kConsole.Error(kArchiveName + ": " + kReason);
        return EXIT_FAILED;
    }
    const std::string kRoot = DiskPath::MakeAbsolute(kTarget);
    OutputFolder kFolder(kRoot, kMessages);
    // An empty kRoot means the current folder could not be read; the || stops there, so Prepare is
    // never called with an empty root.
    if (kRoot.empty() || !kFolder.Prepare(kReason))
    {
        kConsole.Error(kTarget + ": " + (kRoot.empty() ? "the current folder cannot be read" : kReason));
        return EXIT_FAILED;
    }

    std::uint64_t uiTotal = 0;
    for (const PackEntry& kEntry : kArchive.GetEntries())
        uiTotal += kEntry.uiUncompressedSize;
    kConsole.Progress().Start("extracting", uiTotal);
    std::uint64_t uiDone = 0;
    std::size_t uiExtracted = 0;
    std::size_t uiFailed = 0;
    std::vector<std::string> kComponents;
    for (const PackEntry& kEntry : kArchive.GetEntries())
    {
        kConsole.Progress().Update(uiDone, kEntry.kName);
        // uiDone advances before the entry is handled, so refused and failed entries still count
        // toward the total the progress line started with.
        uiDone += kEntry.uiUncompressedSize;
        bool bFolder = false;
        if (const char* pcRefusal = EntryName::Check(kEntry.kName, kComponents, bFolder))
        {
            kConsole.Error(kArchiveName + ": refused '" + kEntry.kName + "': " + pcRefusal);
            ++uiFailed;
            continue;
        }
        bool bWritten = false;
        // Only a zero-size name ending in a separator is made as a folder; such a name that
        // carries data goes down the Extract path instead.
        if (bFolder && kEntry.uiUncompressedSize == 0)
            bWritten = kFolder.MakeFolder(kComponents, kReason);
        else if (const std::unique_ptr<KvPackFileContent> pkContent =
                     kArchive.Extract(kEntry, kMessages, kReason))
            bWritten =
                kFolder.WriteFile(kComponents, pkContent->GetContent(), kEntry.uiUncompressedSize, kReason);
        if (!bWritten)
        {
            kConsole.Error(kArchiveName + ": " + kEntry.kName + ": " + kReason);
            ++uiFailed;
            continue;
        }
        ++uiExtracted;
    }
    kConsole.Progress().Clear();
    // The count line is printed even when entries failed; the number of failures follows on the
    // error stream.
    kConsole.Out() << "extracted " << uiExtracted << " of " << kArchive.GetEntries().size() << " entries to "
                   << kRoot << "\n";
    if (uiFailed != 0)
    {
        kConsole.Error(kArchiveName + ": " + std::to_string(uiFailed) +
                       (uiFailed == 1 ? " entry was" : " entries were") + " not extracted");
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
} // namespace korvo::kvpack
