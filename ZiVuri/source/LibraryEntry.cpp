#include "LibraryEntry.h"

#include "Logger.h"
#include "SystemEventDistributor.h"
#include "platform/DiskName.h"

#include <NiFile.h>

namespace korvo
{
namespace
{
// The engine's files and logs reach the disk by the same names as the library's own.
bool EngineDiskName(const char* pcName, char* pcDiskName, unsigned int uiSize)
{
    return platform::DiskNameGet(pcName, pcDiskName, uiSize);
}
} // namespace

void OnProcessAttach()
{
    NiFile::SetDiskNameFunc(EngineDiskName);
    SystemEventDistributor::GetSingleton();
}

void OnProcessDetach()
{
    if (NiFile::GetDiskNameFunc() == EngineDiskName)
        NiFile::SetDiskNameFunc(nullptr);
}

void OnThreadAttach()
{
    Logger::AttachThread();
}

void OnThreadDetach()
{
    Logger::DetachThread();
}
} // namespace korvo
