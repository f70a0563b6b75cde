/*
 * Checks that names in the engine's form, with backslashes and any letter case, reach real files
 * in a scratch folder through NiFile, PackFileManager and TextureFileFinder. SetUp writes the one
 * texture and starts PackFileManager. TearDown shuts it down and resets the NiFile create and
 * access hooks to nullptr before the logger fixture's own teardown.
 */
#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"

#include <NiFile.h>
#include <PackFileManager.h>
#include <Path.h>
#include <TextureFileFinder.h>

#include <gtest/gtest.h>

#include <string>

using namespace korvo;
using namespace korvo::test;

namespace
{
std::string Nice(const std::string& kName)
{
    char acNice[Path::BUFFER_SIZE];
    // MakeNice writes into a fixed buffer of Path::BUFFER_SIZE bytes, which is then copied into
    // the returned string.
    Path::MakeNice(acNice, sizeof(acNice), kName.c_str());
    return acNice;
}

std::string ReadAll(NiFile& kFile)
{
    std::string kText(kFile.GetFileSize(), '\0');
    // The string is sized to GetFileSize, then cut to what Read returned, so a short read leaves
    // no trailing zeros.
    kText.resize(kFile.Read(kText.data(), static_cast<unsigned int>(kText.size())));
    return kText;
}

// The engine's files reach the disk by the library's names: backslashes, any letter case.
class EngineFileNamesTest : public CapturingLoggerTest
{
protected:
    void SetUp() override
    {
        CapturingLoggerTest::SetUp();
        m_kFolder.Write("Data/Textures/Wall.DDS", "texels");
        ASSERT_TRUE(PackFileManager::Startup());
    }

    void TearDown() override
    {
        PackFileManager::Shutdown();
        NiFile::SetFileCreateFunc(nullptr);
        NiFile::SetFileAccessFunc(nullptr);
        CapturingLoggerTest::TearDown();
    }

    // Reads the file through every road the engine and the library offer for a loose file.
    void ExpectReadable(const std::string& kName)
    {
        SCOPED_TRACE(kName);
        EXPECT_TRUE(NiFile::Access(kName.c_str(), NiFile::READ_ONLY));
        NiFile* pkFile = NiFile::GetFile(kName.c_str(), NiFile::READ_ONLY);
        ASSERT_NE(pkFile, nullptr);
        EXPECT_EQ(ReadAll(*pkFile), "texels");
        delete pkFile;
        NiFile kPlain(kName.c_str(), NiFile::READ_ONLY);
        ASSERT_TRUE(kPlain);
        EXPECT_EQ(ReadAll(kPlain), "texels");
        NiPointer<MemoryStream> spStream = PackFileManager::LoadFileToMemory(kName.c_str());
        ASSERT_TRUE(spStream);
        // The expected text is built with length 7, so the stream must hold the six letters and a
        // zero byte after them.
        EXPECT_EQ(std::string(spStream->GetBuffer(), spStream->GetSize()), std::string("texels", 7));
    }

    ScratchFolder m_kFolder;
};
} // namespace

TEST_F(EngineFileNamesTest, LooseFilesOpenByTheirNormalForm)
{
    ExpectReadable(Nice(m_kFolder / "Data/Textures/Wall.DDS"));
    // Built by hand, with backslashes and a letter case unlike the file's on disk.
    ExpectReadable(m_kFolder.Path() + "\\DATA\\textures\\wall.dds");
    const std::string kMissing = Nice(m_kFolder / "Data/Textures/Floor.DDS");
    EXPECT_FALSE(NiFile::Access(kMissing.c_str(), NiFile::READ_ONLY));
    EXPECT_EQ(NiFile::GetFile(kMissing.c_str(), NiFile::READ_ONLY), nullptr);
    EXPECT_FALSE(PackFileManager::LoadFileToMemory(kMissing.c_str()));
}

TEST_F(EngineFileNamesTest, TheTextureFinderAnswerOpens)
{
    TextureFileFinder::SetTexturePath((m_kFolder / "Data/Textures").c_str());
    char acFound[Path::BUFFER_SIZE];
    TextureFileFinder kFinder;
    // The finder writes the path it found for wall.dds into acFound, and that path must then open
    // every way as well.
    ASSERT_TRUE(kFinder.Execute("wall.dds", acFound, sizeof(acFound)));
    ExpectReadable(acFound);
}

TEST_F(EngineFileNamesTest, FilesAreWrittenIntoFoldersOfAnyCase)
{
    const std::string kName = Nice(m_kFolder / "Data/Textures/New.txt");
    EXPECT_TRUE(NiFile::DefaultFileAccessFunc(kName.c_str(), NiFile::WRITE_ONLY));
    NiFile* pkFile = NiFile::GetFile(kName.c_str(), NiFile::WRITE_ONLY);
    ASSERT_NE(pkFile, nullptr);
    EXPECT_EQ(pkFile->Write("made", 4), 4u);
    delete pkFile;
    // Written through the normal form of the name and read back from the folder as new.txt.
    EXPECT_EQ(m_kFolder.Read("Data/Textures/new.txt"), "made");

    const std::string kNoFolder = Nice(m_kFolder / "Data/Missing/New.txt");
    // A folder that does not exist is not made: both the access check and the open refuse.
    EXPECT_FALSE(NiFile::DefaultFileAccessFunc(kNoFolder.c_str(), NiFile::WRITE_ONLY));
    EXPECT_EQ(NiFile::GetFile(kNoFolder.c_str(), NiFile::WRITE_ONLY), nullptr);
}
