#pragma once

#include "platform/TestExport.h"

#include <cstdint>

// The one way from a library file name (a Windows name: '\' or '/', letter case not significant) to the
// name the system opens. Whatever opens files by name outside this layer (the engine's files and logs)
// asks here first.
namespace korvo::platform
{
// Copies to pcBuffer (uiSize bytes with the terminator) the name under which the system finds pcName:
// the existing file or folder whatever the case it is written in, or, when only the last component is
// missing, the found folder followed by that component as given, ready to be created. False, with the
// last error set, when a folder on the way is missing (ERR_PATH_NOT_FOUND), the system refuses to
// look, the name does not fit (ERR_FILENAME_EXCED_RANGE) or memory runs out (ERR_NOT_ENOUGH_MEMORY).
ZIVURI_TEST_API bool DiskNameGet(const char* pcName, char* pcBuffer, std::uint32_t uiSize);
} // namespace korvo::platform
