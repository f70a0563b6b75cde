/*
 * Checks arguments, then hands each call to the backend inside CatchOutOfMemory with the value to
 * return if allocation fails: null from a read, AskByName from a lookup.
 */
#include "platform/FolderListing.h"

#include "platform/Error.h"
#include "platform/FolderListingNative.h"
#include "platform/OutOfMemory.h"

namespace korvo::platform
{
FolderListingHandle FolderListingRead(const char* pcFolder)
{
    if (!pcFolder)
    {
        ErrorSetLast(ERR_INVALID_PARAMETER);
        return nullptr;
    }
    return CatchOutOfMemory(FolderListingHandle{nullptr}, [&] { return NativeFolderListingRead(pcFolder); });
}

ListedName FolderListingFind(FolderListingHandle hListing, const char* pcName, FileAttributeData& kData)
{
    // A null listing or a name the backend won't take answers AskByName, sending the caller to
    // FileGetAttributeData instead.
    if (!hListing || !pcName || !NativeFolderListingTakes(pcName))
        return ListedName::AskByName;
    return CatchOutOfMemory(ListedName::AskByName,
                            [&] { return NativeFolderListingFind(hListing, pcName, kData); });
}

void FolderListingClose(FolderListingHandle hListing)
{
    NativeFolderListingFree(hListing);
}
} // namespace korvo::platform
