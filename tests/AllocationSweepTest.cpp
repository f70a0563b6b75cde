// The allocation-failure sweep over the public operations of files, paths, finders, the logger, pack
// archives and the engine's object stream. Other subsystems add their tables in their own test files (see
// support/AllocationSweep.h).
#include "support/AllocationSweep.h"
#include "AsyncFileOperation.h"
#include "File.h"
#include "FileFinder.h"
#include "KvPackFile.h"
#include "KvPackFileContent.h"
#include "Logger.h"
#include "MemoryStream.h"
#include "PackFileManager.h"
#include "Path.h"
#include "TextureFileFinder.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Find.h"
#include "platform/FolderListing.h"
#include "platform/PathOps.h"
#include "platform/Profile.h"
#include "support/AllocationFailure.h"
#include "support/PlatformKind.h"

#include <NiFile.h>
#include <NiObjectNET.h>
#include <NiStream.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <new>

using namespace korvo;
using namespace korvo::test;

namespace
{
bool Opens(const char* pcName, File::eAccess eAccess, File::eOpenMode eMode)
{
    // The result code pointer is null, so only whether a file object came back counts.
    return File::OpenFile(pcName, eAccess, eMode, 0, nullptr) != nullptr;
}

// Counts every entry below the search's folder, descending into folders.
bool CountEntries(const char* pcFileName, FileFinder* pkFinder, void* pvCount)
{
    // The folder's own and parent entries are skipped; counting or descending into them would
    // repeat the folder.
    if (std::strcmp(pcFileName, ".") == 0 || std::strcmp(pcFileName, "..") == 0)
        return true;
    ++*static_cast<int*>(pvCount);
    // For a folder, the result of the nested search is handed back to the outer one.
    return !pkFinder->IsDirectory() || pkFinder->FindInDirectory(CountEntries, pvCount);
}

// A relative name taken back to an absolute one and made relative again, all in one buffer.
bool PathRoundTrip(const char* pcRelative)
{
    char acPath[Path::BUFFER_SIZE];
    // The caller's name must fit in BUFFER_SIZE bytes.
    std::strcpy(acPath, pcRelative);
    // Both conversions work in place in the same buffer, and the absolute form must not be empty
    // before it is made relative again.
    return Path::MakeAbsolute(acPath, sizeof(acPath), nullptr) && acPath[0] != '\0' &&
           Path::MakeRelative(acPath, sizeof(acPath), nullptr) != nullptr;
}

// SweepCall entries only read state. SweepWith entries set up in the context, then return the run,
// a second step that reverses what a successful run leaves behind, and sometimes a third finishing
// step.
const SweepTable s_kFileSweep{
    SweepCall("File::FileExistsOnDisk", [](const SweepContext& kContext)
              { return File::FileExistsOnDisk(kContext.pcTextFile) == File::RV_OK; }),
    SweepCall("File::FileExistsOnDisk other case", [](const SweepContext& kContext)
              { return File::FileExistsOnDisk(kContext.pcOtherCase) == File::RV_OK; }),
    SweepCall("File::FileExists",
              [](const SweepContext& kContext)
              {
                  // Both answers must be right: the existing file reports RV_OK and the missing
                  // name reports RV_FILE_NOT_FOUND.
                  return File::FileExists(kContext.pcTextFile) == File::RV_OK &&
                         File::FileExists(kContext.pcMissing) == File::RV_FILE_NOT_FOUND;
              }),
    SweepCall("File::OpenFile read", [](const SweepContext& kContext)
              { return Opens(kContext.pcTextFile, File::ACCESS_READ, File::OM_OPEN_EXISTING); }),
    SweepCall("File::OpenFile read other case", [](const SweepContext& kContext)
              { return Opens(kContext.pcOtherCase, File::ACCESS_READ, File::OM_OPEN_EXISTING); }),
    SweepWith("File::OpenFile create",
              [](SweepContext& kContext)
              {
                  const char* pcNew = kContext.Name("Data/New.bin");
                  // The undo deletes the new file, so every repeated run with OM_CREATE_NEW starts
                  // without it.
                  return SweepOperation{[pcNew]
                                        { return Opens(pcNew, File::ACCESS_WRITE, File::OM_CREATE_NEW); },
                                        [pcNew] { File::DeleteFileOnDisk(pcNew); }};
              }),
    SweepWith("File::Read and Seek",
              [](SweepContext& kContext)
              {
                  // The file is opened once during setup, outside the run. The lambda keeps the
                  // pointer alive, so each run only seeks to offset 6 and reads the three bytes
                  // expected to be "for".
                  FilePtr spFile = File::OpenFile(kContext.pcTextFile, File::ACCESS_READ,
                                                  File::OM_OPEN_EXISTING, 0, nullptr);
                  return SweepOperation{
                      [spFile]
                      {
                          char acText[8];
                          int iHigh = 0;
                          return spFile && spFile->Seek(6, File::SEEK_FROM_BEGIN, &iHigh) == File::RV_OK &&
                                 spFile->Read(3, acText) == File::RV_OK && std::memcmp(acText, "for", 3) == 0;
                      },
                      {}};
              }),
    SweepWith("File::Write",
              [](SweepContext& kContext)
              {
                  FilePtr spFile = File::OpenFile(kContext.Name("Data/Written.bin"), File::ACCESS_WRITE,
                                                  File::OM_CREATE_ALWAYS, 0, nullptr);
                  // Seeking back to 0 after writing makes every repeated run overwrite the same
                  // five bytes instead of appending.
                  return SweepOperation{[spFile]
                                        {
                                            return spFile && spFile->Write(5, "hello") == File::RV_OK &&
                                                   spFile->Seek(0, File::SEEK_FROM_BEGIN, nullptr) ==
                                                       File::RV_OK;
                                        },
                                        {}};
              }),
    SweepCall("File::GetFileInformation",
              [](const SweepContext& kContext)
              {
                  std::uint32_t uiAttributes = 0;
                  FILETIME kCreation, kAccess, kWrite;
                  // Information on the data folder must come back with bit 0x10 set in the
                  // attributes.
                  return File::GetFileInformation(kContext.pcDataFolder, uiAttributes, kCreation, kAccess,
                                                  kWrite) == File::RV_OK &&
                         (uiAttributes & 0x10u) != 0;
              }),
    SweepCall("File::GetFileTimes",
              [](const SweepContext& kContext)
              {
                  FILETIME kCreation, kAccess, kWrite;
                  return File::GetFileTimes(kContext.pcOtherCase, kCreation, kAccess, kWrite) == File::RV_OK;
              }),
    SweepWith("File::CopyFile",
              [](SweepContext& kContext)
              {
                  const char* pcCopy = kContext.Name("Data/Copy.txt");
                  const char* pcSource = kContext.pcTextFile;
                  // The undo deletes the copy, so each run copies onto a name that does not exist.
                  return SweepOperation{[pcCopy, pcSource]
                                        { return File::CopyFile(pcCopy, pcSource, false) == File::RV_OK; },
                                        [pcCopy] { File::DeleteFileOnDisk(pcCopy); }};
              }),
    SweepWith("File::DeleteFileOnDisk",
              [](SweepContext& kContext)
              {
                  const char* pcDoomed = kContext.Name("Data/Doomed.txt");
                  const char* pcSource = kContext.pcTextFile;
                  // The setup copy makes the file exist before the first run, and the undo copies
                  // it back so every later run has something to delete.
                  File::CopyFile(pcDoomed, pcSource, true);
                  return SweepOperation{[pcDoomed]
                                        { return File::DeleteFileOnDisk(pcDoomed) == File::RV_OK; },
                                        [pcDoomed, pcSource] { File::CopyFile(pcDoomed, pcSource, true); }};
              }),
    SweepWith("File::CreateFolder",
              [](SweepContext& kContext)
              {
                  const char* pcInner = kContext.Name("Data/Made/Inner");
                  const char* pcOuter = kContext.Name("Data/Made");
                  // The inner folder's parent does not exist yet, so one call must make both
                  // levels. The undo removes the parent tree, and the error code keeps a missing
                  // folder from throwing.
                  return SweepOperation{[pcInner] { return File::CreateFolder(pcInner) == File::RV_OK; },
                                        [pcOuter]
                                        {
                                            std::error_code kError;
                                            std::filesystem::remove_all(pcOuter, kError);
                                        }};
              }),
    SweepCall("MemoryStream::Allocate",
              [](const SweepContext&)
              {
                  // nothrow new gives null instead of throwing, and the buffer must exist both at
                  // 16 bytes and after growing to 4096.
                  NiPointer<MemoryStream> spStream = new (std::nothrow) MemoryStream(16);
                  return spStream && spStream->GetBuffer() && spStream->Allocate(4096) &&
                         spStream->GetBuffer();
              }),
    SweepWith("AsyncFileOperation::Read",
              [](SweepContext& kContext)
              {
                  // The asynchronous open happens in setup. Each run makes its own 5-byte stream,
                  // reads from offset 0, and needs WO_DONE within the 1000 wait with exactly 5
                  // bytes moved.
                  FilePtr spFile = File::OpenFile(kContext.pcTextFile, File::ACCESS_READ,
                                                  File::OM_OPEN_EXISTING, File::OF_ASYNCHRONOUS, nullptr);
                  return SweepOperation{[spFile]
                                        {
                                            NiPointer<MemoryStream> spStream =
                                                new (std::nothrow) MemoryStream(5);
                                            if (!spFile || !spStream || !spStream->GetBuffer())
                                                return false;
                                            NiPointer<AsyncFileOperation> spOperation =
                                                new (std::nothrow) AsyncFileOperation;
                                            return spOperation && spOperation->Read(spFile, 0, spStream) &&
                                                   spOperation->Wait(1000) == AsyncFileOperation::WO_DONE &&
                                                   spOperation->GetBytesTransferred() == 5;
                                        },
                                        {}};
              }),
};

const SweepTable s_kPathSweep{
    SweepCall("Path::MakeNice",
              [](const SweepContext& kContext)
              {
                  char acNice[Path::BUFFER_SIZE];
                  // The run succeeds when MakeNice leaves a non-empty result.
                  Path::MakeNice(acNice, sizeof(acNice), kContext.pcOtherCase);
                  return acNice[0] != '\0';
              }),
    SweepCall("Path::GetModulePath",
              [](const SweepContext&)
              {
                  char acPath[Path::BUFFER_SIZE];
                  return Path::GetModulePath(acPath, sizeof(acPath), nullptr) != nullptr;
              }),
    SweepCall("Path::MakeAbsolute and MakeRelative",
              [](const SweepContext&) { return PathRoundTrip("data\\..\\x"); }),
};

const SweepTable s_kFinderSweep{
    SweepWith("FileFinder::ExecuteCallback",
              [](SweepContext& kContext)
              {
                  const char* pcSearch = kContext.Name("Data/*");
                  return SweepOperation{
                      [pcSearch]
                      {
                          FileFinder kFinder;
                          int iCount = 0;
                          return !kFinder.ExecuteCallback(pcSearch, CountEntries, &iCount) && iCount >= 7;
                      },
                      {}};
              }),
    SweepWith("TextureFileFinder::Execute",
              [](SweepContext& kContext)
              {
                  // The texture path is set in setup, so each run only looks up wall.dds.
                  TextureFileFinder::SetTexturePath(kContext.pcDataFolder);
                  return SweepOperation{[]
                                        {
                                            TextureFileFinder kFinder;
                                            char acFound[Path::BUFFER_SIZE];
                                            return kFinder.Execute("wall.dds", acFound, sizeof(acFound));
                                        },
                                        {}};
              }),
};

// Restarts the logger with a plain Logger (its messages go to the engine's log files) and a log file for
// the main log.
SweepOperation WithPlainLogger(SweepContext& kContext, std::function<bool()> kRun)
{
    // Shutting down before starting gives each setup a fresh logger at level 3 with the main log
    // in slot 0, and the finish closes that slot.
    Logger::Shutdown();
    Logger::Startup();
    Logger::EnableLogging(true);
    Logger::SetLogLevel(3);
    Logger::SetLogFile(kContext.Name("Logs/Main.log"), 0);
    return SweepOperation{std::move(kRun), {}, [] { Logger::CloseLog(0); }};
}

const SweepTable s_kLoggerSweep{
    SweepWith("Logger::SetLogFile",
              [](SweepContext& kContext)
              {
                  const char* pcName = kContext.Name("Logs/Other.log");
                  // The undo closes slot 3 so every run opens it anew.
                  return SweepOperation{[pcName] { return Logger::SetLogFile(pcName, 3); },
                                        [] { Logger::CloseLog(3); }};
              }),
    SweepWith("Logger::SetLogFile again",
              [](SweepContext& kContext)
              {
                  const char* pcName = kContext.Name("Logs/Other.log");
                  // Setup opens the same file in slot 3 first, and closing happens only in the
                  // finish, so each run sets a file that slot 3 already holds.
                  Logger::SetLogFile(pcName, 3);
                  return SweepOperation{
                      [pcName] { return Logger::SetLogFile(pcName, 3); }, {}, [] { Logger::CloseLog(3); }};
              }),
    SweepWith("Logger::Log to a file",
              [](SweepContext& kContext)
              {
                  return WithPlainLogger(kContext,
                                         []
                                         {
                                             // Every level and LogAll are written. The run always
                                             // returns true, so only its completion counts.
                                             Logger::Log(0, 1, "A message %d\n", 1);
                                             Logger::LogWarn(0, 1, "A warning %s\n", "text");
                                             Logger::LogError(0, 0, "An error\n");
                                             Logger::LogAll(1, "To every log\n");
                                             return true;
                                         });
              }),
    SweepCall("Logger::OutOfMemory and SystemError",
              [](const SweepContext&)
              {
                  // These are the location and error values whose log texts the OpenFile tests
                  // below expect: "File@100: OUT OF MEMORY" and "File@162 ... CreateFile() failed
                  // returning 8".
                  Logger::OutOfMemory("..\\..\\source\\File", 100);
                  Logger::SystemError("..\\..\\source\\File", 162, "CreateFile", 2);
                  return true;
              }),
};

// Registers the archive with the pack file manager; the finish lets it go.
SweepOperation WithArchive(SweepContext& kContext, std::function<bool()> kRun)
{
    // The archive is added in setup, outside the run. The finish closes every pack file.
    PackFileManager::AddPackFile(kContext.pcArchive);
    return SweepOperation{std::move(kRun), {}, [] { PackFileManager::ClosePackFiles(); }};
}

bool ReadsThroughEngine(const char* pcName, const char* pcStart)
{
    // The file is deleted whether or not the three bytes matched; a short read or different bytes
    // give false.
    NiFile* pkFile = NiFile::GetFile(pcName, NiFile::READ_ONLY);
    char acStart[4] = {};
    const bool bRead = pkFile && pkFile->Read(acStart, 3) == 3 && std::memcmp(acStart, pcStart, 3) == 0;
    delete pkFile;
    return bRead;
}

const SweepTable s_kPackSweep{
    SweepCall("KvPackFile::OpenFile",
              [](const SweepContext& kContext) {
                  return KvPackFile::OpenFile(kContext.pcArchive, File::ACCESS_READ,
                                              File::OM_OPEN_EXISTING) != nullptr;
              }),
    SweepWith("KvPackFile::GetContent",
              [](SweepContext& kContext)
              {
                  NiPointer<KvPackFile> spArchive =
                      KvPackFile::OpenFile(kContext.pcArchive, File::ACCESS_READ, File::OM_OPEN_EXISTING);
                  return SweepOperation{[spArchive]
                                        {
                                            // An archive with no contents fails. Otherwise every
                                            // content is fetched and deleted, and a null one makes
                                            // the result false without stopping the loop, so the
                                            // rest are still deleted.
                                            if (!spArchive || spArchive->GetContents().GetSize() == 0)
                                                return false;
                                            bool bAll = true;
                                            for (unsigned int i = 0; i < spArchive->GetContents().GetSize();
                                                 ++i)
                                            {
                                                KvPackFileContent* pkContent =
                                                    spArchive->GetContent(spArchive->GetContents().GetAt(i));
                                                bAll = bAll && pkContent;
                                                delete pkContent;
                                            }
                                            return bAll;
                                        },
                                        {}};
              }),
    SweepWith("PackFileManager::AddPackFile",
              [](SweepContext& kContext)
              {
                  const char* pcArchive = kContext.pcArchive;
                  // The undo closes the pack files, so each run adds the archive to an empty
                  // manager.
                  return SweepOperation{[pcArchive] { return PackFileManager::AddPackFile(pcArchive); },
                                        [] { PackFileManager::ClosePackFiles(); }};
              }),
    SweepWith("PackFileManager::AddPackFile beside loose files",
              [](SweepContext& kContext)
              {
                  // A newer loose file in other letter cases overrides one entry; the other's folder is
                  // listed too.
                  kContext.GetFolder().Write("Packs/Textures/Stone.DDS", "loose");
                  kContext.GetFolder().Write("Packs/Scripts/other.lua", "loose");
                  const char* pcArchive = kContext.pcArchive;
                  const char* pcStored = kContext.pcStoredEntry;
                  const char* pcDeflated = kContext.pcDeflatedEntry;
                  return SweepOperation{[pcArchive, pcStored, pcDeflated]
                                        {
                                            // Adding must succeed, the overridden stored entry
                                            // must not be found, and the deflated entry still must
                                            // be.
                                            return PackFileManager::AddPackFile(pcArchive) &&
                                                   !PackFileManager::GetContent(pcStored) &&
                                                   PackFileManager::GetContent(pcDeflated);
                                        },
                                        [] { PackFileManager::ClosePackFiles(); }};
              }),
    SweepCall("platform::FolderListingRead and Find",
              [](const SweepContext& kContext)
              {
                  const platform::FolderListingHandle hListing =
                      platform::FolderListingRead(kContext.pcDataFolder);
                  platform::FileAttributeData kData{};
                  // The name is looked up in capitals, so finding it depends on the listing
                  // matching the file regardless of letter case.
                  const bool bFound = hListing && platform::FolderListingFind(hListing, "NOTES.TXT", kData) ==
                                                      platform::ListedName::Found;
                  platform::FolderListingClose(hListing);
                  return bFound;
              }),
    SweepWith("PackFileManager::AddPackFile from the start",
              [](SweepContext& kContext)
              {
                  // Shutting down in setup makes the run add the archive to a manager with no
                  // earlier state, and the finish shuts it down again.
                  PackFileManager::Shutdown();
                  const char* pcArchive = kContext.pcArchive;
                  const char* pcStored = kContext.pcStoredEntry;
                  return SweepOperation{[pcArchive, pcStored]
                                        {
                                            return PackFileManager::AddPackFile(pcArchive) &&
                                                   PackFileManager::GetPackFile(pcArchive) &&
                                                   PackFileManager::GetContent(pcStored);
                                        },
                                        [] { PackFileManager::Shutdown(); }};
              }),
    SweepWith("PackFileManager::ScanPackFiles",
              [](SweepContext& kContext)
              {
                  const char* pcFolder = kContext.pcPackFolder;
                  const char* pcStored = kContext.pcStoredEntry;
                  return SweepOperation{[pcFolder, pcStored]
                                        {
                                            // Scanning's result is judged only by whether the
                                            // stored entry is then found.
                                            PackFileManager::ScanPackFiles(pcFolder);
                                            return PackFileManager::GetContent(pcStored) != nullptr;
                                        },
                                        [] { PackFileManager::ClosePackFiles(); }};
              }),
    SweepWith("PackFileManager::GetFile and GetFileSize",
              [](SweepContext& kContext)
              {
                  const char* pcStored = kContext.pcStoredEntry;
                  return WithArchive(kContext,
                                     [pcStored]
                                     {
                                         // The content object belongs to the caller and is deleted
                                         // here. The stored entry's size must be 9.
                                         KvPackFileContent* pkFile = PackFileManager::GetFile(pcStored);
                                         const bool bFound = pkFile != nullptr;
                                         delete pkFile;
                                         std::uint64_t uiSize = 0;
                                         return bFound && PackFileManager::GetFileSize(pcStored, uiSize) &&
                                                uiSize == 9;
                                     });
              }),
    SweepWith("PackFileManager::LoadFileToMemory",
              [](SweepContext& kContext)
              {
                  const char* pcStored = kContext.pcStoredEntry;
                  const char* pcDeflated = kContext.pcDeflatedEntry;
                  const char* pcLoose = kContext.pcOtherCase;
                  return WithArchive(kContext,
                                     [pcStored, pcDeflated, pcLoose]
                                     {
                                         // Three loads: a stored entry, a deflated entry, and a
                                         // loose file outside the archive.
                                         return PackFileManager::LoadFileToMemory(pcStored) &&
                                                PackFileManager::LoadFileToMemory(pcDeflated) &&
                                                PackFileManager::LoadFileToMemory(pcLoose);
                                     });
              }),
    SweepWith("PackFileManager engine hooks",
              [](SweepContext& kContext)
              {
                  // Setup starts the manager and adds the archive. Through NiFile, the stored
                  // entry must start with "DDS" and the loose text file with "Not", and FileExists
                  // must report the entry as found in the pack file.
                  PackFileManager::Startup();
                  PackFileManager::AddPackFile(kContext.pcArchive);
                  const char* pcStored = kContext.pcStoredEntry;
                  const char* pcLoose = kContext.pcTextFile;
                  return SweepOperation{[pcStored, pcLoose]
                                        {
                                            return ReadsThroughEngine(pcStored, "DDS") &&
                                                   ReadsThroughEngine(pcLoose, "Not") &&
                                                   File::FileExists(pcStored) == File::RV_FOUND_IN_PACKFILE;
                                        },
                                        {},
                                        []
                                        {
                                            // The finish shuts the manager down and sets both
                                            // NiFile functions to null.
                                            PackFileManager::Shutdown();
                                            NiFile::SetFileCreateFunc(nullptr);
                                            NiFile::SetFileAccessFunc(nullptr);
                                        }};
              }),
};

// An object tree of the engine's own classes, saved and loaded through memory and a file.
NiObjectNETPtr MakeNamedObject()
{
    // CreateObject returns an NiObject pointer that is cast down here; the name is set only when
    // creation succeeded.
    NiObjectNETPtr spObject = static_cast<NiObjectNET*>(NiObjectNET::CreateObject());
    if (spObject)
        spObject->SetName("Swept object");
    return spObject;
}

const SweepTable s_kEngineSweep{
    SweepCall("NiStream::Save and Load in memory",
              [](const SweepContext&)
              {
                  NiObjectNETPtr spObject = MakeNamedObject();
                  NiStream kOut;
                  if (!spObject)
                      return false;
                  kOut.InsertObject(spObject);
                  char* pcBuffer = nullptr;
                  int iSize = 0;
                  // Save allocates the buffer it hands back, and it is released with std::free
                  // once the load has been checked for exactly one object.
                  if (!kOut.Save(pcBuffer, iSize))
                      return false;
                  NiStream kIn;
                  const bool bLoaded = kIn.Load(pcBuffer, iSize) && kIn.GetObjectCount() == 1;
                  std::free(pcBuffer);
                  return bLoaded;
              }),
    SweepWith("NiStream::Save and Load a file",
              [](SweepContext& kContext)
              {
                  const char* pcName = kContext.Name("Data/Objects.nif");
                  return SweepOperation{[pcName]
                                        {
                                            NiObjectNETPtr spObject = MakeNamedObject();
                                            NiStream kOut;
                                            if (!spObject)
                                                return false;
                                            kOut.InsertObject(spObject);
                                            NiStream kIn;
                                            // The loaded stream must hold exactly one object.
                                            return kOut.Save(pcName) && kIn.Load(pcName) &&
                                                   kIn.GetObjectCount() == 1;
                                        }};
              }),
};
} // namespace

namespace
{
// Each test gets its own scratch folder, and the capturing logger lets log texts be compared.
class OutOfMemoryTest : public CapturingLoggerTest
{
protected:
    ScratchFolder m_kDir;
};

// Every platform call that allocates fails with error 8 when memory is gone, touching nothing.
TEST_F(OutOfMemoryTest, PlatformCallsFailWithNotEnoughMemory)
{
    // Only where the platform calls allocate through the C runtime can the armed failure reach
    // them.
    ZIVURI_SKIP_UNLESS_POSIX("the Windows backend allocates through the system, not the C runtime");
    const std::string kFile = m_kDir.Write("Data/Notes.ini", "[General]\nKey=Value\n");
    const std::string kPattern = m_kDir / "Data/*";
    const std::string kNewFolder = m_kDir / "Data/New/Folder";
    // Each entry returns true when its call failed in the way expected under an allocation
    // failure.
    const struct
    {
        const char* pcCall;
        std::function<bool()> kFails;
    } akCalls[] = {
        {"FileOpen",
         [&]
         {
             return platform::FileOpen(kFile.c_str(), platform::FILE_ACCESS_READ, platform::SHARING_READ,
                                       platform::DISPOSITION_OPEN_EXISTING,
                                       0) == platform::INVALID_FILE_HANDLE;
         }},
        {"FindFirstEntry",
         [&]
         {
             platform::FindData kData;
             return platform::FindFirstEntry(kPattern.c_str(), kData) == platform::INVALID_FIND_HANDLE;
         }},
        {"GetFileAttributeData",
         [&]
         {
             platform::FileAttributeData kData;
             return !platform::FileGetAttributeData(kFile.c_str(), kData);
         }},
        {"FolderCreate",
         [&] { return platform::FolderCreate(kNewFolder.c_str()) == platform::ERR_NOT_ENOUGH_MEMORY; }},
        {"ProfileGetString",
         [&]
         {
             // The buffer is filled beforehand so an emptied result shows that the call cleared
             // it.
             char acValue[16] = "untouched";
             return platform::ProfileGetString("General", "Key", "", acValue, sizeof(acValue),
                                               kFile.c_str()) == 0 &&
                    acValue[0] == '\0';
         }},
        {"ProfileWriteString",
         [&] { return !platform::ProfileWriteString("General", "Key", "Other", kFile.c_str()); }},
        {"RelativePathTo",
         [&]
         {
             char acRelative[Path::BUFFER_SIZE];
             return !platform::RelativePathTo(acRelative, "c:\\a\\b", true, "c:\\a\\c\\d");
         }},
    };
    for (const auto& kCall : akCalls)
    {
        // The last error is reset to success before each call, so an 8 read afterwards came from
        // that call. It is read before disarming.
        platform::ErrorSetLast(platform::ERR_SUCCESS);
        AllocationFailure::Arm(0, true);
        const bool bFailed = kCall.kFails();
        const std::uint32_t uiError = platform::ErrorGetLast();
        AllocationFailure::Disarm();
        EXPECT_TRUE(bFailed) << kCall.pcCall;
        EXPECT_EQ(uiError, platform::ERR_NOT_ENOUGH_MEMORY) << kCall.pcCall;
    }
    // None of the failed calls changed the ini file or created the new folder.
    EXPECT_EQ(m_kDir.Read("Data/Notes.ini"), "[General]\nKey=Value\n");
    EXPECT_FALSE(m_kDir.Exists("Data/New"));
}

TEST_F(OutOfMemoryTest, OpenFileReportsTheFileObjectItCannotMake)
{
    const std::string kName = m_kDir.Write("a.txt", "a");
    File::eReturnValues eResult = File::RV_INVALID_HANDLE;
    // A failure from the first allocation stops the file object from being made. eResult keeps its
    // starting value, and only the out-of-memory error is logged.
    AllocationFailure::Arm(0);
    const FilePtr spFile =
        File::OpenFile(kName.c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING, 0, &eResult);
    AllocationFailure::Disarm();
    EXPECT_FALSE(spFile);
    EXPECT_EQ(eResult, File::RV_INVALID_HANDLE); // not written
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{Error(0, 0, "..\\..\\source\\File@100: OUT OF MEMORY\n")}));
}

TEST_F(OutOfMemoryTest, OpenFileReportsANameThatCannotBeResolved)
{
    ZIVURI_SKIP_UNLESS_POSIX("names are resolved without allocating on Windows");
    const std::string kName = m_kDir.Write("a.txt", "a");
    const std::vector<std::string> kExpected{
        "..\\..\\source\\File@162\n\tCreateFile() failed returning 8:\nNot enough memory resources are "
        "available to process this command.\r\n\n",
        "Failed to open file " + kName + "\n"};
    // From some allocation on, the file object and its lock are made but the name cannot be resolved.
    bool bReported = false;
    // The failure point moves forward one allocation at a time until the logged texts match. For
    // example, failing at 0 gives the out-of-memory report above, so the loop goes on to 1. Disarm
    // reports how many allocations failed; zero means the open got past every allocation without
    // the report, and the assert ends the loop.
    for (std::size_t uiFailAt = 0; !bReported; ++uiFailAt)
    {
        GetLogger().Clear();
        File::eReturnValues eResult = File::RV_OK;
        AllocationFailure::Arm(uiFailAt, true);
        const FilePtr spFile =
            File::OpenFile(kName.c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING, 0, &eResult);
        const std::size_t uiFailed = AllocationFailure::Disarm();
        ASSERT_NE(uiFailed, 0u) << "opened without the report";
        bReported = GetTexts() == kExpected;
        // Once the report matches, no file may come back and the result must be RV_UNKNOWN_ERROR.
        EXPECT_TRUE(!bReported || (!spFile && eResult == File::RV_UNKNOWN_ERROR));
    }
}
} // namespace
