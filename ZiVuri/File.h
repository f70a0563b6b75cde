#pragma once

#include "CriticalSection.h"
#include "FileTime.h"
#include "ZiVuriExport.h"

#include <NiPointer.h>
#include <NiRefObject.h>

#include <cstdint>

namespace korvo
{
// The library's handle on one disk file. Made only by OpenFile; its operations hold the file's own
// re-entrant lock, so one file may be shared between threads and a seek followed by a transfer is one
// step. Its static functions answer questions about names and turn platform errors into eReturnValues.
class ZIVURI_API File : public NiRefObject
{
public:
    enum eReturnValues : std::int32_t
    {
        RV_OK = 0,
        RV_FOUND_IN_PACKFILE = 1,
        RV_ACCESS_DENIED = -1,
        RV_FILE_NOT_FOUND = -2,
        RV_PATH_NOT_FOUND = -3,
        RV_INVALID_HANDLE = -4,
        RV_INVALID_PARAMETER = -100,
        RV_UNKNOWN_ERROR = -10000,
    };

    enum eAccess
    {
        ACCESS_READ = 1,
        ACCESS_WRITE = 2,
        ACCESS_READ_WRITE = 3,
    };
    // Access bits combine to an access mode: ACCESS_READ | ACCESS_WRITE is ACCESS_READ_WRITE.
    friend constexpr eAccess operator|(eAccess eLeft, eAccess eRight)
    {
        return static_cast<eAccess>(static_cast<int>(eLeft) | static_cast<int>(eRight));
    }

    enum eOpenMode
    {
        OM_OPEN_EXISTING = 1,
        OM_OPEN_ALWAYS = 2,
        OM_CREATE_NEW = 3,
        OM_CREATE_ALWAYS = 4,
    };

    enum eSeekMethod
    {
        SEEK_FROM_BEGIN = 0,
        SEEK_FROM_CURRENT = 1,
        SEEK_FROM_END = 2,
    };

    enum eOpenFlags : unsigned int
    {
        OF_SEQUENTIAL = 0x1,
        OF_RANDOM_ACCESS = 0x2,
        OF_ASYNCHRONOUS = 0x100,
    };

    // Creates a file object and opens it; *peResult (when given) receives Open's result. Null unless the
    // open succeeded.
    static NiPointer<File> OpenFile(const char* pcName, eAccess eFileAccess, eOpenMode eMode,
                                    unsigned int uiFlags, eReturnValues* peResult);

    eReturnValues Read(unsigned int uiBytes, void* pvBuffer);
    eReturnValues Write(unsigned int uiBytes, const void* pvBuffer);
    // piHigh, when given, holds the upper 32 bits of a 64-bit offset and receives those of the new position.
    eReturnValues Seek(int iOffset, eSeekMethod eMethod, int* piHigh);
    eReturnValues SeekAndRead(int iOffset, eSeekMethod eMethod, unsigned int uiBytes, void* pvBuffer);
    eReturnValues SeekAndWrite(int iOffset, eSeekMethod eMethod, unsigned int uiBytes, const void* pvBuffer);
    // The low 32 bits of the position.
    eReturnValues GetCurrentPosition(int& iPosition);
    // The low 32 bits of the size; all bits set after a failure. Takes no lock.
    eReturnValues GetSize(unsigned int& uiSize) const;

    bool HasFileHandle() const;
    void* GetHandle() const { return m_hFile; }

    // RV_FOUND_IN_PACKFILE for a name a pack archive holds, else as FileExistsOnDisk.
    static eReturnValues FileExists(const char* pcName);
    // RV_OK for an existing file or folder.
    static eReturnValues FileExistsOnDisk(const char* pcName);
    static eReturnValues DeleteFileOnDisk(const char* pcName);
    static eReturnValues CopyFile(const char* pcDestination, const char* pcSource, bool bOverwrite);
    // The times of the pack archive that holds the name (RV_FOUND_IN_PACKFILE), else of the file on disk.
    static eReturnValues GetFileTimes(const char* pcName, FILETIME& kCreation, FILETIME& kLastAccess,
                                      FILETIME& kLastWrite);
    // Attribute bits (0x10: a folder) and times of a file or folder on disk; outputs untouched on failure.
    static eReturnValues GetFileInformation(const char* pcName, std::uint32_t& uiAttributes,
                                            FILETIME& kCreation, FILETIME& kLastAccess, FILETIME& kLastWrite);
    // The same for callers that keep the attribute word as an unsigned long, as the Windows interface does.
    static eReturnValues GetFileInformation(const char* pcName, unsigned long& ulAttributes,
                                            FILETIME& kCreation, FILETIME& kLastAccess, FILETIME& kLastWrite);
    // Creates the folder and every missing folder above it; an existing folder is a failure too.
    static eReturnValues CreateFolder(const char* pcPath);

    // The result for a platform error code: 5, 2, 3 and 6 have their own values, every other code
    // (0 included) is RV_UNKNOWN_ERROR.
    static eReturnValues ReturnValueFromError(unsigned int uiError);

protected:
    File();
    ~File() override;

    virtual eReturnValues Open(const char* pcName, eAccess eFileAccess, eOpenMode eMode,
                               unsigned int uiFlags);
    virtual void Close();

    void* m_hFile;
    CriticalSection m_Lock;

private:
    static eReturnValues ReturnValueFromLastError();
};

typedef NiPointer<File> FilePtr;
} // namespace korvo
