#pragma once

#include "FindData.h"
#include "platform/TestExport.h"

#include <cstdint>

// Directory enumeration: the entries of one folder whose names match a pattern ('*' any run of characters,
// '?' one character, letter case not significant; "*.*" matches every name). "." and ".." come first when
// they match, then the other entries sorted without regard to letter case.
namespace korvo::platform
{
// The entry record (see FindData.h).
using FindData = korvo::FindData;

using FindHandle = void*;

inline FindHandle const INVALID_FIND_HANDLE = reinterpret_cast<FindHandle>(~std::uintptr_t{0});

// Starts an enumeration of pcPattern (a folder, a separator and the pattern) and fills kData with the
// first entry. Fails with ERR_PATH_NOT_FOUND when the folder does not exist and ERR_FILE_NOT_FOUND when
// nothing matches.
ZIVURI_TEST_API FindHandle FindFirstEntry(const char* pcPattern, FindData& kData);
// The next entry; false with ERR_NO_MORE_FILES after the last.
ZIVURI_TEST_API bool FindNextEntry(FindHandle hFind, FindData& kData);
ZIVURI_TEST_API bool FindCloseSearch(FindHandle hFind);

// Whether pcName matches pcPattern by the rules above.
ZIVURI_TEST_API bool MatchesPattern(const char* pcPattern, const char* pcName);
} // namespace korvo::platform
