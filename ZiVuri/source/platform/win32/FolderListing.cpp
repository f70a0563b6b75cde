#include "platform/FolderListingNative.h"

#include "platform/AsciiNames.h"
#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

namespace korvo::platform
{
namespace
{
// The folder's long and short names in lower case. The system compares names with its own case table,
// which agrees with ASCII folding only for ASCII names: a listing holding any other name cannot say that
// a name is absent.
struct Listing
{
    std::string kFolder;
    std::unordered_set<std::string> kLowerNames;
    bool bAsciiOnly = true;
};

FolderListingHandle Fail(std::uint32_t uiError)
{
    ErrorSetLast(uiError);
    return nullptr;
}

std::string Lower(const char* pcName)
{
    std::string kLower(pcName);
    for (char& c : kLower)
        c = LowerAscii(c);
    return kLower;
}

bool IsAscii(const char* pcName)
{
    for (const char* pc = pcName; *pc; ++pc)
    {
        if (static_cast<unsigned char>(*pc) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// A name the system looks up as it is written: printable ASCII, no character it refuses or reads as a
// pattern or a stream, no trailing dot or blank (which it drops), not '.' or '..'.
bool NativeFolderListingTakes(const char* pcName)
{
    const std::size_t uiLength = std::strlen(pcName);
    if (uiLength == 0 || pcName[uiLength - 1] == '.' || pcName[uiLength - 1] == ' ')
        return false;
    for (const char* pc = pcName; *pc; ++pc)
    {
        const auto c = static_cast<unsigned char>(*pc);
        if (c < 0x20 || c >= 0x7F || std::strchr("<>:\"/\\|?*", c))
            return false;
    }
    return true;
}

FolderListingHandle NativeFolderListingRead(const char* pcFolder)
{
    std::unique_ptr<Listing> spListing(new Listing);
    spListing->kFolder = pcFolder;
    const char cLast = spListing->kFolder.empty() ? '\0' : spListing->kFolder.back();
    if (cLast != '\\' && cLast != '/')
        spListing->kFolder += '\\';
    const std::string kPattern = spListing->kFolder + '*';
    WIN32_FIND_DATAA kData;
    const HANDLE hFind = ::FindFirstFileA(kPattern.c_str(), &kData);
    if (hFind == INVALID_HANDLE_VALUE)
    {
        // Nothing to list (a folder that is missing, a file, a name the system refuses): no name lies there.
        const DWORD uiError = ::GetLastError();
        if (uiError == ERR_FILE_NOT_FOUND || uiError == ERR_PATH_NOT_FOUND || uiError == ERR_DIRECTORY ||
            uiError == ERR_INVALID_NAME)
            return Fail(ERR_PATH_NOT_FOUND);
        return Fail(uiError);
    }
    const std::unique_ptr<void, BOOL(WINAPI*)(HANDLE)> spFind(hFind, ::FindClose);
    do
    {
        spListing->bAsciiOnly = spListing->bAsciiOnly && IsAscii(kData.cFileName);
        spListing->kLowerNames.insert(Lower(kData.cFileName));
        if (kData.cAlternateFileName[0])
            spListing->kLowerNames.insert(Lower(kData.cAlternateFileName));
    } while (::FindNextFileA(hFind, &kData));
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        return Fail(::GetLastError());
    return spListing.release();
}

ListedName NativeFolderListingFind(FolderListingHandle hListing, const char* pcName, FileAttributeData& kData)
{
    const Listing& kListing = *static_cast<const Listing*>(hListing);
    if (kListing.kLowerNames.count(Lower(pcName)) == 0)
        return kListing.bAsciiOnly ? ListedName::Absent : ListedName::AskByName;
    // The system's own description of the name, as a search for it alone gives it.
    if (!FileGetAttributeData((kListing.kFolder + pcName).c_str(), kData))
        return ListedName::AskByName;
    return ListedName::Found;
}
void NativeFolderListingFree(FolderListingHandle hListing)
{
    delete static_cast<Listing*>(hListing);
}
} // namespace korvo::platform
