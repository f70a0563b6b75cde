#pragma once

#include "platform/TestExport.h"

#include "platform/File.h"

#include <cstdint>

// Read-only views of whole files, for parsers that visit many small records spread over a large file.
namespace korvo::platform
{
// Maps the first uiSize bytes of an open file for reading. Null when the platform cannot map it (the
// caller then reads instead); the last error is set. The view stays valid until FileUnmapView, also after
// the handle has been closed. Bytes past the file's end at mapping time must not be touched.
ZIVURI_TEST_API const void* FileMapView(FileHandle hFile, std::uint64_t uiSize);
ZIVURI_TEST_API void FileUnmapView(const void* pvView, std::uint64_t uiSize);
// Asks the system to map a range of a view ahead of its use, in one request instead of one page fault
// per page. Only a hint: nothing is reported, and a platform may ignore it.
ZIVURI_TEST_API void FilePrefaultView(const void* pvView, std::uint64_t uiOffset, std::uint64_t uiSize);
// Asks the processor to bring the bytes at an offset of a view into its cache ahead of their use. Only a
// hint; the offset must lie inside the view.
inline void FilePrefetchView(const void* pvView, std::uint64_t uiOffset)
{
    __builtin_prefetch(static_cast<const unsigned char*>(pvView) + uiOffset);
}
} // namespace korvo::platform
