/*
 * Writes extracted files and folders below a root folder through the library's file layer. Each
 * write first makes sure its parent folders exist through EnsureFolder, which remembers every
 * folder it has found or made, so later entries in the same folder skip the disk check. Library
 * messages are forgotten before each file-layer call and taken after a failure, so a reason gives
 * the system's account when there is one and a fixed phrase otherwise.
 */
#include "OutputFolder.h"

#include "DiskPath.h"

#include <ZiVuri/File.h>

namespace korvo::kvpack
{
namespace
{
constexpr std::uint32_t ATTRIBUTE_FOLDER = 0x10;

// 0: missing, 1: a folder, 2: something else.
int FolderState(const std::string& kName)
{
    // Any failure to read the attributes counts as missing.
    std::uint32_t uiAttributes = 0;
    FILETIME kCreation, kAccess, kWrite;
    if (File::GetFileInformation(kName.c_str(), uiAttributes, kCreation, kAccess, kWrite) != File::RV_OK)
        return 0;
    return (uiAttributes & ATTRIBUTE_FOLDER) != 0 ? 1 : 2;
}
} // namespace

OutputFolder::OutputFolder(const std::string& kRoot, LibraryMessages& kMessages)
    : m_kRoot(kRoot), m_kMessages(kMessages)
{
}

bool OutputFolder::Prepare(std::string& kReason)
{
    return EnsureFolder(m_kRoot, kReason);
}

bool OutputFolder::WriteFile(const std::vector<std::string>& kComponents, const unsigned char* pucData,
                             std::uint32_t uiSize, std::string& kReason)
{
    // All components but the last name folders; a one-component name has no parents and is written
    // straight into the root.
    const std::vector<std::string> kParents(kComponents.begin(), kComponents.end() - 1);
    if (!kParents.empty() && !EnsureFolder(DiskPath::Join(m_kRoot, kParents), kReason))
        return false;
    const std::string kName = DiskPath::Join(m_kRoot, kComponents);
    // An existing folder under the file's name is refused with its own reason, while an existing
    // file is replaced by the create-always mode.
    if (FolderState(kName) == 1)
    {
        kReason = "a folder of that name exists";
        return false;
    }
    m_kMessages.Forget();
    NiPointer<File> spFile = File::OpenFile(kName.c_str(), File::ACCESS_WRITE, File::OM_CREATE_ALWAYS,
                                            File::OF_SEQUENTIAL, nullptr);
    if (!spFile)
    {
        kReason = TakeReason("cannot be created");
        return false;
    }
    // An empty entry skips Write and leaves a zero-length file.
    if (uiSize != 0 && spFile->Write(uiSize, pucData) != File::RV_OK)
    {
        kReason = TakeReason("cannot be written");
        return false;
    }
    return true;
}

bool OutputFolder::MakeFolder(const std::vector<std::string>& kComponents, std::string& kReason)
{
    return EnsureFolder(DiskPath::Join(m_kRoot, kComponents), kReason);
}

bool OutputFolder::EnsureFolder(const std::string& kFolder, std::string& kReason)
{
    // Folders already found or made are not checked on disk again.
    if (m_kKnownFolders.count(kFolder) != 0)
        return true;
    const int iState = FolderState(kFolder);
    if (iState == 2)
    {
        kReason = "'" + kFolder + "' is not a folder";
        return false;
    }
    if (iState == 0)
    {
        m_kMessages.Forget();
        // Makes every missing folder above it too.
        if (File::CreateFolder(kFolder.c_str()) != File::RV_OK)
        {
            kReason = "folder '" + kFolder + "' cannot be created: " + TakeReason("unknown error");
            return false;
        }
    }
    // Remembered whether it already existed or was just created.
    m_kKnownFolders.insert(kFolder);
    return true;
}

std::string OutputFolder::TakeReason(const char* pcDefault)
{
    // The library's reasons win; pcDefault is used only when the library reported none.
    std::string kReason = m_kMessages.TakeReason();
    return kReason.empty() ? std::string(pcDefault) : kReason;
}
} // namespace korvo::kvpack
