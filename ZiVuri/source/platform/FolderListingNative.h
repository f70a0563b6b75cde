#pragma once

#include "platform/FolderListing.h"

// The backend's half of a folder listing; the shared half checks the arguments and turns a failed
// allocation into ERR_NOT_ENOUGH_MEMORY.
namespace korvo::platform
{
// Reads the names of pcFolder (never null); null with the last error set when it cannot.
FolderListingHandle NativeFolderListingRead(const char* pcFolder);

// Whether the backend can answer for pcName (never null) from a listing; a name it would take apart or
// rewrite is asked about by name.
bool NativeFolderListingTakes(const char* pcName);

// Looks up a name the backend takes in a listing it read.
ListedName NativeFolderListingFind(FolderListingHandle hListing, const char* pcName,
                                   FileAttributeData& kData);

void NativeFolderListingFree(FolderListingHandle hListing);
} // namespace korvo::platform
