#include "NiFile.h"

#include <filesystem>
#include <new>
#include <string>
#include <system_error>

const int NiFile::ms_iSeekSet = SEEK_SET;
const int NiFile::ms_iSeekCur = SEEK_CUR;
const int NiFile::ms_iSeekEnd = SEEK_END;

std::atomic<NiFile::FILECREATEFUNC> NiFile::ms_pfnFileCreateFunc{&NiFile::DefaultFileCreateFunc};
std::atomic<NiFile::FILEACCESSFUNC> NiFile::ms_pfnFileAccessFunc{&NiFile::DefaultFileAccessFunc};

namespace
{
// Engine names are written with '\' as often as with '/'; the disk wants the system's separator.
std::string DiskName(const char* pcName)
{
    std::string kName(pcName);
    if (std::filesystem::path::preferred_separator == '/')
    {
        for (char& c : kName)
        {
            if (c == '\\')
                c = '/';
        }
    }
    return kName;
}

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

NiFile::NiFile(const char* pcName, OpenMode eMode, unsigned int uiBufferSize) : m_eMode(eMode)
{
    const char* pcMode = ModeText(eMode);
    if (!pcName || !*pcName || !pcMode)
        return;
    std::string kName = DiskName(pcName);
    std::error_code kError;
    if (std::filesystem::is_directory(kName, kError))
        return;
    m_pkFile = std::fopen(kName.c_str(), pcMode);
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
    long lPosition = std::ftell(m_pkFile);
    if (lPosition < 0 || std::fseek(m_pkFile, 0, SEEK_END) != 0)
        return 0;
    long lSize = std::ftell(m_pkFile);
    std::fseek(m_pkFile, lPosition, SEEK_SET);
    return lSize < 0 ? 0 : static_cast<unsigned int>(lSize);
}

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

bool NiFile::DefaultFileAccessFunc(const char* pcName, OpenMode eMode)
{
    if (!pcName || !*pcName)
        return false;
    std::filesystem::path kPath(DiskName(pcName));
    std::error_code kError;
    if (std::filesystem::is_regular_file(kPath, kError))
        return true;
    if (eMode == READ_ONLY || std::filesystem::exists(kPath, kError))
        return false;
    // A file to be written may be created when its folder exists.
    std::filesystem::path kFolder = kPath.parent_path();
    return kFolder.empty() || std::filesystem::is_directory(kFolder, kError);
}
