// Makes the sample game's folder from its sources: copies the loose files, packs each folder of packs/
// into a pack archive and draws the textures (binary files are made here rather than kept in the
// repository).
//
//     ZiVuriHostData SOURCE_FOLDER OUTPUT_FOLDER
//
// SOURCE_FOLDER holds game/ (copied as it is) and packs/NAME/ (packed into Packs/NAME.kvf).
#include "GameArchive.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const int TEXTURE_SIDE = 32;

struct Rgba
{
    std::uint8_t r, g, b, a;
};

// A checkerboard of two colours, in squares of uiSquare pixels.
std::vector<Rgba> Checkerboard(Rgba kFirst, Rgba kSecond, int iSquare)
{
    std::vector<Rgba> kPixels;
    for (int y = 0; y < TEXTURE_SIDE; ++y)
        for (int x = 0; x < TEXTURE_SIDE; ++x)
            kPixels.push_back(((x / iSquare + y / iSquare) % 2) ? kSecond : kFirst);
    return kPixels;
}

void AppendPng(void* pvOut, void* pvData, int iSize)
{
    static_cast<std::string*>(pvOut)->append(static_cast<const char*>(pvData),
                                             static_cast<std::size_t>(iSize));
}

std::string EncodePng(const std::vector<Rgba>& kPixels)
{
    std::string kBytes;
    stbi_write_png_to_func(AppendPng, &kBytes, TEXTURE_SIDE, TEXTURE_SIDE, 4, kPixels.data(),
                           TEXTURE_SIDE * 4);
    return kBytes;
}

void PutU32(std::string& kOut, std::uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        kOut += static_cast<char>((uiValue >> (8 * i)) & 0xFF);
}

// An uncompressed 32-bit DDS file with alpha, one level.
std::string EncodeDds(const std::vector<Rgba>& kPixels)
{
    const std::uint32_t DDSD_CAPS_HEIGHT_WIDTH_PIXELFORMAT = 0x100F;
    const std::uint32_t DDPF_ALPHAPIXELS_RGB = 0x41;
    const std::uint32_t DDSCAPS_TEXTURE = 0x1000;
    std::string kBytes = "DDS ";
    PutU32(kBytes, 124);
    PutU32(kBytes, DDSD_CAPS_HEIGHT_WIDTH_PIXELFORMAT);
    PutU32(kBytes, TEXTURE_SIDE); // height
    PutU32(kBytes, TEXTURE_SIDE); // width
    PutU32(kBytes, TEXTURE_SIDE * 4);
    PutU32(kBytes, 0); // depth
    PutU32(kBytes, 0); // mipmap count
    for (int i = 0; i < 11; ++i)
        PutU32(kBytes, 0); // reserved
    PutU32(kBytes, 32);    // pixel format size
    PutU32(kBytes, DDPF_ALPHAPIXELS_RGB);
    PutU32(kBytes, 0); // FourCC
    PutU32(kBytes, 32);
    PutU32(kBytes, 0x000000FF); // red mask: bytes in memory order R, G, B, A
    PutU32(kBytes, 0x0000FF00);
    PutU32(kBytes, 0x00FF0000);
    PutU32(kBytes, 0xFF000000);
    PutU32(kBytes, DDSCAPS_TEXTURE);
    for (int i = 0; i < 4; ++i)
        PutU32(kBytes, 0); // caps 2 to 4, reserved
    kBytes.append(reinterpret_cast<const char*>(kPixels.data()), kPixels.size() * sizeof(Rgba));
    return kBytes;
}

bool WriteFile(const fs::path& kPath, const std::string& kBytes)
{
    std::error_code kError;
    fs::create_directories(kPath.parent_path(), kError);
    std::ofstream kFile(kPath, std::ios::binary | std::ios::trunc);
    kFile.write(kBytes.data(), static_cast<std::streamsize>(kBytes.size()));
    return static_cast<bool>(kFile.flush());
}

std::string ReadFile(const fs::path& kPath)
{
    std::ifstream kFile(kPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(kFile), std::istreambuf_iterator<char>());
}

// Texts deflated, everything else stored; entries sorted so that every build writes the same bytes.
bool PackFolder(const fs::path& kFolder, GameArchive& kArchive)
{
    std::vector<fs::path> kFiles;
    for (const fs::directory_entry& kEntry : fs::recursive_directory_iterator(kFolder))
        if (kEntry.is_regular_file())
            kFiles.push_back(kEntry.path());
    std::sort(kFiles.begin(), kFiles.end());
    for (const fs::path& kFile : kFiles)
    {
        const std::string kName = fs::relative(kFile, kFolder).generic_string();
        const std::string kBytes = ReadFile(kFile);
        const std::string kExtension = kFile.extension().string();
        if (kExtension == ".png" || kExtension == ".dds")
            kArchive.AddStored(kName, kBytes);
        else if (!kArchive.AddDeflated(kName, kBytes))
            return false;
    }
    return true;
}

// File by file: the output folder exists already.
bool CopyFolder(const fs::path& kFrom, const fs::path& kTo)
{
    std::error_code kError;
    for (fs::recursive_directory_iterator kIt(kFrom, kError), kEnd; !kError && kIt != kEnd;
         kIt.increment(kError))
    {
        const fs::path kTarget = kTo / fs::relative(kIt->path(), kFrom);
        if (kIt->is_directory())
            fs::create_directories(kTarget, kError);
        else
            fs::copy_file(kIt->path(), kTarget, fs::copy_options::overwrite_existing, kError);
    }
    return !kError;
}

bool Fail(const std::string& kWhat)
{
    std::fprintf(stderr, "ZiVuriHostData: %s\n", kWhat.c_str());
    return false;
}

bool MakeGame(const fs::path& kSource, const fs::path& kOutput)
{
    std::error_code kError;
    fs::remove_all(kOutput, kError);
    fs::create_directories(kOutput, kError);
    if (kError)
        return Fail("cannot make " + kOutput.string());

    const Rgba kSea{30, 80, 140, 255}, kFoam{220, 235, 245, 255}, kBrick{150, 60, 40, 255},
        kMortar{200, 190, 170, 255}, kSlate{70, 75, 80, 255}, kMoss{90, 120, 60, 255};
    const std::vector<fs::path> kPacks = {"Packs/Data.kvf", "Packs/Language.kvf"};

    // The archives first: the loose files copied afterwards are newer, so they win over the entries.
    for (const fs::path& kPack : kPacks)
    {
        GameArchive kArchive;
        if (!PackFolder(kSource / "packs" / kPack.stem(), kArchive))
            return Fail("cannot deflate " + kPack.string());
        if (kPack.stem() == "Data")
            kArchive.AddStored("textures/sign.png", EncodePng(Checkerboard(kSea, kFoam, 4)));
        fs::create_directories((kOutput / kPack).parent_path(), kError);
        if (!kArchive.WriteTo((kOutput / kPack).string()))
            return Fail("cannot write " + kPack.string());
    }
    if (!CopyFolder(kSource / "game", kOutput))
        return Fail("cannot copy the game's files to " + kOutput.string());
    // The loose copy of a packed file must be at least as new as its archive; file times may be coarse.
    const fs::file_time_type kPacked = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::path& kPack : kPacks)
        fs::last_write_time(kOutput / kPack, kPacked, kError);
    if (!WriteFile(kOutput / "Textures/wall.png", EncodePng(Checkerboard(kBrick, kMortar, 8))) ||
        !WriteFile(kOutput / "Textures/Stone/floor.dds", EncodeDds(Checkerboard(kSlate, kMoss, 16))))
        return Fail("cannot write the textures");
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: ZiVuriHostData SOURCE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    return MakeGame(argv[1], argv[2]) ? 0 : 1;
}
