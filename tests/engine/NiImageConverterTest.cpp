#include "NiImageConverter.h"
#include "NiFile.h"
#include "NiLogger.h"
#include "NiSourceTexture.h"
#include "NiStream.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;

void AppendToBytes(void* pvContext, void* pvData, int iSize)
{
    auto* pkBytes = static_cast<Bytes*>(pvContext);
    auto* pucData = static_cast<unsigned char*>(pvData);
    pkBytes->insert(pkBytes->end(), pucData, pucData + iSize);
}

// A 3x2 image with alpha: red, green, blue / white, black, half-transparent grey.
const unsigned char g_aucRGBA[] = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                   255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 64};

// An 8x8 JPEG written by stb (its writer itself is not used here: it shifts negative values).
const unsigned char g_aucJpeg[] = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00,
    0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x84, 0x00, 0x06, 0x04, 0x05, 0x06, 0x05, 0x04, 0x06, 0x06, 0x05,
    0x06, 0x07, 0x07, 0x06, 0x08, 0x0A, 0x10, 0x0A, 0x0A, 0x09, 0x09, 0x0A, 0x14, 0x0E, 0x0F, 0x0C, 0x10,
    0x17, 0x14, 0x18, 0x18, 0x17, 0x14, 0x16, 0x16, 0x1A, 0x1D, 0x25, 0x1F, 0x1A, 0x1B, 0x23, 0x1C, 0x16,
    0x16, 0x20, 0x2C, 0x20, 0x23, 0x26, 0x27, 0x29, 0x2A, 0x29, 0x19, 0x1F, 0x2D, 0x30, 0x2D, 0x28, 0x30,
    0x25, 0x28, 0x29, 0x28, 0x01, 0x07, 0x07, 0x07, 0x0A, 0x08, 0x0A, 0x13, 0x0A, 0x0A, 0x13, 0x28, 0x1A,
    0x16, 0x1A, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28,
    0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28,
    0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28,
    0x28, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x08, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01,
    0x03, 0x11, 0x01, 0xFF, 0xC4, 0x01, 0xA2, 0x00, 0x00, 0x01, 0x05, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
    0x0A, 0x0B, 0x10, 0x00, 0x02, 0x01, 0x03, 0x03, 0x02, 0x04, 0x03, 0x05, 0x05, 0x04, 0x04, 0x00, 0x00,
    0x01, 0x7D, 0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
    0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0,
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28, 0x29,
    0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53,
    0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74,
    0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94,
    0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3,
    0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2,
    0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9,
    0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0x01, 0x00, 0x03, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
    0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x11, 0x00, 0x02, 0x01, 0x02, 0x04, 0x04, 0x03, 0x04, 0x07, 0x05,
    0x04, 0x04, 0x00, 0x01, 0x02, 0x77, 0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12,
    0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09,
    0x23, 0x33, 0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18,
    0x19, 0x1A, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46,
    0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67,
    0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6,
    0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5,
    0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE2, 0xE3, 0xE4,
    0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFF, 0xDA,
    0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00, 0x86, 0x7B, 0x6B, 0x2D, 0x39,
    0x21, 0x69, 0xED, 0xAC, 0xEC, 0xA1, 0x86, 0xF5, 0xA0, 0x8C, 0xDD, 0xD8, 0xCB, 0xA6, 0x45, 0x8F, 0x9B,
    0x0B, 0xF6, 0x9B, 0x63, 0xB6, 0x76, 0xC2, 0xF1, 0x81, 0xB4, 0x80, 0x58, 0x60, 0x75, 0xB9, 0xFD, 0xA5,
    0xA4, 0x7F, 0xCF, 0xD7, 0x86, 0xBF, 0xF0, 0x7B, 0xA8, 0xFF, 0x00, 0x85, 0x49, 0xF1, 0xDF, 0xFE, 0x49,
    0x5E, 0x89, 0xFF, 0x00, 0x61, 0xA8, 0x7F, 0xF4, 0x44, 0xF5, 0xE1, 0x75, 0xA2, 0x56, 0x33, 0x6D, 0xB3,
    0xFF, 0xD9,
};

Bytes Encode(const char* pcKind, int iChannels)
{
    if (std::string(pcKind) == "jpg")
        return Bytes(g_aucJpeg, g_aucJpeg + sizeof(g_aucJpeg));
    unsigned char aucPixels[sizeof(g_aucRGBA)];
    for (int ui = 0; ui < 6; ++ui)
        std::memcpy(aucPixels + ui * iChannels, g_aucRGBA + ui * 4, static_cast<std::size_t>(iChannels));
    Bytes kBytes;
    std::string kKind = pcKind;
    if (kKind == "png")
        stbi_write_png_to_func(AppendToBytes, &kBytes, 3, 2, iChannels, aucPixels, 3 * iChannels);
    else if (kKind == "tga")
        stbi_write_tga_to_func(AppendToBytes, &kBytes, 3, 2, iChannels, aucPixels);
    else
        stbi_write_bmp_to_func(AppendToBytes, &kBytes, 3, 2, iChannels, aucPixels);
    return kBytes;
}

void Put32(Bytes& kBytes, std::size_t uiOffset, std::uint32_t uiValue)
{
    for (int ui = 0; ui < 4; ++ui)
        kBytes[uiOffset + static_cast<std::size_t>(ui)] = static_cast<unsigned char>(uiValue >> (8 * ui));
}

// A DDS header; pixel format either a four-character code or RGB masks (with alpha when aMask is set).
Bytes DDSHeader(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiMipmaps, const char* pcFourCC,
                std::uint32_t uiBits = 0, std::uint32_t uiAlphaMask = 0)
{
    Bytes kBytes(128, 0);
    std::memcpy(kBytes.data(), "DDS ", 4);
    Put32(kBytes, 4, 124);
    Put32(kBytes, 8, 0x1007 | (uiMipmaps ? 0x20000u : 0u));
    Put32(kBytes, 12, uiHeight);
    Put32(kBytes, 16, uiWidth);
    Put32(kBytes, 28, uiMipmaps);
    Put32(kBytes, 76, 32);
    if (pcFourCC)
    {
        Put32(kBytes, 80, 0x4);
        std::memcpy(kBytes.data() + 84, pcFourCC, 4);
    }
    else
    {
        Put32(kBytes, 80, 0x40 | (uiAlphaMask ? 0x1u : 0u));
        Put32(kBytes, 88, uiBits);
        Put32(kBytes, 92, 0x00FF0000);
        Put32(kBytes, 96, 0x0000FF00);
        Put32(kBytes, 100, 0x000000FF);
        Put32(kBytes, 104, uiAlphaMask);
    }
    return kBytes;
}

class NiImageConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kFolder = std::filesystem::temp_directory_path() /
                    ("NiImageConverterTest_" + std::to_string(std::random_device()()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_kFolder);
        m_iLog = NiLogger::OpenLog(PathOf("messages.log").c_str(), NiLogger::OPEN_OVERWRITE, true, true);
        NiLogger::ms_akMessageOptions[NiImageConverter::MESSAGE_TYPE].m_iLogID = m_iLog;
    }
    void TearDown() override
    {
        NiLogger::ms_akMessageOptions[NiImageConverter::MESSAGE_TYPE] = NiLogMessageOptions();
        NiLogger::CloseLog(m_iLog);
        std::filesystem::remove_all(m_kFolder);
    }

    std::string PathOf(const char* pcName) const { return (m_kFolder / pcName).string(); }

    std::string Write(const char* pcName, const Bytes& kBytes) const
    {
        std::string kPath = PathOf(pcName);
        std::ofstream(kPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(kBytes.data()), static_cast<std::streamsize>(kBytes.size()));
        return kPath;
    }

    std::string Messages() const
    {
        NiLogger::FlushLog(m_iLog);
        std::ifstream kFile(PathOf("messages.log"), std::ios::binary);
        std::ostringstream kText;
        kText << kFile.rdbuf();
        return kText.str();
    }

    NiPixelDataPtr Read(const std::string& kPath)
    {
        return NiImageConverter::GetImageConverter()->ReadImageFile(kPath.c_str(), nullptr);
    }

    std::filesystem::path m_kFolder;
    int m_iLog = -1;
};

TEST_F(NiImageConverterTest, DecodesLosslessFormatsToRGBOrRGBAWithTheirPixels)
{
    for (const char* pcKind : {"png", "tga", "bmp"})
    {
        for (int iChannels : {3, 4})
        {
            SCOPED_TRACE(std::string(pcKind) + " " + std::to_string(iChannels));
            NiPixelDataPtr spImage =
                Read(Write((std::string("image.") + pcKind).c_str(), Encode(pcKind, iChannels)));
            ASSERT_NE(spImage, nullptr);
            EXPECT_EQ(spImage->GetWidth(), 3u);
            EXPECT_EQ(spImage->GetHeight(), 2u);
            bool bAlpha = iChannels == 4 && std::string(pcKind) != "bmp";
            EXPECT_TRUE(spImage->GetPixelFormat() ==
                            (bAlpha ? NiPixelFormat::RGBA32 : NiPixelFormat::RGB24) ||
                        std::string(pcKind) == "bmp");
            unsigned int uiStride = spImage->GetPixelStride();
            for (unsigned int ui = 0; ui < 6; ++ui)
            {
                EXPECT_EQ(0, std::memcmp((*spImage)(ui % 3, ui / 3), g_aucRGBA + ui * 4, 3))
                    << "pixel " << ui;
                if (uiStride == 4)
                {
                    EXPECT_EQ((*spImage)(ui % 3, ui / 3)[3], g_aucRGBA[ui * 4 + 3]);
                }
            }
        }
    }
    EXPECT_EQ(Messages(), "");
}

TEST_F(NiImageConverterTest, RefusesJpeg)
{
    std::string kPath = Write("image.jpg", Encode("jpg", 3));
    EXPECT_EQ(Read(kPath), nullptr);
    EXPECT_EQ(Messages(), "NiImageConverter: \"" + kPath + "\": JPEG images are not supported\n");
    EXPECT_FALSE(NiImageConverter::GetImageConverter()->CanReadImageFile("a.jpg"));
    EXPECT_TRUE(NiImageConverter::GetImageConverter()->CanReadImageFile("a.DDS"));
}

TEST_F(NiImageConverterTest, KeepsDXTBlocksAndMipmapsOfDDS)
{
    for (const char* pcFourCC : {"DXT1", "DXT5"})
    {
        SCOPED_TRACE(pcFourCC);
        std::size_t uiBlock = std::string(pcFourCC) == "DXT1" ? 8 : 16;
        // 8x4: two blocks, then 4x2 and 2x1 and 1x1 of one block each.
        Bytes kFile = DDSHeader(8, 4, 4, pcFourCC);
        for (std::size_t ui = 0; ui < 5 * uiBlock; ++ui)
            kFile.push_back(static_cast<unsigned char>(ui));
        NiPixelDataPtr spImage = Read(Write("image.dds", kFile));
        ASSERT_NE(spImage, nullptr);
        EXPECT_TRUE(spImage->GetPixelFormat().GetCompressed());
        EXPECT_EQ(spImage->GetNumMipmapLevels(), 4u);
        EXPECT_EQ(spImage->GetWidth(3), 1u);
        EXPECT_EQ(spImage->GetSizeInBytes(0), 2 * uiBlock);
        ASSERT_EQ(spImage->GetTotalSizeInBytes(), 5 * uiBlock);
        EXPECT_EQ(0, std::memcmp(spImage->GetPixels(), kFile.data() + 128, 5 * uiBlock));
        EXPECT_EQ(spImage->GetPixels(2)[0], 3 * uiBlock);
    }
}

TEST_F(NiImageConverterTest, TurnsUncompressedDDSIntoRedFirstPixels)
{
    Bytes kBGRA = DDSHeader(2, 1, 0, nullptr, 32, 0xFF000000);
    kBGRA.insert(kBGRA.end(), {3, 2, 1, 4, 30, 20, 10, 40});
    NiPixelDataPtr spImage = Read(Write("bgra.dds", kBGRA));
    ASSERT_NE(spImage, nullptr);
    EXPECT_EQ(spImage->GetPixelFormat(), NiPixelFormat::RGBA32);
    EXPECT_EQ(Bytes(spImage->GetPixels(), spImage->GetPixels() + 8), (Bytes{1, 2, 3, 4, 10, 20, 30, 40}));

    Bytes kBGR = DDSHeader(2, 1, 0, nullptr, 24);
    kBGR.insert(kBGR.end(), {3, 2, 1, 30, 20, 10});
    spImage = Read(Write("bgr.dds", kBGR));
    ASSERT_NE(spImage, nullptr);
    EXPECT_EQ(spImage->GetPixelFormat(), NiPixelFormat::RGB24);
    EXPECT_EQ(Bytes(spImage->GetPixels(), spImage->GetPixels() + 6), (Bytes{1, 2, 3, 10, 20, 30}));
}

TEST_F(NiImageConverterTest, RefusesBadImagesWithAMessage)
{
    Bytes kPNG = Encode("png", 4);
    Bytes kHugePNG = kPNG;
    // IHDR width and height (big-endian) at bytes 16 and 20.
    for (std::size_t uiOffset : {16u, 20u})
    {
        kHugePNG[uiOffset] = 0;
        kHugePNG[uiOffset + 1] = 1;
        kHugePNG[uiOffset + 2] = kHugePNG[uiOffset + 3] = 0;
    }
    // The image data chunk claims 2 GB.
    Bytes kLongChunk = kPNG;
    for (std::size_t ui = 12; ui + 4 <= kLongChunk.size(); ++ui)
    {
        if (std::memcmp(&kLongChunk[ui], "IDAT", 4) == 0)
        {
            kLongChunk[ui - 4] = 0x7F;
            kLongChunk[ui - 3] = kLongChunk[ui - 2] = kLongChunk[ui - 1] = 0xFF;
            break;
        }
    }
    Bytes kShortHeader = DDSHeader(4, 4, 0, "DXT1");
    kShortHeader.resize(100);
    Bytes kShortDXT1 = DDSHeader(8, 8, 0, "DXT1");
    kShortDXT1.resize(128 + 31);
    Bytes kMipmapsDXT1 = DDSHeader(4, 4, 4, "DXT1");
    kMipmapsDXT1.resize(128 + 4 * 8);
    Bytes kShortMipmaps = DDSHeader(8, 8, 4, "DXT1");
    kShortMipmaps.resize(128 + 4 * 8 + 2 * 8);
    // Colour-mapped TGA whose map entries are 3 bits wide.
    Bytes kTGA = {0, 1, 1, 0, 0, 2, 0, 3, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    // A JPEG whose first Huffman table claims 510 codes.
    Bytes kJPEG = Encode("jpg", 3);
    for (std::size_t ui = 2; ui + 5 < kJPEG.size(); ++ui)
    {
        if (kJPEG[ui] == 0xFF && kJPEG[ui + 1] == 0xC4)
        {
            kJPEG[ui + 5] = kJPEG[ui + 6] = 255;
            break;
        }
    }
    // An uncompressed TGA header claiming 4096x4096 pixels, followed by 100 bytes.
    Bytes kBigTGA = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 24, 0};
    kBigTGA.resize(kBigTGA.size() + 100, 7);
    struct Case
    {
        const char* m_pcName;
        Bytes m_kBytes;
        const char* m_pcReason;
    } akCases[] = {
        {"truncated.png", Bytes(kPNG.begin(), kPNG.begin() + 40), "PNG chunk longer than the file\n"},
        {"huge.png", kHugePNG, "unknown or damaged image: "},
        {"longchunk.png", kLongChunk, "PNG chunk longer than the file\n"},
        {"header.dds", kShortHeader, "truncated DDS header"},
        {"empty.dds", DDSHeader(0, 0, 0, "DXT1"), "image of 0x0 pixels is out of range"},
        {"huge.dds", DDSHeader(65536, 65536, 0, "DXT1"), "image of 65536x65536 pixels is out of range"},
        {"short.dds", kShortDXT1, "DDS data of 31 bytes is shorter than its sizes and mipmaps need (32)"},
        {"mipmaps.dds", kMipmapsDXT1, "DDS mipmap count 4 does not fit 4x4 pixels"},
        {"shortmips.dds", kShortMipmaps,
         "DDS data of 48 bytes is shorter than its sizes and mipmaps need (56)"},
        {"codes.dds", DDSHeader(4, 4, 0, "DXT3"), "unsupported DDS pixel format"},
        {"colourmap.tga", kTGA, "unknown or damaged image: "},
        {"big.tga", kBigTGA, "image of 4096x4096 pixels cannot be held by 118 bytes\n"},
        {"huffman.jpg", kJPEG, "JPEG images are not supported\n"},
        {"empty.png", Bytes(), "file of 0 bytes is empty or too large"},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        std::string kBefore = Messages();
        std::string kPath = Write(kCase.m_pcName, kCase.m_kBytes);
        EXPECT_EQ(Read(kPath), nullptr);
        std::string kMessage = Messages().substr(kBefore.size());
        std::string kExpected = "NiImageConverter: \"" + kPath + "\": " + kCase.m_pcReason;
        EXPECT_EQ(kMessage.substr(0, kExpected.size()), kExpected);
        EXPECT_EQ(kMessage.back(), '\n');
        EXPECT_EQ(std::count(kMessage.begin(), kMessage.end(), '\n'), 1);
    }
    EXPECT_EQ(Read(PathOf("missing.png")), nullptr);
    EXPECT_NE(Messages().find("\"" + PathOf("missing.png") + "\": cannot open the file\n"),
              std::string::npos);
}

// Serves one file from memory, as the pack archive hooks do.
class MemoryFile : public NiFile
{
public:
    explicit MemoryFile(Bytes kBytes) : m_kBytes(std::move(kBytes)) {}
    operator bool() const override { return true; }
    unsigned int Read(void* pvBuffer, unsigned int uiBytes) override
    {
        std::size_t uiCount = std::min<std::size_t>(uiBytes, m_kBytes.size() - m_uiPos);
        std::memcpy(pvBuffer, m_kBytes.data() + m_uiPos, uiCount);
        m_uiPos += uiCount;
        return static_cast<unsigned int>(uiCount);
    }
    unsigned int GetFileSize() const override { return static_cast<unsigned int>(m_kBytes.size()); }

    static Bytes ms_kServed;
    static NiFile* Create(const char* pcName, OpenMode, unsigned int)
    {
        return std::string(pcName) == "Data/Textures/Wall.png" ? new MemoryFile(ms_kServed) : nullptr;
    }
    static bool Access(const char* pcName, OpenMode)
    {
        return std::string(pcName) == "Data/Textures/Wall.png";
    }

private:
    Bytes m_kBytes;
    std::size_t m_uiPos = 0;
};
Bytes MemoryFile::ms_kServed;

TEST_F(NiImageConverterTest, SourceTexturesReadTheirFileThroughTheFileHooksOnRequest)
{
    MemoryFile::ms_kServed = Encode("png", 4);
    NiFile::SetFileCreateFunc(MemoryFile::Create);
    NiFile::SetFileAccessFunc(MemoryFile::Access);
    NiTexture::FormatPrefs kPrefs(NiTexture::FormatPrefs::PIX_DEFAULT, NiTexture::FormatPrefs::NO,
                                  NiTexture::FormatPrefs::NONE);
    NiSourceTexturePtr spMissing = NiSourceTexture::Create("Data/Textures/Floor.png", kPrefs, false);
    NiSourceTexturePtr spTexture = NiSourceTexture::Create("Data/Textures/Wall.png", kPrefs, false);
    EXPECT_EQ(spMissing, nullptr);
    ASSERT_NE(spTexture, nullptr);
    EXPECT_EQ(spTexture->GetSourcePixelData(), nullptr);
    EXPECT_TRUE(spTexture->LoadPixelDataFromFile());
    NiFile::SetFileCreateFunc(nullptr);
    NiFile::SetFileAccessFunc(nullptr);
    ASSERT_NE(spTexture->GetSourcePixelData(), nullptr);
    EXPECT_EQ(spTexture->GetWidth(), 3u);
    EXPECT_EQ(spTexture->GetFormatPreferences(), kPrefs);
}

TEST_F(NiImageConverterTest, SourceTexturesStreamByFileNameOrWithTheirPixels)
{
    NiTexture::FormatPrefs kPrefs(NiTexture::FormatPrefs::TRUE_COLOR_32, NiTexture::FormatPrefs::YES,
                                  NiTexture::FormatPrefs::SMOOTH);
    NiSourceTexturePtr spFile =
        NiSourceTexture::Create(Write("wall.png", Encode("png", 4)).c_str(), kPrefs, false);
    ASSERT_NE(spFile, nullptr);
    ASSERT_TRUE(spFile->LoadPixelDataFromFile());
    NiPixelDataPtr spPixels = new NiPixelData(2, 2, NiPixelFormat::RGB24);
    spPixels->GetPixels()[5] = 77;
    NiSourceTexturePtr spMemory = NiSourceTexture::Create(spPixels, kPrefs);
    ASSERT_NE(spMemory, nullptr);

    NiStream kSave;
    kSave.InsertObject(spFile);
    kSave.InsertObject(spMemory);
    char* pcBuffer = nullptr;
    int iSize = 0;
    ASSERT_TRUE(kSave.Save(pcBuffer, iSize));
    NiStream kLoad;
    bool bLoaded = kLoad.Load(pcBuffer, iSize);
    std::free(pcBuffer);
    ASSERT_TRUE(bLoaded);
    auto* pkFile = NiDynamicCast(NiSourceTexture, kLoad.GetObjectAt(0));
    auto* pkMemory = NiDynamicCast(NiSourceTexture, kLoad.GetObjectAt(1));
    ASSERT_TRUE(pkFile && pkMemory);
    EXPECT_TRUE(pkFile->IsEqual(spFile));
    EXPECT_STREQ(pkFile->GetFilename(), spFile->GetFilename());
    EXPECT_EQ(pkFile->GetSourcePixelData(), nullptr);
    EXPECT_TRUE(pkMemory->IsEqual(spMemory));
    ASSERT_NE(pkMemory->GetSourcePixelData(), nullptr);
    EXPECT_EQ(pkMemory->GetSourcePixelData()->GetPixels()[5], 77);
    EXPECT_FALSE(pkMemory->IsEqual(spFile));

    NiSourceTexturePtr spClone = NiDynamicCast(NiSourceTexture, spFile->Clone());
    ASSERT_NE(spClone, nullptr);
    EXPECT_TRUE(spClone->IsEqual(spFile));
    EXPECT_EQ(spClone->GetSourcePixelData(), spFile->GetSourcePixelData());
}
} // namespace
