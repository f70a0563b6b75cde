#pragma once

#include "FileTime.h"
#include "platform/TestExport.h"

#include <cstdint>

// Questions and changes about files and folders by name: attributes and times, delete, copy, folder
// creation. Names are Windows names ('\' or '/', letter case not significant). Every failing call sets the
// thread's last error (platform/Error.h): a missing parent folder is ERR_PATH_NOT_FOUND, a missing last
// component ERR_FILE_NOT_FOUND.
namespace korvo::platform
{
enum FileAttributeBits : std::uint32_t
{
    ATTRIBUTE_READONLY = 0x1,
    ATTRIBUTE_HIDDEN = 0x2, // names that begin with '.'
    ATTRIBUTE_DIRECTORY = 0x10,
    ATTRIBUTE_ARCHIVE = 0x20, // every plain file
};

constexpr std::uint32_t INVALID_ATTRIBUTES = 0xFFFFFFFFu;

struct FileAttributeData
{
    std::uint32_t uiAttributes;
    FILETIME kCreationTime;
    FILETIME kLastAccessTime;
    FILETIME kLastWriteTime;
    std::uint32_t uiSizeHigh;
    std::uint32_t uiSizeLow;
};

// Attributes, times and size of a file or folder; false (output untouched) when it cannot be read.
ZIVURI_TEST_API bool FileGetAttributeData(const char* pcName, FileAttributeData& kData);
// The attribute bits alone; INVALID_ATTRIBUTES on failure.
ZIVURI_TEST_API std::uint32_t FileGetAttributes(const char* pcName);
// Sets the times that are not null; a creation time is kept where the file system cannot set it.
ZIVURI_TEST_API bool FileSetTimes(const char* pcName, const FILETIME* pkCreation,
                                  const FILETIME* pkLastAccess, const FILETIME* pkLastWrite);

// Deletes a file. A folder, a read-only file (ERR_ACCESS_DENIED) or a file held open without delete
// sharing (ERR_SHARING_VIOLATION) is not deleted.
ZIVURI_TEST_API bool FileDelete(const char* pcName);

// Copies contents, last-write time and read-only attribute of pcExisting to pcNew. With bFailIfExists an
// existing pcNew fails with ERR_FILE_EXISTS; a copy onto the source itself fails with
// ERR_SHARING_VIOLATION. A copy that fails part-way leaves no partial pcNew behind.
ZIVURI_TEST_API bool FileCopy(const char* pcExisting, const char* pcNew, bool bFailIfExists);

// Creates a folder and every missing folder above it; returns ERR_SUCCESS or the error code (also set as
// the last error). The name must be rooted (ERR_BAD_PATHNAME otherwise); an existing file or folder of
// that name gives ERR_ALREADY_EXISTS.
ZIVURI_TEST_API std::uint32_t FolderCreate(const char* pcPath);

// The process's current folder, against which relative names are opened, into pcOut of uiSize characters.
// Returns its length without the terminator; 0 on failure (ERROR_INSUFFICIENT_BUFFER when it does not fit).
ZIVURI_TEST_API std::uint32_t CurrentFolderGet(char* pcOut, std::uint32_t uiSize);
} // namespace korvo::platform
