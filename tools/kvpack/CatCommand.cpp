/*
 * Opens the archive, looks up one entry by name, extracts it into memory and writes its bytes
 * unchanged to the standard output. Each failure (opening, look-up, extraction or output) prints
 * an error and returns EXIT_FAILED.
 */
#include "CatCommand.h"

#include "ExitCode.h"
#include "PackArchive.h"

namespace korvo::kvpack
{
const char* CatCommand::GetDetails() const
{
    return "Writes the bytes of one entry to the standard output. NAME is the entry's name as the\n"
           "archive stores it; failing an exact match, letter case and the kind of separator ('/' or\n"
           "'\\') do not matter, as in the library's own look-ups.\n";
}

int CatCommand::Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages)
{
    // The tool enforces exactly two plain arguments, so both indexes exist.
    const std::string& kArchiveName = kArguments.GetPlain()[0];
    const std::string& kEntryName = kArguments.GetPlain()[1];
    PackArchive kArchive;
    std::string kReason;
    if (!kArchive.Open(kArchiveName, kMessages, kReason))
    {
        kConsole.Error(kArchiveName + ": " + kReason);
        return EXIT_FAILED;
    }
    const PackEntry* pkEntry = kArchive.Find(kEntryName);
    if (!pkEntry)
    {
        kConsole.Error(kArchiveName + ": no entry named '" + kEntryName + "'");
        return EXIT_FAILED;
    }
    const std::unique_ptr<KvPackFileContent> pkContent = kArchive.Extract(*pkEntry, kMessages, kReason);
    if (!pkContent)
    {
        // Uses the stored name, which can differ from the typed one when the match ignored case or
        // separators.
        kConsole.Error(kArchiveName + ": " + pkEntry->kName + ": " + kReason);
        return EXIT_FAILED;
    }
    // Writes exactly the entry's uncompressed size from the extracted content.
    kConsole.Out().write(reinterpret_cast<const char*>(pkContent->GetContent()), pkEntry->uiUncompressedSize);
    kConsole.Out().flush();
    // Checked after the flush, so that a failure while writing out buffered bytes is seen as well.
    if (!kConsole.Out())
    {
        kConsole.Error("the standard output cannot be written");
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
} // namespace korvo::kvpack
