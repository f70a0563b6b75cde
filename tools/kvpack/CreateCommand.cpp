/*
 * Implements the create command. CollectFiles checks and scans the folder into a list of files.
 * Each file is then read whole, encoded by one shared EntryCompressor and handed to an
 * ArchiveWriter with its DOS time, and the writer is finished last. Every check that needs no file
 * contents runs before the archive is created, so a refused folder leaves no archive behind: the
 * folder must exist, the archive file is left out, sizes are limited, names may not clash by
 * letter case and the entry count is limited. Once Create has succeeded, every failure calls
 * Abandon before returning EXIT_FAILED.
 */
#include "CreateCommand.h"

#include "ArchiveWriter.h"
#include "DiskPath.h"
#include "DosTime.h"
#include "EntryCompressor.h"
#include "ExitCode.h"
#include "FolderScanner.h"

#include <ZiVuri/File.h>

#include <map>

namespace korvo::kvpack
{
namespace
{
constexpr unsigned int DEFAULT_LEVEL = 6;
// The attribute bit GetFileInformation reports for a folder; FolderScanner tests the same value in
// its find data.
constexpr std::uint32_t ATTRIBUTE_FOLDER = 0x10;
// The largest size a 32-bit size field holds; a file of exactly 4 GiB is one byte past it and is
// refused.
constexpr std::uint64_t MAX_ENTRY_SIZE = 0xFFFFFFFFu;

// Lowercases ASCII only: 'A' to 'Z' change, while every other byte, including the bytes of
// non-ASCII letters, is kept as it is.
std::string LookupName(const std::string& kName)
{
    std::string kLower = kName;
    for (char& c : kLower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return kLower;
}

// The folder's files that go into the archive (the archive itself left out, should it lie below the
// folder), or false with a message written.
bool CollectFiles(const std::string& kFolder, const std::string& kArchiveName, Console& kConsole,
                  std::vector<ScannedFile>& kFiles)
{
    std::uint32_t uiAttributes = 0;
    FILETIME kCreation, kAccess, kWrite;
    // Any failure of the lookup is reported as a missing folder, whatever the library's reason
    // was.
    if (File::GetFileInformation(kFolder.c_str(), uiAttributes, kCreation, kAccess, kWrite) != File::RV_OK)
    {
        kConsole.Error(kFolder + ": no such folder");
        return false;
    }
    if ((uiAttributes & ATTRIBUTE_FOLDER) == 0)
    {
        kConsole.Error(kFolder + ": not a folder");
        return false;
    }
    FolderScanner kScanner;
    std::vector<ScannedFile> kFound;
    std::string kReason;
    if (!kScanner.Scan(kFolder, kFound, kReason))
    {
        kConsole.Error(kFolder + ": " + kReason);
        return false;
    }
    // The archive's name goes through the same MakeAbsolute and Normalize steps as each scanned
    // path, so "out.kvf" and "./sub/../out.kvf" both match the archive when it is written inside
    // the folder being packed.
    const std::string kArchivePath = DiskPath::Normalize(DiskPath::MakeAbsolute(kArchiveName));
    std::map<std::string, std::string> kLookupNames;
    for (ScannedFile& kFile : kFound)
    {
        // Skipped without a message; an existing file under the archive's name would otherwise be
        // packed as one of its own entries.
        if (DiskPath::Normalize(DiskPath::MakeAbsolute(kFile.kPath)) == kArchivePath)
            continue;
        if (kFile.uiSize > MAX_ENTRY_SIZE)
        {
            kConsole.Error(kFile.kPath + ": 4 GiB or larger; an entry's sizes have 32 bits");
            return false;
        }
        // The library looks entries up without regard to letter case, so such names would hide each other.
        const auto kInserted = kLookupNames.emplace(LookupName(kFile.kRelativeName), kFile.kRelativeName);
        // emplace keeps the first name seen, so "Readme.txt" followed by "README.TXT" (both
        // "readme.txt" here) fails on the second, and the message names both.
        if (!kInserted.second)
        {
            kConsole.Error(kFolder + ": '" + kInserted.first->second + "' and '" + kFile.kRelativeName +
                           "' differ only in letter case, which the library's names do not tell apart");
            return false;
        }
        // Moved out of kFound, which is not used again.
        kFiles.push_back(std::move(kFile));
    }
    if (kFiles.empty())
    {
        kConsole.Error(kFolder + ": no files to pack");
        return false;
    }
    // Counted after the archive itself was dropped, so only entries that will really be written
    // count.
    if (kFiles.size() > ArchiveWriter::MAX_ENTRIES)
    {
        kConsole.Error(kFolder + ": " + std::to_string(kFiles.size()) + " files; an archive holds at most " +
                       std::to_string(ArchiveWriter::MAX_ENTRIES));
        return false;
    }
    return true;
}

// The whole file, read through the library's file layer.
bool ReadWholeFile(const ScannedFile& kFile, std::vector<unsigned char>& kData, LibraryMessages& kMessages,
                   std::string& kReason)
{
    // Clears messages left by an earlier file, so TakeReason returns only what this open, size or
    // read call reported.
    kMessages.Forget();
    NiPointer<File> spFile = File::OpenFile(kFile.kPath.c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING,
                                            File::OF_SEQUENTIAL, nullptr);
    unsigned int uiSize = 0;
    if (!spFile || spFile->GetSize(uiSize) != File::RV_OK)
    {
        kReason = kMessages.TakeReason();
        return false;
    }
    kData.resize(uiSize);
    // An empty file skips Read and leaves kData empty; Encode later stores it as an empty entry.
    if (uiSize != 0 && spFile->Read(uiSize, kData.data()) != File::RV_OK)
    {
        kReason = kMessages.TakeReason();
        return false;
    }
    return true;
}
} // namespace

const char* CreateCommand::GetDetails() const
{
    return "Packs every file below DIR into the archive OUT.kvf, named by its path below DIR with '/'\n"
           "separators. Each file is deflated through zlib and stored as it is where deflate does not\n"
           "make it smaller. The archive is one the library's reader accepts: no data descriptors, sizes\n"
           "and offsets in 32 bits (files and the archive below 4 GiB), at most 65535 entries, and at\n"
           "least 150 bytes (a small archive is padded by its comment). Names that differ only in letter\n"
           "case are refused, as the library cannot tell them apart. Empty folders are not recorded.\n"
           "\n"
           "Options:\n"
           "  --level N   deflate level, 0 (store everything) to 9 (smallest); default 6\n";
}

int CreateCommand::Run(const Arguments& kArguments, Console& kConsole, LibraryMessages& kMessages)
{
    // RunCommand has already checked the plain word count against GetMinPlain and GetMaxPlain
    // (both 2), so both indexes exist: archive first, folder second.
    const std::string& kArchiveName = kArguments.GetPlain()[0];
    const std::string& kFolder = kArguments.GetPlain()[1];
    unsigned int uiLevel = DEFAULT_LEVEL;
    std::string kReason;
    // A non-number or a level outside 0 to 9 returns EXIT_USAGE, after which RunCommand adds the
    // synopsis line.
    if (!kArguments.GetNumber("--level", DEFAULT_LEVEL, 0, 9, uiLevel, kReason))
    {
        kConsole.Error("create: " + kReason);
        return EXIT_USAGE;
    }
    std::vector<ScannedFile> kFiles;
    if (!CollectFiles(kFolder, kArchiveName, kConsole, kFiles))
        return EXIT_FAILED;

    ArchiveWriter kWriter(kMessages);
    if (!kWriter.Create(kArchiveName, kReason))
    {
        kConsole.Error(kArchiveName + ": " + kReason);
        return EXIT_FAILED;
    }
    // The total comes from the scanned sizes, known before any read, while uiDone adds the bytes
    // actually read, so the two can differ if a file changed size after the scan.
    std::uint64_t uiTotal = 0;
    for (const ScannedFile& kFile : kFiles)
        uiTotal += kFile.uiSize;
    kConsole.Progress().Start("packing", uiTotal);
    // One compressor serves every file and reuses its output buffer, so each kEncoded is passed to
    // Add before the next Encode.
    EntryCompressor kCompressor(static_cast<int>(uiLevel));
    std::vector<unsigned char> kData;
    std::uint64_t uiDone = 0;
    for (const ScannedFile& kFile : kFiles)
    {
        kConsole.Progress().Update(uiDone, kFile.kRelativeName);
        if (!ReadWholeFile(kFile, kData, kMessages, kReason))
        {
            kWriter.Abandon();
            // The library's reason is added in parentheses only when it gave one; otherwise the
            // message ends at "cannot be read".
            kConsole.Error(kFile.kPath + ": cannot be read" + (kReason.empty() ? "" : " (" + kReason + ")"));
            return EXIT_FAILED;
        }
        EncodedEntry kEncoded;
        if (!kCompressor.Encode(kData.data(), static_cast<std::uint32_t>(kData.size()), kEncoded))
        {
            kWriter.Abandon();
            kConsole.Error(kFile.kPath + ": zlib cannot deflate it (out of memory)");
            return EXIT_FAILED;
        }
        const DosTime kTime(kFile.kLastWrite);
        if (!kWriter.Add(kFile.kRelativeName, kEncoded, kTime.GetTime(), kTime.GetDate(), kReason))
        {
            kWriter.Abandon();
            kConsole.Error(kArchiveName + ": " + kFile.kRelativeName + ": " + kReason);
            return EXIT_FAILED;
        }
        uiDone += kData.size();
    }
    // Finish can still fail after every entry was added, and is handled like the other failures,
    // with Abandon.
    if (!kWriter.Finish(kReason))
    {
        kWriter.Abandon();
        kConsole.Error(kArchiveName + ": " + kReason);
        return EXIT_FAILED;
    }
    // The progress line is cleared before the summary is written.
    kConsole.Progress().Clear();
    // Example: three files holding 1200 bytes packed into an 800-byte archive print "created
    // out.kvf: 3 entries, 1200 bytes in 800 bytes", and a single file prints "1 entry,".
    kConsole.Out() << "created " << kArchiveName << ": " << kFiles.size()
                   << (kFiles.size() == 1 ? " entry, " : " entries, ") << uiDone << " bytes in "
                   << kWriter.GetSize() << " bytes\n";
    return EXIT_OK;
}
} // namespace korvo::kvpack
