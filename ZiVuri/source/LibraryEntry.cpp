#include "LibraryEntry.h"

#include "Logger.h"
#include "SystemEventDistributor.h"
#include "ZiVuriSystemEventHandler.h"
#include "platform/DiskName.h"

#include <NiFile.h>

#include <new>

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
    // Registered now, before any host handler, so the library starts first and shuts down first. Without
    // memory the distributor refuses the null handler and the library runs without its start-up steps.
    if (SystemEventDistributor* pkDistributor = SystemEventDistributor::GetSingleton())
        pkDistributor->RegisterHandler(new (std::nothrow) ZiVuriSystemEventHandler);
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
