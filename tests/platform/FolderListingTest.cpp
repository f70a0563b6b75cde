/*
 * Tests folder listings: FolderListingRead reads one folder into a handle, FolderListingFind
 * answers for a single name, and FolderListingClose frees the handle. The answer is Found, Absent,
 * or AskByName when the listing cannot decide from that folder's entries. Each Found answer is
 * compared with what FileGetAttributeData reports for the same path. Missing folders and null
 * input are checked against the last error.
 */
#include "platform/FolderListing.h"
#include "platform/Error.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvo::platform;

namespace
{
// Owns one listing handle for a test's scope and closes it on destruction. Copying is deleted so
// that the handle is closed exactly once.
class FolderListing
{
public:
    explicit FolderListing(const std::string& kFolder) : m_hListing(FolderListingRead(kFolder.c_str())) {}
    ~FolderListing() { FolderListingClose(m_hListing); }
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    FolderListingHandle Get() const { return m_hListing; }

private:
    FolderListingHandle m_hListing;
};
} // namespace

// A listing answers for a name what a search of the disk for the folder and the name joined answers.
TEST(PlatformFolderListing, FindsNamesAsTheDiskDoes)
{
    ScratchFolder kFolder;
    kFolder.Write("Data/Wall.DDS", "wall");
    kFolder.MakeFolder("Data/Sub");
    // The folder is named "DATA", with backslashes and a trailing separator, though it was created
    // as "Data"; the listing must still find it.
    const FolderListing kListing(kFolder.Path() + "\\DATA\\");
    ASSERT_NE(kListing.Get(), nullptr);

    // A prefix such as "wall.dd" is Absent, not Found. ".", "..", the empty name and a name
    // holding a separator are not single entries of the folder, so they give AskByName.
    const struct
    {
        const char* pcName;
        ListedName eAnswer;
    } akCases[] = {
        {"wall.dds", ListedName::Found},     {"WALL.dds", ListedName::Found},
        {"sub", ListedName::Found},          {"wall.dd", ListedName::Absent},
        {"missing.txt", ListedName::Absent}, {".", ListedName::AskByName},
        {"..", ListedName::AskByName},       {"", ListedName::AskByName},
        {"sub\\x", ListedName::AskByName},
    };
    for (const auto& kCase : akCases)
    {
        FileAttributeData kListed{};
        ASSERT_EQ(FolderListingFind(kListing.Get(), kCase.pcName, kListed), kCase.eAnswer) << kCase.pcName;
        // Only a Found answer fills kListed, so only those cases are compared with the disk.
        if (kCase.eAnswer != ListedName::Found)
            continue;
        FileAttributeData kSearched{};
        // The disk is asked through another spelling, forward slashes and "data", so both routes
        // must resolve the same entry.
        ASSERT_TRUE(FileGetAttributeData((kFolder.Path() + "/data/" + kCase.pcName).c_str(), kSearched));
        EXPECT_EQ(kListed.uiAttributes, kSearched.uiAttributes) << kCase.pcName;
        EXPECT_EQ(FileTimeToUInt64(kListed.kLastWriteTime), FileTimeToUInt64(kSearched.kLastWriteTime));
        EXPECT_EQ(kListed.uiSizeLow, kSearched.uiSizeLow);
    }
}

// A folder that is not there holds no name; the caller learns it from the error, and no listing is made.
TEST(PlatformFolderListing, MissingFoldersHoldNothing)
{
    ScratchFolder kFolder;
    kFolder.Write("file.txt", "a file");
    for (const std::string& kMissing :
         {kFolder / "missing", kFolder / "missing/deeper", kFolder / "file.txt"})
    {
        // The error is reset so that the following check sees only the error set by this read.
        ErrorSetLast(ERR_SUCCESS);
        // A regular file given as the folder fails the same way as a folder that does not exist.
        EXPECT_EQ(FolderListingRead(kMissing.c_str()), nullptr) << kMissing;
        EXPECT_EQ(ErrorGetLast(), ERR_PATH_NOT_FOUND) << kMissing;
    }
    EXPECT_EQ(FolderListingRead(nullptr), nullptr);
    EXPECT_EQ(ErrorGetLast(), ERR_INVALID_PARAMETER);
    FileAttributeData kData{};
    // A null handle answers AskByName, so a caller without a listing falls back to asking the
    // disk. Closing a null handle is accepted too.
    EXPECT_EQ(FolderListingFind(nullptr, "file.txt", kData), ListedName::AskByName);
    FolderListingClose(nullptr);
}
