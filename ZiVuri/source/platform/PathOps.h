#pragma once

#include "platform/TestExport.h"

#include <cstdint>

// String operations on Windows path names, the same on every platform: '\' and '/' both separate, results
// use '\'. A name is rooted when it has a drive ("X:") or begins with a separator; "\\server\share" is a
// network root that '..' cannot climb out of. Buffers hold PATH_BUFFER_SIZE characters including the
// terminator; a result that would not fit fails with ERR_FILENAME_EXCED_RANGE and leaves the output as
// it was.
namespace korvo::platform
{
constexpr std::uint32_t PATH_BUFFER_SIZE = 260;

// Removes '.' components, '..' components with the component before them, and doubled separators; a
// '..' at the root is dropped, a leading '..' of a relative name is kept. A trailing separator is kept; a
// bare drive gets one ("c:" gives "c:\"); a relative name that reduces to nothing gives ".". pDst may be
// pSrc.
ZIVURI_TEST_API bool CanonicalizePath(char* pcDst, const char* pcSrc);
ZIVURI_TEST_API bool CanonicalizePath(wchar_t* pwcDst, const wchar_t* pwcSrc);

// Appends pMore to pPath with exactly one separator between them and canonicalises the result. A rooted
// pMore that has a drive or is a network name replaces pPath; leading separators of any other pMore are
// dropped.
ZIVURI_TEST_API bool AppendPath(char* pcPath, const char* pcMore);
ZIVURI_TEST_API bool AppendPath(wchar_t* pwcPath, const wchar_t* pwcMore);

// The relative name that leads from pFrom (a folder, or a file when bFromIsFolder is false, whose folder
// is taken) to pTo: "." when they name the same folder, ".\x" inside it, "..\x" above it. Components
// compare without regard to letter case; names on different roots fail with ERR_NOT_SAME_DEVICE.
ZIVURI_TEST_API bool RelativePathTo(char* pcOut, const char* pcFrom, bool bFromIsFolder, const char* pcTo);
ZIVURI_TEST_API bool RelativePathTo(wchar_t* pwcOut, const wchar_t* pwcFrom, bool bFromIsFolder,
                                    const wchar_t* pwcTo);

// Converts a name from the system's multi-byte form (UTF-8 here) into pwcOut of uiSize characters. Returns
// the characters written without the terminator; 0 with ERR_INSUFFICIENT_BUFFER when it does not fit or
// ERR_NO_UNICODE_TRANSLATION when it is not valid text.
ZIVURI_TEST_API std::uint32_t WidenPath(wchar_t* pwcOut, std::uint32_t uiSize, const char* pcIn);

// True when the name has a drive or begins with a separator.
ZIVURI_TEST_API bool IsRootedPath(const char* pcPath);
ZIVURI_TEST_API bool IsRootedPath(const wchar_t* pwcPath);
} // namespace korvo::platform
