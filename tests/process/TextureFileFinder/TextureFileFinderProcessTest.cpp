/*
 * Checks that a TextureFileFinder finds entries of a registered pack archive whatever their case,
 * naming each under the archive's folder, while a file lying only on disk is not found and nothing
 * is logged.
 */
#include "PackFileManager.h"
#include "Path.h"
#include "TextureFileFinder.h"
#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>
#include <string>

using korvo::PackFileManager;
using korvo::Path;
using korvo::TextureFileFinder;
using namespace korvo::test;

class TextureFileFinderBeforeSetUpTest : public CapturingLoggerTest
{
};

TEST_F(TextureFileFinderBeforeSetUpTest, OnlyPackContentsAreFound)
{
    ScratchFolder kDir;
    kDir.Write("Textures/disk.dds", "on disk");
    ZipWriter kZip;
    kZip.AddStored("packed.dds", "in an archive");
    kZip.AddStored("padding.bin", std::string(200, 'p'));
    ASSERT_TRUE(PackFileManager::AddPackFile(kDir.Write("a.kvf", kZip.Build()).c_str()));
    // Drops what registering the archive logged, so the empty check at the end covers only the
    // finder's calls.
    GetLogger().Clear();

    EXPECT_STREQ(TextureFileFinder::GetTexturePath(), "..\\Textures");
    TextureFileFinder kFinder;
    char acOut[Path::BUFFER_SIZE];
    EXPECT_TRUE(kFinder.Execute("PACKED.dds", acOut, sizeof(acOut)));
    char acKey[Path::BUFFER_SIZE];
    // The expected name is the archive's folder joined with the entry's own lower-case name, in
    // Path::MakeNice form, although the query was upper-case.
    Path::MakeNice(acKey, sizeof(acKey), (kDir.Path() + "/packed.dds").c_str());
    EXPECT_STREQ(acOut, acKey);
    EXPECT_FALSE(kFinder.Execute("disk.dds", acOut, sizeof(acOut)));
    EXPECT_TRUE(GetEntries().empty()); // no search of the disk was even tried
    // The pack registry is reached through static calls, so the archive is closed here to keep it
    // from outliving this test.
    PackFileManager::ClosePackFiles();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
