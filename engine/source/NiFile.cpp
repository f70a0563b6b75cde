/*
 * Binary file access over the C stdio stream, plus three replaceable hooks. The hooks create
 * files, check access, and map a name to a disk name. Each hook is held atomically, and passing
 * null restores its default. GetFile and Access go through the hooks, and opening a file or
 * checking access first maps the name through GetDiskName. A file whose stream failed to open
 * reports false and is discarded by GetFile.
 */
#include "NiFile.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>

const int NiFile::ms_iSeekSet = SEEK_SET;
const int NiFile::ms_iSeekCur = SEEK_CUR;
const int NiFile::ms_iSeekEnd = SEEK_END;

// Atomic storage lets a hook be swapped while other threads load it.
std::atomic<NiFile::FILECREATEFUNC> NiFile::ms_pfnFileCreateFunc{&NiFile::DefaultFileCreateFunc};
std::atomic<NiFile::FILEACCESSFUNC> NiFile::ms_pfnFileAccessFunc{&NiFile::DefaultFileAccessFunc};
std::atomic<NiFile::DISKNAMEFUNC> NiFile::ms_pfnDiskNameFunc{&NiFile::DefaultDiskNameFunc};

namespace
{
// Out of memory is a failed query, like any other the file system answers with an error.
bool IsFolder(const char* pcDiskName)
{
    try
    {
        std::error_code kError;
        return std::filesystem::is_directory(pcDiskName, kError);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// A file to be written may be created when its folder exists.
bool MayBeWritten(const char* pcDiskName)
{
    // A path that exists but is not a regular file is refused. A bare file name has no folder, so
    // it counts as writable.
    try
    {
        std::error_code kError;
        const std::filesystem::path kPath(pcDiskName);
        if (std::filesystem::is_regular_file(kPath, kError))
            return true;
        if (std::filesystem::exists(kPath, kError))
            return false;
        const std::filesystem::path kFolder = kPath.parent_path();
        return kFolder.empty() || std::filesystem::is_directory(kFolder, kError);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool IsFile(const char* pcDiskName)
{
    try
    {
        std::error_code kError;
        return std::filesystem::is_regular_file(pcDiskName, kError);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Each mode opens in binary. Any other value gives null, which makes the constructor leave the
// file closed.
const char* ModeText(NiFile::OpenMode eMode)
{
    switch (eMode)
    {
    case NiFile::READ_ONLY:
        return "rb";
    case NiFile::WRITE_ONLY:
        return "wb";
    case NiFile::APPEND_ONLY:
        return "ab";
    }
    return nullptr;
}
} // namespace

NiFile::NiFile() = default;

// Folders are refused, so a folder name never yields an open stream. A buffer size of 0 means
// unbuffered. If setvbuf rejects the size, full buffering with BUFSIZ is used instead.
NiFile::NiFile(const char* pcName, OpenMode eMode, unsigned int uiBufferSize) : m_eMode(eMode)
{
    const char* pcMode = ModeText(eMode);
    char acDiskName[MAX_DISK_NAME];
    if (!pcMode || !GetDiskName(pcName, acDiskName, sizeof(acDiskName)) || IsFolder(acDiskName))
        return;
    m_pkFile = std::fopen(acDiskName, pcMode);
    if (m_pkFile && std::setvbuf(m_pkFile, nullptr, uiBufferSize ? _IOFBF : _IONBF, uiBufferSize) != 0)
        std::setvbuf(m_pkFile, nullptr, _IOFBF, BUFSIZ);
}

NiFile::~NiFile()
{
    if (m_pkFile)
        std::fclose(m_pkFile);
}

NiFile::operator bool() const
{
    return m_pkFile != nullptr;
}

// Reading works only in read mode, and writing only in write or append mode; otherwise 0 bytes are
// reported.
unsigned int NiFile::Read(void* pvBuffer, unsigned int uiBytes)
{
    if (!m_pkFile || m_eMode != READ_ONLY || !pvBuffer)
        return 0;
    return static_cast<unsigned int>(std::fread(pvBuffer, 1, uiBytes, m_pkFile));
}

unsigned int NiFile::Write(const void* pvBuffer, unsigned int uiBytes)
{
    if (!m_pkFile || m_eMode == READ_ONLY || !pvBuffer)
        return 0;
    return static_cast<unsigned int>(std::fwrite(pvBuffer, 1, uiBytes, m_pkFile));
}

// Only the three standard origins are passed on to fseek.
bool NiFile::Seek(int iOffset, int iWhence)
{
    if (!m_pkFile || (iWhence != ms_iSeekSet && iWhence != ms_iSeekCur && iWhence != ms_iSeekEnd))
        return false;
    return std::fseek(m_pkFile, iOffset, iWhence) == 0;
}

unsigned int NiFile::GetFileSize() const
{
    if (!m_pkFile)
        return 0;
    // Written bytes may still sit in the buffer.
    if (m_eMode != READ_ONLY)
        std::fflush(m_pkFile);
    // The current position is saved, the end is measured, and then the position is restored. If a
    // query fails, the size is reported as 0.
    long lPosition = std::ftell(m_pkFile);
    if (lPosition < 0 || std::fseek(m_pkFile, 0, SEEK_END) != 0)
        return 0;
    long lSize = std::ftell(m_pkFile);
    std::fseek(m_pkFile, lPosition, SEEK_SET);
    return lSize < 0 ? 0 : static_cast<unsigned int>(lSize);
}

// A file that the hook made but could not open is deleted, so callers get either null or an open
// file.
NiFile* NiFile::GetFile(const char* pcName, OpenMode eMode, unsigned int uiBufferSize)
{
    NiFile* pkFile = GetFileCreateFunc()(pcName, eMode, uiBufferSize);
    if (pkFile && !*pkFile)
    {
        delete pkFile;
        return nullptr;
    }
    return pkFile;
}

// Whatever the access hook answers is returned unchanged.
bool NiFile::Access(const char* pcName, OpenMode eMode)
{
    return GetFileAccessFunc()(pcName, eMode);
}

void NiFile::SetFileCreateFunc(FILECREATEFUNC pfnFunc)
{
    ms_pfnFileCreateFunc.store(pfnFunc ? pfnFunc : &DefaultFileCreateFunc);
}

void NiFile::SetFileAccessFunc(FILEACCESSFUNC pfnFunc)
{
    ms_pfnFileAccessFunc.store(pfnFunc ? pfnFunc : &DefaultFileAccessFunc);
}

NiFile::FILECREATEFUNC NiFile::GetFileCreateFunc()
{
    return ms_pfnFileCreateFunc.load();
}

NiFile::FILEACCESSFUNC NiFile::GetFileAccessFunc()
{
    return ms_pfnFileAccessFunc.load();
}

NiFile* NiFile::DefaultFileCreateFunc(const char* pcName, OpenMode eMode, unsigned int uiBufferSize)
{
    return new (std::nothrow) NiFile(pcName, eMode, uiBufferSize);
}

// Read mode needs an existing regular file; the other modes need a path that MayBeWritten allows.
bool NiFile::DefaultFileAccessFunc(const char* pcName, OpenMode eMode)
{
    char acDiskName[MAX_DISK_NAME];
    if (!GetDiskName(pcName, acDiskName, sizeof(acDiskName)))
        return false;
    return eMode == READ_ONLY ? IsFile(acDiskName) : MayBeWritten(acDiskName);
}

void NiFile::SetDiskNameFunc(DISKNAMEFUNC pfnFunc)
{
    ms_pfnDiskNameFunc.store(pfnFunc ? pfnFunc : &DefaultDiskNameFunc);
}

NiFile::DISKNAMEFUNC NiFile::GetDiskNameFunc()
{
    return ms_pfnDiskNameFunc.load();
}

// The name plus its terminator must fit, so "a\b" with length 3 needs a size of at least 4. The
// loop copies the terminator too. Backslashes become slashes only where the platform's separator
// is a slash.
bool NiFile::DefaultDiskNameFunc(const char* pcName, char* pcDiskName, unsigned int uiSize)
{
    const std::size_t uiLength = std::strlen(pcName);
    if (uiLength >= uiSize)
        return false;
    for (std::size_t i = 0; i <= uiLength; ++i)
    {
        const char c = pcName[i];
        pcDiskName[i] = (c == '\\' && std::filesystem::path::preferred_separator == '/') ? '/' : c;
    }
    return true;
}

// A null or empty name, a null buffer or a zero size is rejected before the hook is called.
bool NiFile::GetDiskName(const char* pcName, char* pcDiskName, unsigned int uiSize)
{
    if (!pcName || !*pcName || !pcDiskName || uiSize == 0)
        return false;
    return GetDiskNameFunc()(pcName, pcDiskName, uiSize);
}
