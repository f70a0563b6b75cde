// Loading images through NiSourceTexture (file read, checks, decode into pixel data), in ms, next to the
// floors for the same files: stb's own decode of the PNG bytes, a bare read of the DDS file into memory,
// libjpeg-turbo's own decode of the JPEG bytes.
//
// The files, made once in a temporary folder: a 1024x1024 RGBA PNG and a 1024x1024 JPEG (quality 90) of a
// smooth picture with some noise, as painted textures are, and a 2048x2048 DXT1 DDS with its full mipmap
// chain (2.8 MB).

#include <NiImageConverter.h>
#include <NiSourceTexture.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// The optimiser sees stb's reader context through inlined calls and warns of fields the reader always sets.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <jpeglib.h>

namespace fs = std::filesystem;

namespace
{
typedef std::vector<unsigned char> Bytes;

void Put32(Bytes& kBytes, std::size_t uiOffset, std::uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        kBytes[uiOffset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(uiValue >> (8 * i));
}

Bytes MakePicture(int iSide, int iChannels)
{
    Bytes kPixels(static_cast<std::size_t>(iSide) * iSide * iChannels);
    std::mt19937 kRandom(7);
    for (int iY = 0; iY < iSide; ++iY)
    {
        for (int iX = 0; iX < iSide; ++iX)
        {
            unsigned char* pucPixel = &kPixels[(static_cast<std::size_t>(iY) * iSide + iX) * iChannels];
            int iNoise = static_cast<int>(kRandom() % 16);
            pucPixel[0] = static_cast<unsigned char>((iX * 255 / iSide + iNoise) & 0xFF);
            pucPixel[1] = static_cast<unsigned char>((iY * 255 / iSide + iNoise) & 0xFF);
            pucPixel[2] = static_cast<unsigned char>(((iX + iY) * 127 / iSide) & 0xFF);
            if (iChannels == 4)
                pucPixel[3] = static_cast<unsigned char>(255 - iNoise);
        }
    }
    return kPixels;
}

// A DXT1 DDS of the sides with every mipmap level, its blocks random.
Bytes MakeDDS(std::uint32_t uiSide)
{
    Bytes kFile(128, 0);
    std::memcpy(kFile.data(), "DDS ", 4);
    std::uint32_t uiLevels = 0;
    std::size_t uiBytes = 0;
    for (std::uint32_t uiLevelSide = uiSide; uiLevelSide; uiLevelSide /= 2, ++uiLevels)
    {
        std::size_t uiBlocks = (uiLevelSide + 3) / 4;
        uiBytes += uiBlocks * uiBlocks * 8;
    }
    Put32(kFile, 4, 124);
    Put32(kFile, 8, 0x1007 | 0x20000);
    Put32(kFile, 12, uiSide);
    Put32(kFile, 16, uiSide);
    Put32(kFile, 28, uiLevels);
    Put32(kFile, 76, 32);
    Put32(kFile, 80, 0x4);
    std::memcpy(kFile.data() + 84, "DXT1", 4);
    std::mt19937 kRandom(11);
    for (std::size_t ui = 0; ui < uiBytes; ++ui)
        kFile.push_back(static_cast<unsigned char>(kRandom()));
    return kFile;
}

void AppendToBytes(void* pvContext, void* pvData, int iSize)
{
    auto* pkBytes = static_cast<Bytes*>(pvContext);
    auto* pucData = static_cast<unsigned char*>(pvData);
    pkBytes->insert(pkBytes->end(), pucData, pucData + iSize);
}

struct Fixture
{
    fs::path kFolder;
    std::string kPng, kDds, kJpeg;
    Bytes kPngBytes, kJpegBytes;

    Fixture()
    {
        kFolder =
            fs::temp_directory_path() / ("zivuri-bench-images-" + std::to_string(std::random_device()()));
        fs::create_directories(kFolder);
        stbi_write_png_to_func(AppendToBytes, &kPngBytes, 1024, 1024, 4, MakePicture(1024, 4).data(),
                               1024 * 4);
        stbi_write_jpg_to_func(AppendToBytes, &kJpegBytes, 1024, 1024, 3, MakePicture(1024, 3).data(), 90);
        kPng = Write("texture.png", kPngBytes);
        kJpeg = Write("texture.jpg", kJpegBytes);
        kDds = Write("texture.dds", MakeDDS(2048));
    }
    ~Fixture() { fs::remove_all(kFolder); }

    std::string Write(const char* pcName, const Bytes& kBytes) const
    {
        std::string kPath = (kFolder / pcName).string();
        std::ofstream(kPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(kBytes.data()), static_cast<std::streamsize>(kBytes.size()));
        return kPath;
    }
};

Fixture& GetFixture()
{
    static Fixture s_kFixture;
    return s_kFixture;
}

void LoadSourceTexture(benchmark::State& kState, const std::string& kPath)
{
    for (auto _ : kState)
    {
        NiSourceTexturePtr spTexture = NiSourceTexture::Create(kPath.c_str());
        if (!spTexture || !spTexture->LoadPixelDataFromFile())
        {
            kState.SkipWithError("the texture did not load");
            break;
        }
        benchmark::DoNotOptimize(spTexture->GetSourcePixelData()->GetPixels());
    }
}

void BM_Png1024_SourceTexture(benchmark::State& kState)
{
    LoadSourceTexture(kState, GetFixture().kPng);
}
BENCHMARK(BM_Png1024_SourceTexture)->Unit(benchmark::kMillisecond);

// The floor: stb's own decode of the PNG bytes, already in memory.
void BM_Png1024_StbDecode(benchmark::State& kState)
{
    const Bytes& kBytes = GetFixture().kPngBytes;
    for (auto _ : kState)
    {
        int iWidth = 0, iHeight = 0, iChannels = 0;
        stbi_uc* pucPixels = stbi_load_from_memory(kBytes.data(), static_cast<int>(kBytes.size()), &iWidth,
                                                   &iHeight, &iChannels, 0);
        benchmark::DoNotOptimize(pucPixels);
        stbi_image_free(pucPixels);
    }
}
BENCHMARK(BM_Png1024_StbDecode)->Unit(benchmark::kMillisecond);

void BM_Dds2048Dxt1_SourceTexture(benchmark::State& kState)
{
    LoadSourceTexture(kState, GetFixture().kDds);
}
BENCHMARK(BM_Dds2048Dxt1_SourceTexture)->Unit(benchmark::kMillisecond);

// The floor: the whole DDS file read into a buffer with stdio.
void BM_Dds2048Dxt1_BareRead(benchmark::State& kState)
{
    const std::string& kPath = GetFixture().kDds;
    for (auto _ : kState)
    {
        std::FILE* pkFile = std::fopen(kPath.c_str(), "rb");
        std::fseek(pkFile, 0, SEEK_END);
        long lSize = std::ftell(pkFile);
        std::fseek(pkFile, 0, SEEK_SET);
        auto* pucBytes = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(lSize)));
        std::size_t uiRead = std::fread(pucBytes, 1, static_cast<std::size_t>(lSize), pkFile);
        std::fclose(pkFile);
        benchmark::DoNotOptimize(pucBytes[uiRead - 1]);
        std::free(pucBytes);
    }
}
BENCHMARK(BM_Dds2048Dxt1_BareRead)->Unit(benchmark::kMillisecond);

void BM_Jpeg1024_SourceTexture(benchmark::State& kState)
{
    LoadSourceTexture(kState, GetFixture().kJpeg);
}
BENCHMARK(BM_Jpeg1024_SourceTexture)->Unit(benchmark::kMillisecond);

// The floor: libjpeg-turbo's own decode of the JPEG bytes, already in memory, to RGB.
void BM_Jpeg1024_LibjpegDecode(benchmark::State& kState)
{
    const Bytes& kBytes = GetFixture().kJpegBytes;
    Bytes kPixels(1024 * 1024 * 3);
    for (auto _ : kState)
    {
        jpeg_decompress_struct kDecoder;
        jpeg_error_mgr kErrors;
        kDecoder.err = jpeg_std_error(&kErrors);
        jpeg_create_decompress(&kDecoder);
        jpeg_mem_src(&kDecoder, kBytes.data(), static_cast<unsigned long>(kBytes.size()));
        jpeg_read_header(&kDecoder, TRUE);
        kDecoder.out_color_space = JCS_RGB;
        jpeg_start_decompress(&kDecoder);
        JSAMPROW apucRows[16];
        while (kDecoder.output_scanline < kDecoder.output_height)
        {
            JDIMENSION uiRows = std::min<JDIMENSION>(16, kDecoder.output_height - kDecoder.output_scanline);
            for (JDIMENSION ui = 0; ui < uiRows; ++ui)
                apucRows[ui] = &kPixels[(kDecoder.output_scanline + ui) * kDecoder.output_width * 3];
            jpeg_read_scanlines(&kDecoder, apucRows, uiRows);
        }
        jpeg_finish_decompress(&kDecoder);
        jpeg_destroy_decompress(&kDecoder);
        benchmark::DoNotOptimize(kPixels.data());
    }
}
BENCHMARK(BM_Jpeg1024_LibjpegDecode)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
