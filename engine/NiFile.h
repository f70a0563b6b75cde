#pragma once

#include "NiEngineExport.h"

#include <atomic>
#include <cstdio>

// The engine's file: a buffered disk file, or whatever a derived class serves (for example bytes held in
// memory). The engine opens every file it reads through GetFile and tests names through Access, so the
// create and access hooks decide where its files come from.
class NIENGINE_API NiFile
{
public:
    enum OpenMode
    {
        READ_ONLY = 0,
        WRITE_ONLY = 1,
        APPEND_ONLY = 2
    };

    typedef NiFile* (*FILECREATEFUNC)(const char* pcName, OpenMode eMode, unsigned int uiBufferSize);
    typedef bool (*FILEACCESSFUNC)(const char* pcName, OpenMode eMode);
    // Writes to pcDiskName (uiSize bytes with the terminator) the name under which the system finds
    // pcName, or under which it is to be created; false when there is none (the file cannot be opened).
    typedef bool (*DISKNAMEFUNC)(const char* pcName, char* pcDiskName, unsigned int uiSize);

    // Room for a disk name, terminator included.
    enum
    {
        MAX_DISK_NAME = 4096
    };

    static const int ms_iSeekSet;
    static const int ms_iSeekCur;
    static const int ms_iSeekEnd;

    // Opens the disk file that the disk-name hook gives for the name. Test the result with operator bool.
    // A buffer size of 0 means unbuffered.
    NiFile(const char* pcName, OpenMode eMode, unsigned int uiBufferSize = 32768);
    NiFile(const NiFile&) = delete;
    NiFile& operator=(const NiFile&) = delete;
    virtual ~NiFile();

    // True while the file is open.
    virtual operator bool() const;
    // Bytes moved; fewer at the end of the file or on an error, 0 in the wrong mode.
    virtual unsigned int Read(void* pvBuffer, unsigned int uiBytes);
    virtual unsigned int Write(const void* pvBuffer, unsigned int uiBytes);
    // Moves to the offset from ms_iSeekSet, ms_iSeekCur or ms_iSeekEnd; false (no change) otherwise.
    virtual bool Seek(int iOffset, int iWhence);
    virtual unsigned int GetFileSize() const;

    OpenMode GetOpenMode() const { return m_eMode; }

    // Opens a file through the create hook; null when it cannot be opened (nothing is left open).
    static NiFile* GetFile(const char* pcName, OpenMode eMode, unsigned int uiBufferSize = 32768);
    // Asks the access hook whether the file can be opened in the mode.
    static bool Access(const char* pcName, OpenMode eMode);

    // Null restores the default.
    static void SetFileCreateFunc(FILECREATEFUNC pfnFunc);
    static void SetFileAccessFunc(FILEACCESSFUNC pfnFunc);
    static FILECREATEFUNC GetFileCreateFunc();
    static FILEACCESSFUNC GetFileAccessFunc();
    static NiFile* DefaultFileCreateFunc(const char* pcName, OpenMode eMode, unsigned int uiBufferSize);
    static bool DefaultFileAccessFunc(const char* pcName, OpenMode eMode);

    // Every name the engine hands to the disk (its files and its logs) goes through this hook first. The
    // default only turns '\' into the system's separator; a layer that knows the platform's naming rules
    // (letter case, for one) installs its own. Null restores the default.
    static void SetDiskNameFunc(DISKNAMEFUNC pfnFunc);
    static DISKNAMEFUNC GetDiskNameFunc();
    static bool DefaultDiskNameFunc(const char* pcName, char* pcDiskName, unsigned int uiSize);
    // Runs the hook; false for a null or empty name.
    static bool GetDiskName(const char* pcName, char* pcDiskName, unsigned int uiSize);

protected:
    // For files that serve their bytes themselves: not open on disk.
    NiFile();

private:
    std::FILE* m_pkFile = nullptr;
    OpenMode m_eMode = READ_ONLY;

    static std::atomic<FILECREATEFUNC> ms_pfnFileCreateFunc;
    static std::atomic<FILEACCESSFUNC> ms_pfnFileAccessFunc;
    static std::atomic<DISKNAMEFUNC> ms_pfnDiskNameFunc;
};
