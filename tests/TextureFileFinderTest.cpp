/*
 * Tests TextureFileFinder's static texture folder and its search for a texture name, first in the
 * archives PackFileManager has opened and then on disk. The fixture writes six small files into a
 * scratch folder, two of them under folders named CVS and .mayaSwatches. It keeps the folder's
 * normal form, so expected paths can be built by appending backslash-separated parts. Find runs a
 * fresh finder for each lookup and records Execute's result in m_bFound. TearDown closes every
 * pack file so an archive added by one test cannot answer lookups in the next.
 */
#include "TextureFileFinder.h"
#include "PackFileManager.h"
#include "Path.h"
#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"
#include "support/ZipWriter.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using korvo::PackFileManager;
using korvo::Path;
using korvo::TextureFileFinder;
using namespace korvo::test;

namespace
{
// Returns the normal form Path::MakeNice writes for a name into a Path::BUFFER_SIZE buffer; every
// expected path in these tests starts from such a string.
std::string Nice(const std::string& kName)
{
    char acNice[Path::BUFFER_SIZE];
    Path::MakeNice(acNice, sizeof(acNice), kName.c_str());
    return acNice;
}

class TextureFileFinderTest : public CapturingLoggerTest
{
protected:
    void SetUp() override
    {
        CapturingLoggerTest::SetUp();
        // Two Wall copies differ only in folder and case, so the search order decides which is
        // found; Floor exists only under CVS and .mayaSwatches; Roof lies three folders down.
        for (const char* pcName : {"Tex/Alpha/Wall.dds", "Tex/beta/WALL.DDS", "Tex/CVS/Floor.dds",
                                   "Tex/.mayaSwatches/Floor.dds", "Tex/Deep/Er/Er/Roof.TGA", "Tex/sky.dds"})
            m_kDir.Write(pcName, "texels");
        // The expected results are this normal form of the joined folder plus backslash-separated
        // parts, the same form SetTexturePath stores before adding its pattern.
        m_kTextures = Nice(m_kDir / "Tex");
    }

    void TearDown() override
    {
        // Pack files are global to PackFileManager, so an archive added in PackContentsComeFirst
        // would otherwise still be searched by later tests.
        PackFileManager::ClosePackFiles();
        CapturingLoggerTest::TearDown();
    }

    std::string Find(const char* pcTexture, unsigned int uiSize = Path::BUFFER_SIZE)
    {
        // Pre-filled with "untouched" so a test can tell a buffer Execute left alone from one it
        // emptied, as PackContentsComeFirst and MissingArgumentsAndSmallBuffersFindNothing do.
        char acOut[Path::BUFFER_SIZE] = "untouched";
        TextureFileFinder kFinder;
        // uiSize may be smaller than the real buffer, which lets a test check how Execute treats
        // an output too short for the path.
        m_bFound = kFinder.Execute(pcTexture, acOut, uiSize);
        return acOut;
    }

    ScratchFolder m_kDir;
    std::string m_kTextures; // the texture folder in normal form
    bool m_bFound = false;
};
} // namespace

TEST_F(TextureFileFinderTest, SetTexturePathMakesTheFolderAbsoluteAndAddsThePattern)
{
    const struct
    {
        std::string kPath;
        std::string kExpected;
        bool bExists;
    } akCases[] = {
        {m_kDir.Path() + "/TEX", m_kTextures + "\\*", true},
        {m_kDir.Path() + "/Tex/", m_kTextures + "\\*", true},
        {m_kDir.Path() + "/Tex/*", m_kTextures + "\\*", true},
        {m_kDir.Path() + "/Missing", Nice(m_kDir / "missing") + "\\*", false},
    };
    // The log is cleared for each case so only this SetTexturePath call's messages are compared; a
    // missing folder logs "does not exist" before the "Using TexturePath" line.
    for (const auto& kCase : akCases)
    {
        GetLogger().Clear();
        TextureFileFinder::SetTexturePath(kCase.kPath.c_str());
        EXPECT_EQ(TextureFileFinder::GetTexturePath(), kCase.kExpected);
        EXPECT_EQ(TextureFileFinder::GetTexturePath(), TextureFileFinder::ms_TexturePath);
        EXPECT_EQ(TextureFileFinder::ms_TexturePathExists, kCase.bExists) << kCase.kPath;
        std::vector<LogEntry> kExpected;
        if (!kCase.bExists)
            kExpected.push_back(Info(0, 2, "TEXTURE INFO: TexturePath does not exist\n"));
        kExpected.push_back(Info(0, 2, "TEXTURE INFO: Using TexturePath: " + kCase.kExpected + "\n"));
        EXPECT_EQ(GetEntries(), kExpected) << kCase.kPath;
    }
    // Handed back as it was given out, the folder stays what it was.
    TextureFileFinder::SetTexturePath(TextureFileFinder::GetTexturePath());
    // The stored value already ends in "\*", and setting it again leaves it unchanged: the pattern
    // is not added twice and the folder stays the missing one.
    EXPECT_EQ(TextureFileFinder::GetTexturePath(), Nice(m_kDir / "missing") + "\\*");

    // Without a folder: "..\Textures" beside the executable's folder.
    char acDefault[Path::BUFFER_SIZE] = "..\\Textures";
    // The expected default is computed with the same relative path made absolute, so the check
    // does not depend on where the executable runs.
    Path::MakeAbsolute(acDefault, sizeof(acDefault), nullptr);
    TextureFileFinder::SetTexturePath(nullptr);
    EXPECT_EQ(TextureFileFinder::GetTexturePath(), std::string(acDefault) + "\\*");
    // An empty string gives the same default as null.
    TextureFileFinder::SetTexturePath("");
    EXPECT_EQ(TextureFileFinder::GetTexturePath(), std::string(acDefault) + "\\*");
}

TEST_F(TextureFileFinderTest, TheDiskIsSearchedDepthFirstWithoutCase)
{
    // The search reads the static folder, so it must be set before any Find.
    TextureFileFinder::SetTexturePath((m_kDir / "Tex").c_str());
    const struct
    {
        const char* pcTexture;
        std::string kFound; // empty: not found
    } akCases[] = {
        {"wall.DDS", m_kTextures + "\\alpha\\Wall.dds"}, // alpha comes before beta
        {"roof.tga", m_kTextures + "\\deep\\er\\er\\Roof.TGA"},
        {"SKY.dds", m_kTextures + "\\sky.dds"},
        {"floor.dds", ""}, // only in folders that are never entered
        {"none.dds", ""},
    };
    for (const auto& kCase : akCases)
    {
        EXPECT_EQ(Find(kCase.pcTexture), kCase.kFound) << kCase.pcTexture;
        EXPECT_EQ(m_bFound, !kCase.kFound.empty()) << kCase.pcTexture;
    }
    // A file written after the earlier searches is still found, so each Execute reads the disk
    // rather than an older listing; Only.dds exists only under beta.
    m_kDir.Write("Tex/beta/Only.dds", "");
    EXPECT_EQ(Find("only.dds"), m_kTextures + "\\beta\\Only.dds");
}

TEST_F(TextureFileFinderTest, PackContentsComeFirst)
{
    ZipWriter kZip;
    kZip.AddStored("Maps/Wall.dds", "packed");
    kZip.AddStored("padding.bin", std::string(200, 'p'));
    // The archive sits in Game, so a packed entry is reported as that folder's normal form plus
    // the entry's lower-cased name.
    const std::string kArchive = m_kDir.Write("Game/a.kvf", kZip.Build());
    ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.c_str()));
    TextureFileFinder::SetTexturePath((m_kDir / "Tex").c_str());

    // WALL.dds also exists on disk under Tex\alpha, yet the packed copy is returned: archives are
    // asked before the folder.
    EXPECT_EQ(Find("WALL.dds"), Nice(m_kDir / "Game") + "\\maps\\wall.dds");
    EXPECT_TRUE(m_bFound);
    // A name the archive lacks falls back to the disk search.
    EXPECT_EQ(Find("sky.dds"), m_kTextures + "\\sky.dds");

    // With no texture folder only the archives are asked.
    TextureFileFinder::SetTexturePath((m_kDir / "Missing").c_str());
    EXPECT_EQ(Find("wall.dds"), Nice(m_kDir / "Game") + "\\maps\\wall.dds");
    // When nothing is found, the output buffer keeps its "untouched" contents.
    EXPECT_EQ(Find("sky.dds"), "untouched");
    EXPECT_FALSE(m_bFound);
}

TEST_F(TextureFileFinderTest, MissingArgumentsAndSmallBuffersFindNothing)
{
    TextureFileFinder::SetTexturePath((m_kDir / "Tex").c_str());
    TextureFileFinder kFinder;
    char acOut[8];
    // A null name, a null output or a zero size each makes Execute return false.
    EXPECT_FALSE(kFinder.Execute(nullptr, acOut, sizeof(acOut)));
    EXPECT_FALSE(kFinder.Execute("sky.dds", nullptr, 8));
    EXPECT_FALSE(kFinder.Execute("sky.dds", acOut, 0));
    // sky.dds exists, but its full path cannot fit 8 characters, so Execute returns false and
    // leaves an empty string.
    EXPECT_EQ(Find("sky.dds", 8), "");
    EXPECT_FALSE(m_bFound);
}
