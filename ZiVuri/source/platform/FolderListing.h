#pragma once

#include "platform/FileSystem.h"
#include "platform/TestExport.h"

// The names in one folder, read at once: looking up many names in the same folder (the loose files beside a
// pack archive, most of which do not exist) then costs one read of the folder instead of one search of the
// disk per name. Names are Windows names ('\' or '/', letter case not significant).
namespace korvo::platform
{
using FolderListingHandle = void*;

// What a listing knows about one name in its folder.
enum class ListedName
{
    Absent,   // nothing of that name lies in the folder
    Found,    // the name exists; its attributes came with the answer
    AskByName // the listing cannot tell: ask FileGetAttributeData about the folder and the name joined
};

// Reads the names of pcFolder. Null when it cannot be read, with the last error ERR_PATH_NOT_FOUND when the
// folder does not exist or is not a folder (no name lies in it), another code when the system does not let
// it be listed (ERR_NOT_ENOUGH_MEMORY, ERR_ACCESS_DENIED, ...: names must then be asked about one by one).
ZIVURI_TEST_API FolderListingHandle FolderListingRead(const char* pcFolder);

// Looks up one name (a single component, no separator) as FileGetAttributeData finds pcFolder\pcName:
// without regard to letter case, kData then filled exactly as that call fills it.
ZIVURI_TEST_API ListedName FolderListingFind(FolderListingHandle hListing, const char* pcName,
                                             FileAttributeData& kData);

ZIVURI_TEST_API void FolderListingClose(FolderListingHandle hListing);
} // namespace korvo::platform
