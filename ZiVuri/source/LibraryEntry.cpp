#include "LibraryEntry.h"

#include "Logger.h"
#include "SystemEventDistributor.h"

namespace korvo
{
void OnProcessAttach()
{
    SystemEventDistributor::GetSingleton();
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
