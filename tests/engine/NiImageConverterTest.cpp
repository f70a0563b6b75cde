/*
 * Tests NiImageConverter's reading of PNG, TGA, BMP, DDS and, when NIENGINE_TEST_JPEG is set, JPEG
 * files into NiPixelData, the single message it logs for each refused file, and how
 * NiSourceTexture loads, streams and clones such images. Lossless images come from the
 * stb_image_write encoders fed a six-pixel table, DDS and BMP files are built byte by byte with
 * Put32, and damaged variants are made by patching good files. The fixture gives each test its own
 * temporary folder and routes the converter's message type to a log there. Messages can therefore
 * flush and read back exactly what was reported. A MemoryFile installed through the NiFile hooks
 * shows textures reading by way of those hooks.
 */
#include "NiImageConverter.h"
#include "NiFile.h"
#include "NiLogger.h"
#include "NiSourceTexture.h"
#include "NiStream.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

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

// Callback for the stb writers: the context is the Bytes being built, and each call appends the
// next iSize bytes of output.
void AppendToBytes(void* pvContext, void* pvData, int iSize)
{
    auto* pkBytes = static_cast<Bytes*>(pvContext);
    auto* pucData = static_cast<unsigned char*>(pvData);
    pkBytes->insert(pkBytes->end(), pucData, pucData + iSize);
}

// A 3x2 image with alpha: red, green, blue / white, black, half-transparent grey.
const unsigned char g_aucRGBA[] = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                   255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 64};

Bytes Encode(const char* pcKind, int iChannels)
{
    unsigned char aucPixels[sizeof(g_aucRGBA)];
    // Packs the first iChannels bytes of each RGBA pixel tightly, so with 3 channels alpha is
    // dropped and pixel 1 starts at byte 3; the buffer is sized for 4 channels and only partly
    // used otherwise.
    for (int ui = 0; ui < 6; ++ui)
        std::memcpy(aucPixels + ui * iChannels, g_aucRGBA + ui * 4, static_cast<std::size_t>(iChannels));
    Bytes kBytes;
    std::string kKind = pcKind;
    // PNG rows are 3 * iChannels bytes apart; any kind other than png and tga goes to the BMP
    // writer.
    if (kKind == "png")
        stbi_write_png_to_func(AppendToBytes, &kBytes, 3, 2, iChannels, aucPixels, 3 * iChannels);
    else if (kKind == "tga")
        stbi_write_tga_to_func(AppendToBytes, &kBytes, 3, 2, iChannels, aucPixels);
    else
        stbi_write_bmp_to_func(AppendToBytes, &kBytes, 3, 2, iChannels, aucPixels);
    return kBytes;
}

// A 2x1 palette PNG whose palette holds one colour (red) and whose pixels index colours 0 and 5.
const unsigned char g_aucShortPalettePng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0xC3,
    0xFC, 0x8F, 0xB8, 0x00, 0x00, 0x00, 0x03, 0x50, 0x4C, 0x54, 0x45, 0xFF, 0x00, 0x00, 0x19,
    0xE2, 0x09, 0x37, 0x00, 0x00, 0x00, 0x0E, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x01, 0x03,
    0x00, 0xFC, 0xFF, 0x00, 0x00, 0x05, 0x00, 0x08, 0x00, 0x06, 0xF0, 0xD6, 0x10, 0xCC, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Leaves a recognisable pattern on the stack below the caller, where a decoder's uninitialised tables
// would lie.
void FillStackBelow()
{
    // volatile keeps the 65536 stores of 0xAB although nothing reads them back.
    volatile unsigned char aucStack[65536];
    for (std::size_t ui = 0; ui < sizeof(aucStack); ++ui)
        aucStack[ui] = 0xAB;
}

// A 32x32 JPEG of four flat quadrants (red, green / blue, white), in colour or grey (iChannels 3 or 1).
const unsigned char g_aucQuadrants[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
Bytes EncodeJpeg(int iChannels)
{
    std::vector<unsigned char> kPixels;
    for (int iY = 0; iY < 32; ++iY)
    {
        for (int iX = 0; iX < 32; ++iX)
        {
            // The quadrant index is the row half times 2 plus the column half, so (0, 0) is red
            // and (31, 31) is white; grey pixels are the plain mean of the channels, e.g. 85 for
            // red.
            const unsigned char* pucColour = g_aucQuadrants[(iY / 16) * 2 + iX / 16];
            if (iChannels == 1)
                kPixels.push_back(
                    static_cast<unsigned char>((pucColour[0] + pucColour[1] + pucColour[2]) / 3));
            else
                kPixels.insert(kPixels.end(), pucColour, pucColour + 3);
        }
    }
    Bytes kBytes;
    // Quality 95 keeps the flat quadrants close to their colours.
    stbi_write_jpg_to_func(AppendToBytes, &kBytes, 32, 32, iChannels, kPixels.data(), 95);
    return kBytes;
}

#if NIENGINE_TEST_JPEG
// The offset of the frame header's height (big-endian; the width follows) in a JPEG.
std::size_t JpegSizesOffset(const Bytes& kJpeg)
{
    // Scans from byte 2 for the marker pair and returns the position 5 bytes past it, beyond the
    // segment's length and precision, where the height begins; 0 if the pair is not found.
    for (std::size_t ui = 2; ui + 8 < kJpeg.size(); ++ui)
    {
        if (kJpeg[ui] == 0xFF && kJpeg[ui + 1] == 0xC0)
            return ui + 5;
    }
    return 0;
}

Bytes JpegWithSizes(unsigned int uiWidth, unsigned int uiHeight)
{
    Bytes kJpeg = EncodeJpeg(3);
    std::size_t uiOffset = JpegSizesOffset(kJpeg);
    // Writes over a valid 32x32 image, high byte first, so the header claims sizes its data cannot
    // hold; e.g. 20000 is written as 0x4E, 0x20.
    kJpeg[uiOffset] = static_cast<unsigned char>(uiHeight >> 8);
    kJpeg[uiOffset + 1] = static_cast<unsigned char>(uiHeight);
    kJpeg[uiOffset + 2] = static_cast<unsigned char>(uiWidth >> 8);
    kJpeg[uiOffset + 3] = static_cast<unsigned char>(uiWidth);
    return kJpeg;
}
#endif

void Put32(Bytes& kBytes, std::size_t uiOffset, std::uint32_t uiValue)
{
    // Writes a little-endian 32-bit value, lowest byte first; the vector must already reach
    // uiOffset + 4.
    for (int ui = 0; ui < 4; ++ui)
        kBytes[uiOffset + static_cast<std::size_t>(ui)] = static_cast<unsigned char>(uiValue >> (8 * ui));
}

// An 8x1 BMP of 1-bit pixels (one byte of them) whose colour table holds one entry, blue.
Bytes OneColourBmp(unsigned char ucPixels)
{
    // A 14-byte file header, a 40-byte info header, one 4-byte colour entry and 4 bytes for the
    // single pixel row, which starts at byte 58; offset 46 holds the colour count of 1. Each 0 bit
    // picks blue, a 1 bit indexes past the table, and 0x01 sets the last of the eight pixels, the
    // one at x = 7.
    Bytes kBytes(14 + 40 + 4 + 4, 0);
    kBytes[0] = 'B';
    kBytes[1] = 'M';
    Put32(kBytes, 2, static_cast<std::uint32_t>(kBytes.size()));
    Put32(kBytes, 10, 14 + 40 + 4);
    Put32(kBytes, 14, 40);
    Put32(kBytes, 18, 8);
    Put32(kBytes, 22, 1);
    kBytes[26] = 1; // planes
    kBytes[28] = 1; // bits per pixel
    Put32(kBytes, 46, 1);
    kBytes[54] = 255; // blue, green, red, reserved
    kBytes[58] = ucPixels;
    return kBytes;
}

// A DDS header; pixel format either a four-character code or RGB masks (with alpha when aMask is set).
Bytes DDSHeader(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiMipmaps, const char* pcFourCC,
                std::uint32_t uiBits = 0, std::uint32_t uiAlphaMask = 0)
{
    // 128 bytes: the four-character magic and a 124-byte header, height before width, with the
    // mipmap count stored as given so 0 means none. Without a four-character code, uiBits is the
    // bits per pixel and the masks describe bytes stored blue, green, red, then alpha when a mask
    // is given.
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
        // Options are restored before the log closes, so later messages of this type are not sent
        // to a closed log id.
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

    // Flushes first, as the log may hold text not yet on disk, then reads the whole file; tests
    // compare it before and after a read to isolate that read's message.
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
            // BMP is spared both the alpha and the format check: its output may keep or drop
            // alpha, and only the three colour bytes are compared for every kind.
            bool bAlpha = iChannels == 4 && std::string(pcKind) != "bmp";
            EXPECT_TRUE(spImage->GetPixelFormat() ==
                            (bAlpha ? NiPixelFormat::RGBA32 : NiPixelFormat::RGB24) ||
                        std::string(pcKind) == "bmp");
            // Alpha is compared only when pixels are 4 bytes wide.
            unsigned int uiStride = spImage->GetPixelStride();
            for (unsigned int ui = 0; ui < 6; ++ui)
            {
                // Pixel ui sits at column ui % 3, row ui / 3, e.g. pixel 4, black, at (1, 1).
                EXPECT_EQ(0, std::memcmp((*spImage)(ui % 3, ui / 3), g_aucRGBA + ui * 4, 3))
                    << "pixel " << ui;
                if (uiStride == 4)
                {
                    EXPECT_EQ((*spImage)(ui % 3, ui / 3)[3], g_aucRGBA[ui * 4 + 3]);
                }
            }
        }
    }
    // Good reads log nothing.
    EXPECT_EQ(Messages(), "");
}

#if NIENGINE_TEST_JPEG
TEST_F(NiImageConverterTest, DecodesJpegToRGBWithAboutItsColours)
{
    for (int iChannels : {3, 1})
    {
        SCOPED_TRACE(iChannels);
        NiPixelDataPtr spImage = Read(Write("image.jpg", EncodeJpeg(iChannels)));
        ASSERT_NE(spImage, nullptr);
        EXPECT_EQ(spImage->GetWidth(), 32u);
        EXPECT_EQ(spImage->GetHeight(), 32u);
        EXPECT_EQ(spImage->GetPixelFormat(), NiPixelFormat::RGB24);
        for (int iQuadrant = 0; iQuadrant < 4; ++iQuadrant)
        {
            // Samples the centre of each 16x16 quadrant, e.g. quadrant 3 at (24, 24), away from
            // the edges where compression blends colours; a tolerance of 12 absorbs the loss.
            const unsigned char* pucPixel = (*spImage)(8 + 16 * (iQuadrant % 2), 8 + 16 * (iQuadrant / 2));
            const unsigned char* pucColour = g_aucQuadrants[iQuadrant];
            int iGrey = (pucColour[0] + pucColour[1] + pucColour[2]) / 3;
            for (int iChannel = 0; iChannel < 3; ++iChannel)
            {
                // A grey JPEG still comes out RGB, each channel near the mean, e.g. 85 for red.
                int iExpected = iChannels == 1 ? iGrey : pucColour[iChannel];
                EXPECT_NEAR(pucPixel[iChannel], iExpected, 12)
                    << "quadrant " << iQuadrant << " channel " << iChannel;
            }
        }
    }
    EXPECT_EQ(Messages(), "");
    // Extensions match without case, and both jpg and jpeg are taken.
    EXPECT_TRUE(NiImageConverter::GetImageConverter()->CanReadImageFile("a.JPG"));
    EXPECT_TRUE(NiImageConverter::GetImageConverter()->CanReadImageFile("a.jpeg"));
}
#else
TEST_F(NiImageConverterTest, RefusesJpegWithoutADecoder)
{
    std::string kPath = Write("image.jpg", EncodeJpeg(3));
    EXPECT_EQ(Read(kPath), nullptr);
    // The refusal names the file before giving the reason.
    EXPECT_EQ(Messages(), "NiImageConverter: \"" + kPath + "\": JPEG images are not supported\n");
    EXPECT_FALSE(NiImageConverter::GetImageConverter()->CanReadImageFile("a.jpg"));
    // Only JPEG is refused by name; other extensions still match regardless of case.
    EXPECT_TRUE(NiImageConverter::GetImageConverter()->CanReadImageFile("a.DDS"));
}
#endif

TEST_F(NiImageConverterTest, PalettePixelsPastAShortPaletteComeOutBlack)
{
    std::string kPath = Write(
        "palette.png", Bytes(g_aucShortPalettePng, g_aucShortPalettePng + sizeof(g_aucShortPalettePng)));
    // Fills the stack just before decoding, so palette entries never written would show 0xAB; the
    // second pixel must still come out black.
    FillStackBelow();
    NiPixelDataPtr spImage = Read(kPath);
    ASSERT_NE(spImage, nullptr);
    ASSERT_EQ(spImage->GetPixelFormat(), NiPixelFormat::RGB24);
    EXPECT_EQ(Bytes(spImage->GetPixels(), spImage->GetPixels() + 6), (Bytes{255, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Messages(), "");
}

TEST_F(NiImageConverterTest, KeepsDXTBlocksAndMipmapsOfDDS)
{
    for (const char* pcFourCC : {"DXT1", "DXT5"})
    {
        SCOPED_TRACE(pcFourCC);
        // Blocks cover 4x4 pixels and take 8 bytes in DXT1 and 16 in DXT5.
        std::size_t uiBlock = std::string(pcFourCC) == "DXT1" ? 8 : 16;
        // 8x4: two blocks, then 4x2 and 2x1 and 1x1 of one block each.
        Bytes kFile = DDSHeader(8, 4, 4, pcFourCC);
        // Each byte holds its own index, so every level's start can be recognised in the output.
        for (std::size_t ui = 0; ui < 5 * uiBlock; ++ui)
            kFile.push_back(static_cast<unsigned char>(ui));
        NiPixelDataPtr spImage = Read(Write("image.dds", kFile));
        ASSERT_NE(spImage, nullptr);
        EXPECT_TRUE(spImage->GetPixelFormat().GetCompressed());
        EXPECT_EQ(spImage->GetNumMipmapLevels(), 4u);
        EXPECT_EQ(spImage->GetWidth(3), 1u);
        // Level 0, 8x4 pixels, is two blocks.
        EXPECT_EQ(spImage->GetSizeInBytes(0), 2 * uiBlock);
        ASSERT_EQ(spImage->GetTotalSizeInBytes(), 5 * uiBlock);
        EXPECT_EQ(0, std::memcmp(spImage->GetPixels(), kFile.data() + 128, 5 * uiBlock));
        // Level 2 begins after three blocks, so its first byte is 3 * uiBlock, e.g. 24 for DXT1.
        EXPECT_EQ(spImage->GetPixels(2)[0], 3 * uiBlock);
    }
}

TEST_F(NiImageConverterTest, TurnsUncompressedDDSIntoRedFirstPixels)
{
    Bytes kBGRA = DDSHeader(2, 1, 0, nullptr, 32, 0xFF000000);
    // Stored blue, green, red, alpha; the image comes out red first with alpha in place, so 3, 2,
    // 1, 4 becomes 1, 2, 3, 4.
    kBGRA.insert(kBGRA.end(), {3, 2, 1, 4, 30, 20, 10, 40});
    NiPixelDataPtr spImage = Read(Write("bgra.dds", kBGRA));
    ASSERT_NE(spImage, nullptr);
    EXPECT_EQ(spImage->GetPixelFormat(), NiPixelFormat::RGBA32);
    EXPECT_EQ(Bytes(spImage->GetPixels(), spImage->GetPixels() + 8), (Bytes{1, 2, 3, 4, 10, 20, 30, 40}));

    // 24 bits and no alpha mask give RGB24, with the same channel swap.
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
        // Each dimension becomes 0x00010000, i.e. 65536, far more than the file holds.
        kHugePNG[uiOffset] = 0;
        kHugePNG[uiOffset + 1] = 1;
        kHugePNG[uiOffset + 2] = kHugePNG[uiOffset + 3] = 0;
    }
    // The image data chunk claims 2 GB.
    Bytes kLongChunk = kPNG;
    // Starts past the 8-byte signature and the first 4-byte length; a chunk's length sits in the 4
    // bytes before its type.
    for (std::size_t ui = 12; ui + 4 <= kLongChunk.size(); ++ui)
    {
        if (std::memcmp(&kLongChunk[ui], "IDAT", 4) == 0)
        {
            // 0x7FFFFFFF, the largest positive 32-bit length.
            kLongChunk[ui - 4] = 0x7F;
            kLongChunk[ui - 3] = kLongChunk[ui - 2] = kLongChunk[ui - 1] = 0xFF;
            break;
        }
    }
    // Cut to 100 bytes, short of the 128 a DDS header needs.
    Bytes kShortHeader = DDSHeader(4, 4, 0, "DXT1");
    kShortHeader.resize(100);
    // An 8x8 DXT1 image needs four 8-byte blocks, 32 bytes; one fewer byte is given.
    Bytes kShortDXT1 = DDSHeader(8, 8, 0, "DXT1");
    kShortDXT1.resize(128 + 31);
    // A 4x4 image has only three levels (4, 2, 1), so a count of 4 is refused although four blocks
    // of data follow.
    Bytes kMipmapsDXT1 = DDSHeader(4, 4, 4, "DXT1");
    kMipmapsDXT1.resize(128 + 4 * 8);
    // 8x8 with four levels needs 4 + 1 + 1 + 1 blocks, 56 bytes; 48 are given.
    Bytes kShortMipmaps = DDSHeader(8, 8, 4, "DXT1");
    kShortMipmaps.resize(128 + 4 * 8 + 2 * 8);
    // Colour-mapped TGA whose map entries are 3 bits wide.
    Bytes kTGA = {0, 1, 1, 0, 0, 2, 0, 3, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0, 0};
#if NIENGINE_TEST_JPEG
    Bytes kGoodJPEG = EncodeJpeg(3);
    // Cut halfway through the pixel data, which follows the last header (start of scan).
    std::size_t uiJpegCut = 0;
    // Keeps the last start-of-scan marker found and cuts halfway between it and the end of the
    // file.
    for (std::size_t ui = 2; ui + 1 < kGoodJPEG.size(); ++ui)
    {
        if (kGoodJPEG[ui] == 0xFF && kGoodJPEG[ui + 1] == 0xDA)
            uiJpegCut = (ui + kGoodJPEG.size()) / 2;
    }
#endif
    // A JPEG whose first Huffman table claims 510 codes.
    Bytes kJPEG = EncodeJpeg(3);
    for (std::size_t ui = 2; ui + 5 < kJPEG.size(); ++ui)
    {
        if (kJPEG[ui] == 0xFF && kJPEG[ui + 1] == 0xC4)
        {
            kJPEG[ui + 5] = kJPEG[ui + 6] = 255;
            break;
        }
    }
    // The same BMP cut in its header, its pixels placed at offset 0: no room for any colour at all.
    Bytes kCutBmp = OneColourBmp(0x01);
    Put32(kCutBmp, 10, 0);
    kCutBmp.resize(29);
    // An uncompressed TGA header claiming 4096x4096 pixels, followed by 100 bytes.
    Bytes kBigTGA = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 24, 0};
    // With the 18-byte header this makes 118 bytes, the size the message reports.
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
        {"colours.bmp", OneColourBmp(0x01),
         "unknown or damaged image: BMP pixels index past the colour table\n"},
        {"cutheader.bmp", kCutBmp, "unknown or damaged image: BMP pixels index past the colour table\n"},
#if NIENGINE_TEST_JPEG
        {"huffman.jpg", kJPEG, "unknown or damaged image: Bogus Huffman table definition\n"},
        {"truncated.jpg", Bytes(kGoodJPEG.begin(), kGoodJPEG.begin() + uiJpegCut),
         "cannot decode the image: Premature end of JPEG file\n"},
        {"header.jpg", Bytes(kGoodJPEG.begin(), kGoodJPEG.begin() + 100),
         "unknown or damaged image: Premature end of JPEG file\n"},
        {"huge.jpg", JpegWithSizes(20000, 20000), "image of 20000x20000 pixels is out of range\n"},
        {"big.jpg", JpegWithSizes(8000, 8000), "image of 8000x8000 pixels cannot be held by "},
#else
        {"huffman.jpg", kJPEG, "JPEG images are not supported\n"},
#endif
        {"empty.png", Bytes(), "file of 0 bytes is empty or too large"},
    };
    // The log is read before each read so only that read's text is compared; the reason may be
    // just a prefix, where the rest is a decoder's own wording, but the message must be exactly
    // one line ending in a newline.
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
    // The same short colour table serves pixels that stay within it.
    std::string kBefore = Messages();
    // With all bits 0 every pixel indexes the one blue entry, so the read succeeds, gives 0, 0,
    // 255 red first, and logs nothing new.
    NiPixelDataPtr spOneColour = Read(Write("onecolour.bmp", OneColourBmp(0x00)));
    ASSERT_NE(spOneColour, nullptr);
    EXPECT_EQ(Bytes((*spOneColour)(7, 0), (*spOneColour)(7, 0) + 3), (Bytes{0, 0, 255}));
    EXPECT_EQ(Messages(), kBefore);

    // A missing file is refused with its own reason.
    EXPECT_EQ(Read(PathOf("missing.png")), nullptr);
    EXPECT_NE(Messages().find("\"" + PathOf("missing.png") + "\": cannot open the file\n"),
              std::string::npos);
}

// Serves one file from memory, as the pack archive hooks do.
class MemoryFile : public NiFile
{
public:
    // Takes its own bytes, so each created file reads from the start of ms_kServed.
    explicit MemoryFile(Bytes kBytes) : m_kBytes(std::move(kBytes)) {}
    operator bool() const override { return true; }
    unsigned int Read(void* pvBuffer, unsigned int uiBytes) override
    {
        // Reads at most what is left after the position; only reads move it, so it never passes
        // the size and the subtraction cannot wrap.
        std::size_t uiCount = std::min<std::size_t>(uiBytes, m_kBytes.size() - m_uiPos);
        std::memcpy(pvBuffer, m_kBytes.data() + m_uiPos, uiCount);
        m_uiPos += uiCount;
        return static_cast<unsigned int>(uiCount);
    }
    unsigned int GetFileSize() const override { return static_cast<unsigned int>(m_kBytes.size()); }

    static Bytes ms_kServed;
    static NiFile* Create(const char* pcName, OpenMode, unsigned int)
    {
        // Only "Data/Textures/Wall.png" exists; every other name gets null, and Access agrees.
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
    // Floor.png is unknown to the hooks, so Create returns null; Wall.png is created without
    // reading its pixels, which wait for LoadPixelDataFromFile.
    NiSourceTexturePtr spMissing = NiSourceTexture::Create("Data/Textures/Floor.png", kPrefs, false);
    NiSourceTexturePtr spTexture = NiSourceTexture::Create("Data/Textures/Wall.png", kPrefs, false);
    EXPECT_EQ(spMissing, nullptr);
    ASSERT_NE(spTexture, nullptr);
    EXPECT_EQ(spTexture->GetSourcePixelData(), nullptr);
    EXPECT_TRUE(spTexture->LoadPixelDataFromFile());
    // The hooks stay until the pixels are loaded; this fixture's TearDown leaves file hooks alone,
    // so they are reset here.
    NiFile::SetFileCreateFunc(nullptr);
    NiFile::SetFileAccessFunc(nullptr);
    ASSERT_NE(spTexture->GetSourcePixelData(), nullptr);
    EXPECT_EQ(spTexture->GetWidth(), 3u);
    // The preferences given at creation are kept.
    EXPECT_EQ(spTexture->GetFormatPreferences(), kPrefs);
}

TEST_F(NiImageConverterTest, SourceTexturesStreamByFileNameOrWithTheirPixels)
{
    NiTexture::FormatPrefs kPrefs(NiTexture::FormatPrefs::TRUE_COLOR_32, NiTexture::FormatPrefs::YES,
                                  NiTexture::FormatPrefs::SMOOTH);
    NiSourceTexturePtr spFile =
        NiSourceTexture::Create(Write("wall.png", Encode("png", 4)).c_str(), kPrefs, false);
    ASSERT_NE(spFile, nullptr);
    // The pixels are loaded, yet the loaded copy below holds none: a texture made from a file is
    // streamed by its name only.
    ASSERT_TRUE(spFile->LoadPixelDataFromFile());
    NiPixelDataPtr spPixels = new NiPixelData(2, 2, NiPixelFormat::RGB24);
    spPixels->GetPixels()[5] = 77;
    // A texture made from pixel data is streamed with them, so byte 5 comes back as 77.
    NiSourceTexturePtr spMemory = NiSourceTexture::Create(spPixels, kPrefs);
    ASSERT_NE(spMemory, nullptr);

    NiStream kSave;
    kSave.InsertObject(spFile);
    kSave.InsertObject(spMemory);
    NiStream kLoad;
    ASSERT_TRUE(SaveAndLoad(kSave, kLoad));
    auto* pkFile = NiDynamicCast(NiSourceTexture, kLoad.GetObjectAt(0));
    auto* pkMemory = NiDynamicCast(NiSourceTexture, kLoad.GetObjectAt(1));
    ASSERT_TRUE(pkFile && pkMemory);
    EXPECT_TRUE(pkFile->IsEqual(spFile));
    EXPECT_STREQ(pkFile->GetFilename(), spFile->GetFilename());
    EXPECT_EQ(pkFile->GetSourcePixelData(), nullptr);
    EXPECT_TRUE(pkMemory->IsEqual(spMemory));
    ASSERT_NE(pkMemory->GetSourcePixelData(), nullptr);
    EXPECT_EQ(pkMemory->GetSourcePixelData()->GetPixels()[5], 77);
    // Textures of the same type but with different sources compare unequal.
    EXPECT_FALSE(pkMemory->IsEqual(spFile));

    NiSourceTexturePtr spClone = NiDynamicCast(NiSourceTexture, spFile->Clone());
    ASSERT_NE(spClone, nullptr);
    EXPECT_TRUE(spClone->IsEqual(spFile));
    // The clone shares the original's loaded pixel data object.
    EXPECT_EQ(spClone->GetSourcePixelData(), spFile->GetSourcePixelData());
}
} // namespace
