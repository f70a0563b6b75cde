// Pack archives side by side with libzip, PhysFS, minizip and raw zlib, on archives generated here:
// opening (with every local header checked), warm and cold from the disk next to a plain read of the whole
// file, registration and the pack file manager's lookups; extraction rows are in PackExtractBenchmark.cpp.
#include "PackArchives.h"

#include <KvPackFile.h>
#include <KvPackFileContent.h>
#include <PackFileManager.h>
#include <platform/File.h>
#include <platform/PathOps.h>

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>
#include <physfs.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace korvo;
using packbench::Archive;
using packbench::GetArchive;

namespace
{
constexpr unsigned int SMALL = 10000;
constexpr unsigned int LARGE = 100000;

NiPointer<KvPackFile> OpenKv(const Archive& kArchive)
{
    return KvPackFile::OpenFile(kArchive.Path.c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING);
}

void EnsurePhysFS()
{
    static const bool s_bReady = PHYSFS_isInit() || PHYSFS_init("PackBenchmark") != 0;
    if (!s_bReady)
        std::abort();
}

// ---------------------------------------------------------------------------------------------- open

// Each reader's open of an archive, true when it found every entry.
bool OpenWithZiVuri(const Archive& kArchive)
{
    NiPointer<KvPackFile> spPackFile = OpenKv(kArchive);
    return spPackFile && spPackFile->GetContents().GetSize() == kArchive.Entries.size();
}

bool OpenWithLibzip(const Archive& kArchive, int iFlags)
{
    int iError = 0;
    zip_t* pkZip = zip_open(kArchive.Path.c_str(), ZIP_RDONLY | iFlags, &iError);
    if (!pkZip)
        return false;
    const bool bAll = zip_get_num_entries(pkZip, 0) == static_cast<zip_int64_t>(kArchive.Entries.size());
    zip_discard(pkZip);
    return bAll;
}

bool OpenWithPhysFS(const Archive& kArchive)
{
    EnsurePhysFS();
    if (!PHYSFS_mount(kArchive.Path.c_str(), "/", 0))
        return false;
    const bool bAll = PHYSFS_exists(kArchive.Entries.back().Name.c_str()) != 0;
    PHYSFS_unmount(kArchive.Path.c_str());
    return bAll;
}

bool OpenWithMinizip(const Archive& kArchive)
{
    unzFile pkZip = unzOpen64(kArchive.Path.c_str());
    if (!pkZip)
        return false;
    // minizip reads only the end record at open; walking the directory is its share of the work.
    std::size_t uiEntries = 0;
    for (int iResult = unzGoToFirstFile(pkZip); iResult == UNZ_OK; iResult = unzGoToNextFile(pkZip))
        ++uiEntries;
    unzClose(pkZip);
    return uiEntries == kArchive.Entries.size();
}

// The floor of a cold open for a reader that checks every local header: the whole file read in order.
bool ReadSequentially(const Archive& kArchive)
{
    return packbench::ReadWhole(kArchive.Path) == std::filesystem::file_size(kArchive.Path);
}

// Opens the archive of the row's size again and again; cold, it is dropped from the page cache before
// each open (not timed), so that every open reads what it needs from the disk.
void OpenRepeatedly(benchmark::State& kState, bool bCold, bool (*pfnOpen)(const Archive&))
{
    const Archive& kArchive = GetArchive("deflated", static_cast<unsigned int>(kState.range(0)));
    for (auto _ : kState)
    {
        if (bCold)
        {
            kState.PauseTiming();
            packbench::DropFromCache(kArchive.Path);
            kState.ResumeTiming();
        }
        if (!pfnOpen(kArchive))
        {
            kState.SkipWithError("the archive did not open with every entry");
            break;
        }
    }
}

void BM_Open_ZiVuri(benchmark::State& kState)
{
    OpenRepeatedly(kState, false, OpenWithZiVuri);
}
void BM_Open_Libzip(benchmark::State& kState)
{
    OpenRepeatedly(kState, false, [](const Archive& kArchive) { return OpenWithLibzip(kArchive, 0); });
}
void BM_Open_LibzipCheckcons(benchmark::State& kState)
{
    OpenRepeatedly(kState, false,
                   [](const Archive& kArchive) { return OpenWithLibzip(kArchive, ZIP_CHECKCONS); });
}
void BM_Open_PhysFS(benchmark::State& kState)
{
    OpenRepeatedly(kState, false, OpenWithPhysFS);
}
void BM_Open_Minizip(benchmark::State& kState)
{
    OpenRepeatedly(kState, false, OpenWithMinizip);
}
BENCHMARK(BM_Open_ZiVuri)->Arg(SMALL)->Arg(LARGE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_Libzip)->Arg(SMALL)->Arg(LARGE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_LibzipCheckcons)->Arg(SMALL)->Arg(LARGE)->Unit(benchmark::kMillisecond);
// PhysFS takes seconds over the large archive: one open per repetition.
BENCHMARK(BM_Open_PhysFS)->Arg(SMALL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_PhysFS)->Arg(LARGE)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_Minizip)->Arg(SMALL)->Arg(LARGE)->Unit(benchmark::kMillisecond);

void BM_OpenCold_SequentialRead(benchmark::State& kState)
{
    OpenRepeatedly(kState, true, ReadSequentially);
}
void BM_OpenCold_ZiVuri(benchmark::State& kState)
{
    OpenRepeatedly(kState, true, OpenWithZiVuri);
}
void BM_OpenCold_Libzip(benchmark::State& kState)
{
    OpenRepeatedly(kState, true, [](const Archive& kArchive) { return OpenWithLibzip(kArchive, 0); });
}
void BM_OpenCold_LibzipCheckcons(benchmark::State& kState)
{
    OpenRepeatedly(kState, true,
                   [](const Archive& kArchive) { return OpenWithLibzip(kArchive, ZIP_CHECKCONS); });
}
void BM_OpenCold_PhysFS(benchmark::State& kState)
{
    OpenRepeatedly(kState, true, OpenWithPhysFS);
}
void BM_OpenCold_Minizip(benchmark::State& kState)
{
    OpenRepeatedly(kState, true, OpenWithMinizip);
}
BENCHMARK(BM_OpenCold_SequentialRead)->Arg(LARGE)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCold_ZiVuri)->Arg(LARGE)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCold_Libzip)->Arg(LARGE)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCold_LibzipCheckcons)->Arg(LARGE)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCold_PhysFS)->Arg(LARGE)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCold_Minizip)->Arg(LARGE)->Iterations(3)->Unit(benchmark::kMillisecond);

// ----------------------------------------------------------------------------------------- lookups

struct Registered
{
    std::vector<std::string> NiceNames;
    std::vector<std::string> MixedRelativeNames;
    std::vector<std::string> BareNames;
};

std::string Nice(std::string kName)
{
    for (char& c : kName)
    {
        if (c == '/')
            c = '\\';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return kName;
}

// The large archive registered alone (again, when a registration row closed it in between: rows run in
// any order), and names of every kind for a seventh of its entries.
const Registered& RegisterLarge()
{
    const Archive& kArchive = GetArchive("deflated", LARGE);
    if (!PackFileManager::GetPackFile(kArchive.Path.c_str()))
    {
        PackFileManager::ClosePackFiles();
        if (!PackFileManager::AddPackFile(kArchive.Path.c_str()))
            std::abort();
    }
    static const Registered s_kRegistered = [&kArchive]
    {
        Registered kRegistered;
        const std::string kFolder = Nice(packbench::BenchFolder());
        char acExeFolder[platform::PATH_BUFFER_SIZE];
        std::strcpy(acExeFolder,
                    Nice(std::filesystem::read_symlink("/proc/self/exe").parent_path().string()).c_str());
        char acRelative[platform::PATH_BUFFER_SIZE];
        if (!platform::RelativePathTo(acRelative, acExeFolder, true, kFolder.c_str()))
            std::abort();
        for (std::size_t ui = 0; ui < kArchive.Entries.size(); ui += 7)
        {
            const std::string& kEntry = kArchive.Entries[ui].Name;
            kRegistered.NiceNames.push_back(kFolder + "\\" + Nice(kEntry));
            std::string kMixed = std::string(acRelative) + "/" + kEntry;
            for (std::size_t uiChar = 0; uiChar < kMixed.size(); uiChar += 2)
                kMixed[uiChar] = static_cast<char>(std::toupper(static_cast<unsigned char>(kMixed[uiChar])));
            kRegistered.MixedRelativeNames.push_back(kMixed);
            kRegistered.BareNames.push_back(kEntry.substr(kEntry.rfind('/') + 1));
        }
        return kRegistered;
    }();
    return s_kRegistered;
}

void LookUp(benchmark::State& kState, const std::vector<std::string>& kNames,
            KvPackFile::Content* (*pfnLookUp)(const char*))
{
    std::size_t uiNext = 0;
    for (auto _ : kState)
    {
        if (!pfnLookUp(kNames[uiNext].c_str()))
        {
            kState.SkipWithError("name not found");
            break;
        }
        uiNext = (uiNext + 1) % kNames.size();
    }
    kState.SetItemsProcessed(static_cast<std::int64_t>(kState.iterations()));
}

void BM_Lookup_ZiVuri_NiceName(benchmark::State& kState)
{
    LookUp(kState, RegisterLarge().NiceNames, PackFileManager::GetContent);
}
void BM_Lookup_ZiVuri_MixedRelative(benchmark::State& kState)
{
    LookUp(kState, RegisterLarge().MixedRelativeNames, PackFileManager::GetContent);
}
void BM_Lookup_ZiVuri_BareName(benchmark::State& kState)
{
    LookUp(kState, RegisterLarge().BareNames, PackFileManager::GetContentByFilenameOnly);
}
BENCHMARK(BM_Lookup_ZiVuri_NiceName);
BENCHMARK(BM_Lookup_ZiVuri_MixedRelative);
BENCHMARK(BM_Lookup_ZiVuri_BareName);

void LookUpLibzip(benchmark::State& kState, zip_flags_t uiFlags)
{
    const Archive& kArchive = GetArchive("deflated", static_cast<unsigned int>(kState.range(0)));
    int iError = 0;
    zip_t* pkZip = zip_open(kArchive.Path.c_str(), ZIP_RDONLY, &iError);
    std::vector<std::string> kNames;
    for (std::size_t ui = 0; ui < kArchive.Entries.size(); ui += 7)
        kNames.push_back(uiFlags ? Nice(kArchive.Entries[ui].Name) : kArchive.Entries[ui].Name);
    std::size_t uiNext = 0;
    for (auto _ : kState)
    {
        if (zip_name_locate(pkZip, kNames[uiNext].c_str(), uiFlags) < 0 && !uiFlags)
            kState.SkipWithError("name not found");
        uiNext = (uiNext + 1) % kNames.size();
    }
    zip_discard(pkZip);
    kState.SetItemsProcessed(static_cast<std::int64_t>(kState.iterations()));
}
void BM_Lookup_Libzip(benchmark::State& kState)
{
    LookUpLibzip(kState, 0);
}
void BM_Lookup_LibzipNoCase(benchmark::State& kState)
{
    LookUpLibzip(kState, ZIP_FL_NOCASE);
}
BENCHMARK(BM_Lookup_Libzip)->Arg(LARGE);
BENCHMARK(BM_Lookup_LibzipNoCase)->Arg(LARGE)->Unit(benchmark::kMicrosecond);

void BM_Lookup_Minizip(benchmark::State& kState)
{
    const Archive& kArchive = GetArchive("deflated", static_cast<unsigned int>(kState.range(0)));
    unzFile pkZip = unzOpen64(kArchive.Path.c_str());
    std::size_t uiNext = 0;
    for (auto _ : kState)
    {
        if (unzLocateFile(pkZip, kArchive.Entries[uiNext].Name.c_str(), 1) != UNZ_OK)
            kState.SkipWithError("name not found");
        uiNext = (uiNext + 997) % kArchive.Entries.size();
    }
    unzClose(pkZip);
    kState.SetItemsProcessed(static_cast<std::int64_t>(kState.iterations()));
}
BENCHMARK(BM_Lookup_Minizip)->Arg(SMALL)->Unit(benchmark::kMillisecond);

#if defined(__GLIBC__)
// Blocks from the arenas and blocks large enough to have been mapped on their own.
std::size_t HeapBytesInUse()
{
    const struct mallinfo2 kInfo = mallinfo2();
    return kInfo.uordblks + kInfo.hblkhd;
}
#endif

// Registering an archive: open, loose-file checks on disk, database. Reports the heap bytes each
// registered entry costs beyond its name text.
void BM_Register_ZiVuri(benchmark::State& kState)
{
    const Archive& kArchive = GetArchive("deflated", static_cast<unsigned int>(kState.range(0)));
    double dBytesPerEntry = 0;
    for (auto _ : kState)
    {
        // Closing the archives registered before is not part of registering one.
        kState.PauseTiming();
        PackFileManager::ClosePackFiles();
#if defined(__GLIBC__)
        const std::size_t uiBefore = HeapBytesInUse();
#endif
        kState.ResumeTiming();
        if (!PackFileManager::AddPackFile(kArchive.Path.c_str()))
            kState.SkipWithError("archive not registered");
#if defined(__GLIBC__)
        kState.PauseTiming();
        const std::size_t uiAfter = HeapBytesInUse();
        std::size_t uiNameBytes = 0;
        const NiTArray<KvPackFile::Content*>& kContents =
            PackFileManager::GetPackFile(kArchive.Path.c_str())->GetContents();
        for (unsigned int ui = 0; ui < kContents.GetSize(); ++ui)
            uiNameBytes += std::strlen(kContents.GetAt(ui)->m_Name) + 1;
        dBytesPerEntry = (static_cast<double>(uiAfter - uiBefore) - static_cast<double>(uiNameBytes)) /
                         static_cast<double>(kArchive.Entries.size());
        kState.ResumeTiming();
#endif
    }
    PackFileManager::ClosePackFiles();
    kState.counters["heap_bytes_per_entry"] = dBytesPerEntry;
}
BENCHMARK(BM_Register_ZiVuri)->Arg(LARGE)->Iterations(10)->Unit(benchmark::kMillisecond);

// The large archive again (a hard link) in a folder of its own, beside a tree of loose files as a developer
// keeps one: every folder of the archive on disk in other letter cases, holding a tenth of its entries as
// newer loose files, which then override them. Every folder's listing is read.
const std::string& LooseTreeArchive()
{
    static const std::string s_kPath = []
    {
        const Archive& kArchive = GetArchive("deflated", LARGE);
        const std::filesystem::path kFolder = std::filesystem::path(packbench::BenchFolder()) / "loose";
        std::filesystem::remove_all(kFolder);
        std::filesystem::create_directories(kFolder);
        const std::filesystem::path kPath = kFolder / "deflated100000.kvf";
        std::filesystem::create_hard_link(kArchive.Path, kPath);
        for (std::size_t ui = 0; ui < kArchive.Entries.size(); ui += 10)
        {
            std::string kName = kArchive.Entries[ui].Name;
            for (std::size_t uiChar = 0; uiChar < kName.size(); uiChar += 3)
                kName[uiChar] = static_cast<char>(std::toupper(static_cast<unsigned char>(kName[uiChar])));
            const std::filesystem::path kLoose = kFolder / kName;
            std::filesystem::create_directories(kLoose.parent_path());
            std::FILE* pkFile = std::fopen(kLoose.c_str(), "wb");
            if (!pkFile)
                std::abort();
            std::fputs("loose", pkFile);
            std::fclose(pkFile);
        }
        return kPath.string();
    }();
    return s_kPath;
}

void BM_Register_ZiVuri_BesideLooseFiles(benchmark::State& kState)
{
    const std::string& kPath = LooseTreeArchive();
    unsigned int uiRegistered = 0;
    for (auto _ : kState)
    {
        kState.PauseTiming();
        PackFileManager::ClosePackFiles();
        kState.ResumeTiming();
        if (!PackFileManager::AddPackFile(kPath.c_str()))
            kState.SkipWithError("archive not registered");
        uiRegistered = PackFileManager::GetContentDatabase().GetCount();
    }
    PackFileManager::ClosePackFiles();
    kState.counters["registered"] = uiRegistered;
}
BENCHMARK(BM_Register_ZiVuri_BesideLooseFiles)->Iterations(10)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
