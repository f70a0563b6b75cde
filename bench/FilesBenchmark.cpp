// Name normalisation, positioned reads and name lookups of the library next to the bare system calls.
#include "Path.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace korvo;

namespace
{
// A folder with one 1 MiB file and a few hundred small ones, made once.
struct Fixture
{
    std::string kFolder;
    std::string kBig;

    Fixture()
    {
        // mkdtemp replaces the trailing X's of the template in place, which is why the template is
        // a mutable std::string and its data() pointer is passed rather than c_str().
        std::string kTemplate = (fs::temp_directory_path() / "zivuri-bench-XXXXXX").string();
        kFolder = mkdtemp(kTemplate.data());
        fs::create_directories(kFolder + "/Data/Textures");
        kBig = kFolder + "/Data/Big.bin";
        // Writes exactly 1 << 20 = 1,048,576 bytes of 'b'; the positioned-read benchmarks assume
        // this size when they wrap their offsets.
        std::ofstream(kBig, std::ios::binary) << std::string(1 << 20, 'b');
        for (int i = 0; i < 300; ++i)
            std::ofstream(kFolder + "/Data/Textures/Wall" + std::to_string(i) + ".DDS") << "t";
        // Folders that have not changed for a while, as installed game data.
        const timespec akOld[2] = {{1577836800, 0}, {1577836800, 0}};
        // The first entry makes the path kFolder itself, so the root and both subfolders all get
        // the same access and modification times from akOld.
        for (const char* pcFolder : {"", "/Data", "/Data/Textures"})
            utimensat(AT_FDCWD, (kFolder + pcFolder).c_str(), akOld, 0);
    }
    // Removes the folder with Big.bin and the 300 small files under it.
    ~Fixture() { fs::remove_all(kFolder); }
};

Fixture& GetFixture()
{
    // Function-local static, built the first time a benchmark calls GetFixture, so the MakeNice
    // and MakeAbsolute rows create no files; it is destroyed at program exit, which removes the
    // folder.
    static Fixture s_kFixture;
    return s_kFixture;
}

void BM_MakeNice_NormalForm(benchmark::State& kState)
{
    // The buffer's size, Path::BUFFER_SIZE, is passed to MakeNice as the output bound.
    char acOut[Path::BUFFER_SIZE];
    for (auto _ : kState)
    {
        // The input is all lower case with backslashes, against the mixed-case, forward-slash
        // input with dot segments in the next row.
        Path::MakeNice(acOut, sizeof(acOut), "c:\\game\\data\\textures\\walls\\stone\\wall_0042.dds");
        benchmark::DoNotOptimize(acOut);
    }
}
BENCHMARK(BM_MakeNice_NormalForm);

void BM_MakeNice_MixedCase(benchmark::State& kState)
{
    char acOut[Path::BUFFER_SIZE];
    for (auto _ : kState)
    {
        Path::MakeNice(acOut, sizeof(acOut), "C:/Game/Data/../Data/Textures/./Walls/Stone/Wall_0042.DDS");
        benchmark::DoNotOptimize(acOut);
    }
}
BENCHMARK(BM_MakeNice_MixedCase);

void BM_MakeAbsolute_Relative(benchmark::State& kState)
{
    char acPath[Path::BUFFER_SIZE];
    for (auto _ : kState)
    {
        // The relative name is copied back each iteration because MakeAbsolute works on acPath
        // itself; the strcpy is part of the timed work.
        std::strcpy(acPath, "Textures/Walls/Stone/Wall_0042.DDS");
        Path::MakeAbsolute(acPath, sizeof(acPath), nullptr);
        benchmark::DoNotOptimize(acPath);
    }
}
BENCHMARK(BM_MakeAbsolute_Relative);

void BM_ReadAt_Platform(benchmark::State& kState)
{
    const platform::FileHandle hFile =
        platform::FileOpen(GetFixture().kBig.c_str(), platform::FILE_ACCESS_READ, platform::SHARING_READ,
                           platform::DISPOSITION_OPEN_EXISTING, 0);
    // range(0) is the Arg, 4096 or 1 << 18 = 262,144 bytes per read.
    const auto uiBytes = static_cast<std::uint32_t>(kState.range(0));
    std::string kBuffer(uiBytes, '\0');
    std::uint64_t uiOffset = 0;
    for (auto _ : kState)
    {
        std::uint32_t uiRead = 0;
        platform::FileReadAt(hFile, uiOffset, kBuffer.data(), uiBytes, &uiRead);
        // For 4096-byte reads the modulus is 1,048,576 - 4,096 = 1,044,480, so offsets run 0,
        // 7919, 15838, ... and offset + uiBytes never passes the end of the 1 MiB file; for
        // 262,144 the modulus is 786,432.
        uiOffset = (uiOffset + 7919) % ((1 << 20) - uiBytes);
        benchmark::DoNotOptimize(kBuffer.data());
    }
    // Throughput counts the bytes requested per read times the number of iterations.
    kState.SetBytesProcessed(static_cast<std::int64_t>(kState.iterations()) * uiBytes);
    platform::FileClose(hFile);
}
BENCHMARK(BM_ReadAt_Platform)->Arg(4096)->Arg(1 << 18);

void BM_ReadAt_BarePread(benchmark::State& kState)
{
    // Bare open, pread and close with the same sizes and offset sequence, as the baseline for
    // BM_ReadAt_Platform.
    const int iFd = open(GetFixture().kBig.c_str(), O_RDONLY);
    const auto uiBytes = static_cast<std::size_t>(kState.range(0));
    std::string kBuffer(uiBytes, '\0');
    off_t iOffset = 0;
    for (auto _ : kState)
    {
        benchmark::DoNotOptimize(pread(iFd, kBuffer.data(), uiBytes, iOffset));
        iOffset = (iOffset + 7919) % static_cast<off_t>((1 << 20) - uiBytes);
    }
    kState.SetBytesProcessed(static_cast<std::int64_t>(kState.iterations() * uiBytes));
    close(iFd);
}
BENCHMARK(BM_ReadAt_BarePread)->Arg(4096)->Arg(1 << 18);

void BM_Exists_ExactName(benchmark::State& kState)
{
    // The exact spelling the fixture wrote the file with.
    const std::string kName = GetFixture().kFolder + "/Data/Textures/Wall42.DDS";
    for (auto _ : kState)
        benchmark::DoNotOptimize(platform::FileGetAttributes(kName.c_str()));
}
BENCHMARK(BM_Exists_ExactName);

void BM_Exists_OtherCase(benchmark::State& kState)
{
    // The same file with backslashes and lower case; no file was written with this spelling, so
    // this times FileGetAttributes resolving a name whose case and separators differ from those on
    // disk.
    const std::string kName = GetFixture().kFolder + "\\data\\textures\\wall42.dds";
    for (auto _ : kState)
        benchmark::DoNotOptimize(platform::FileGetAttributes(kName.c_str()));
}
BENCHMARK(BM_Exists_OtherCase);

void BM_Exists_Missing(benchmark::State& kState)
{
    // Matches none of the WallN.DDS files, in the same lower-case, backslash form as the row
    // above.
    const std::string kName = GetFixture().kFolder + "\\data\\textures\\missing.dds";
    for (auto _ : kState)
        benchmark::DoNotOptimize(platform::FileGetAttributes(kName.c_str()));
}
BENCHMARK(BM_Exists_Missing);

void BM_Exists_BareStat(benchmark::State& kState)
{
    // The exact-case name through bare stat, the floor for the FileGetAttributes rows.
    const std::string kName = GetFixture().kFolder + "/Data/Textures/Wall42.DDS";
    struct stat kStat;
    for (auto _ : kState)
        benchmark::DoNotOptimize(stat(kName.c_str(), &kStat));
}
BENCHMARK(BM_Exists_BareStat);
} // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
