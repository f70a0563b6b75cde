/*
 * Checks that Path resolves a shared library's own file even when the loader found it by a
 * relative name. The probe's address serves as its module handle, and the current folder is moved
 * to the root first, so a name built from the current folder would differ. Both the narrow and the
 * wide GetModulePath must give the probe's full path, and MakeAbsolute must resolve a backslashed
 * relative name against the probe's folder, compared after both go through MakeNice.
 */
#include "support/CapturingLogger.h"

#include <Path.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace korvo;
using namespace korvo::test;

// Defined in the probe library this test is linked with.
const void* ModulePathProbeAddress();

namespace
{
class ModulePathTest : public CapturingLoggerTest
{
};

TEST_F(ModulePathTest, AModuleLoadedByARelativeNameIsNamedByItsFile)
{
    // The loader found the probe as "./libZiVuriModulePathProbe.so" in the folder the test started in.
    const std::filesystem::path kProbe = std::filesystem::current_path() / "libZiVuriModulePathProbe.so";
    ASSERT_TRUE(std::filesystem::exists(kProbe));
    const std::filesystem::path kOldFolder = std::filesystem::current_path();
    // From the root, a path built from the current folder would no longer match kProbe.
    std::filesystem::current_path(kOldFolder.root_path());
    // An address inside the probe stands as its module handle.
    HINSTANCE hProbe = const_cast<void*>(ModulePathProbeAddress());

    char acName[Path::BUFFER_SIZE];
    ASSERT_NE(Path::GetModulePath(acName, sizeof(acName), hProbe), nullptr);
    EXPECT_EQ(std::filesystem::path(acName), kProbe);
    wchar_t awcName[Path::BUFFER_SIZE];
    ASSERT_NE(Path::GetModulePath(awcName, Path::BUFFER_SIZE, hProbe), nullptr);
    EXPECT_EQ(std::filesystem::path(awcName), kProbe);

    // Relative names are taken from the module's folder, not from the executable's.
    char acRelative[Path::BUFFER_SIZE] = "data\\x.txt";
    ASSERT_NE(Path::MakeAbsolute(acRelative, sizeof(acRelative), hProbe), nullptr);
    char acExpected[Path::BUFFER_SIZE];
    Path::MakeNice(acExpected, sizeof(acExpected), (kOldFolder / "data/x.txt").string().c_str());
    EXPECT_STREQ(acRelative, acExpected);
    // No warnings or errors are logged along the way.
    EXPECT_TRUE(GetEntries().empty());
    std::filesystem::current_path(kOldFolder);
}
} // namespace
